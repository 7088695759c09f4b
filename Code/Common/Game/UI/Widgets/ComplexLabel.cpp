/*
 * Turns a key, a format with arguments or a literal into wrapped text and reveals it glyph by
 * glyph. Setters only change state and mark it dirty; Layout rebuilds the wrapped text when it is
 * next needed. Update lays out first and then advances the reveal, which needs the current glyph
 * count. When time runs out, FinishReveal uses the overflow left by the last layout to choose the
 * event to fire.
 */
#include "ComplexLabel.h"

#include "Anchor.h"
#include "AssetHandler.h"
#include "Color4.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "ISoundPlayer.h"
#include "ITextureBatch.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "TextSettingsDefinition.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr float kLayoutTolerance = 1e-5f;

// Gives an empty text while no localization handler exists.
std::string LocalizedKeyText(const std::string& key)
{
    const LocalizationHandler* handler = LocalizationHandler::TryGet();
    return handler != nullptr ? handler->GetText(InternString(key)) : std::string();
}

// Code points of a UTF-8 text: its bytes that do not continue a sequence.
int CountCodePoints(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

} // namespace

ComplexLabel::ComplexLabel(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                           int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags), m_transform(Matrix4::Identity())
{
    const std::string key = desc.GetString("text");
    if (!key.empty()) {
        SetText(key);
    }
    std::string fontName = desc.GetString("font");
    const std::string align = desc.GetString("textalign");
    const std::string settingsName = desc.GetString("settings");
    if (!settingsName.empty()) {
        // Data names existing styles; an unknown one stops like the toolkit's labels.
        const TextSettingsDefinition& settings = TextSettingsDefinition::GetTable().Get(settingsName);
        // A font named by the style overrides the "font" property; a style without one leaves that
        // property in force.
        if (!settings.GetFont().empty()) {
            fontName = settings.GetFont().c_str();
        }
    }
    if (!fontName.empty() && components != nullptr && components->m_fontSet != nullptr) {
        m_font = components->m_fontSet->FindFont(fontName);
    }
    if (!align.empty()) {
        m_anchor = static_cast<int32_t>(ParseAnchor(align));
    }
}

ComplexLabel::~ComplexLabel() = default;

int ComplexLabel::CountRevealCharacters(const std::string& text)
{
    // Starting at 1 keeps the reveal duration above zero even for an empty text, and UpdateReveal
    // divides by it. "a{b}c" gives 1 + 3 = 4, so 0.044 s.
    int count = 1;
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0u) == 0x80u) {
            continue; // continues a code point counted already
        }
        // A tag is counted at its closing brace, so "{a{b}" counts once and a tag left open adds
        // nothing.
        if (byte == '{') {
            inTag = true; // a brace inside a tag starts the tag again
        } else if (inTag) {
            if (byte == '}') {
                inTag = false;
                ++count;
            }
        } else {
            ++count;
        }
    }
    return count;
}

// Surplus arguments are ignored: "%1% of %2%" with "3", "5" and "7" gives "3 of 5", while "3"
// alone gives "<MISSING ARGS>".
std::string ComplexLabel::FormatText(const std::string& text, const std::vector<std::string>& arguments)
{
    LocalizedFormat format(text);
    if (format.IsInvalid()) {
        return text; // a stray "%" in a translation: shown as written
    }
    const auto expected = static_cast<size_t>(format.GetExpectedArguments());
    if (arguments.size() < expected) {
        return "<MISSING ARGS>";
    }
    for (size_t i = 0; i < expected; ++i) {
        format % arguments[i];
    }
    // Checked again because binding an argument can fail too; the raw text is then shown.
    return format.IsInvalid() ? text : format.Str();
}

// A literal wins over the key. Plain key text is looked up anew on each call, while a format text
// is the one stored by SetText.
std::string ComplexLabel::ComposeText() const
{
    if (m_literal) {
        return *m_literal;
    }
    if (m_formatText) {
        return FormatText(*m_formatText, m_arguments);
    }
    return m_textKey.empty() ? std::string() : LocalizedKeyText(m_textKey);
}

void ComplexLabel::SetText(const std::string& key)
{
    m_literal.reset();
    if (key == m_textKey) {
        return;
    }
    m_textKey = key;
    m_dirty = true;
    m_formatText.reset();
    if (key.empty()) {
        return;
    }
    std::string text = LocalizedKeyText(key);
    // Must be stored before StartReveal, which composes the text to work out the duration.
    if (text.find('%') != std::string::npos) {
        m_formatText = std::move(text);
    }
    StartReveal(std::string(), std::string());
}

void ComplexLabel::SetLiteral(const std::string& text, const std::string& prefix, const std::string& ellipsis)
{
    const std::string whole = prefix + text;
    if (m_literal && *m_literal == whole) {
        return;
    }
    m_literal = whole;
    m_dirty = true;
    m_formatText.reset();
    StartReveal(prefix, ellipsis);
}

void ComplexLabel::StartReveal(const std::string& prefix, const std::string& ellipsis)
{
    // Remembers where typing starts, so that the prefix is skipped by the reveal.
    m_revealStartGlyphs = CountCodePoints(prefix);
    m_ellipsisText = ellipsis;
    if (m_dirty) {
        BeginReveal(ComposeText());
    }
}

void ComplexLabel::BeginReveal(const std::string& text)
{
    m_dirty = true;
    m_visibleGlyphs = 0;
    m_revealState = RevealRunning;
    m_revealDuration = m_revealTime = kRevealSecondsPerCharacter * static_cast<float>(CountRevealCharacters(text));
    m_typedLength = static_cast<int32_t>(text.size());
    m_lastTypedIndex = -1;
    m_typingAccumulator = 0.0f;
    // Delays add up: two texts set in a row without an update between them raise the delay by 0.30
    // s.
    m_typingDelay += kTypingDelayPerReveal;
}

void ComplexLabel::SetTypingSound(const std::string& sound, float rate)
{
    m_typingSound = sound;
    m_typingRate = rate;
}

// A current layout takes the new count directly, without wrapping again. Otherwise the next Layout
// applies it.
void ComplexLabel::PushVisibleGlyphs()
{
    if (m_layout && !m_dirty) {
        m_layout->SetVisibleCount(m_visibleGlyphs);
    } else {
        m_dirty = true;
    }
}

// The state is set before the event fires, so a handler can start a new text without having its
// state overwritten. Without a font no layout fills the overflow, and the reveal ends as done.
void ComplexLabel::FinishReveal()
{
    m_visibleGlyphs = -1;
    PushVisibleGlyphs();
    if (!m_overflowText.empty()) {
        m_revealState = RevealMore;
        onRevealMore.Emit();
    } else {
        m_revealState = RevealDone;
        onRevealDone.Emit();
    }
}

void ComplexLabel::Clear()
{
    // A negative index means that no typing sound has played since the reveal began.
    if (m_revealState == RevealRunning && !m_typingSound.empty() && m_lastTypedIndex < 0) {
        PlayTypingSound();
    }
    // An empty literal, not an absent one, so that ComposeText does not fall back to the key. No
    // reveal event fires.
    m_literal = std::string();
    m_dirty = true;
    m_revealState = RevealDone;
    m_formatText.reset();
}

// Changes the text without restarting the reveal. Setting index 2 on an empty list makes three
// slots, and the two empty ones count as given in FormatText. Negative indices are ignored.
void ComplexLabel::SetArgument(int index, const std::string& text)
{
    if (index < 0) {
        return;
    }
    const auto slot = static_cast<size_t>(index);
    if (slot < m_arguments.size() && m_arguments[slot] == text) {
        return;
    }
    if (slot >= m_arguments.size()) {
        m_arguments.resize(slot + 1);
    }
    m_arguments[slot] = text;
    m_dirty = true;
}

void ComplexLabel::SetFont(Font* font)
{
    if (font != m_font) {
        m_font = font;
        m_dirty = true;
    }
}

void ComplexLabel::SetAnchor(int32_t anchor)
{
    if (anchor != m_anchor) {
        m_anchor = anchor;
        m_dirty = true;
    }
}

void ComplexLabel::SetVisibleGlyphs(int32_t count)
{
    m_visibleGlyphs = count;
    PushVisibleGlyphs();
}

// Runs from both Update and Render and returns early unless something changed. Moves within the
// tolerance do not cause a new wrap. Without a font the dirty flag stays set, so the work is still
// pending when one arrives.
void ComplexLabel::Layout()
{
    const fpRect& rect = GetAbsoluteRect();
    if (!fpRect::Equals(rect, m_layoutRect, kLayoutTolerance)) {
        m_dirty = true;
        m_layoutRect = rect;
    }
    if (m_font == nullptr || !m_dirty) {
        return;
    }
    m_dirty = false;
    m_transform = Matrix4::Identity();
    // Goes into the wrap holding the ellipsis and comes back with the text that did not fit, so it
    // must be set afresh each time.
    m_overflowText = m_ellipsisText;
    TextureHandler* textures = m_components != nullptr ? m_components->m_assetHandler : nullptr;
    m_layout = FontLayout::CreateWrapped(textures, m_font, ComposeText(), m_layoutRect, static_cast<Anchor>(m_anchor),
                                         m_alignMode, &m_overflowText, nullptr);
    if (m_layout) {
        // A new layout needs the current count again, or a wrap in mid-reveal would lose its
        // progress.
        m_layout->SetVisibleCount(m_visibleGlyphs);
    }
}

void ComplexLabel::PlayTypingSound()
{
    if (m_components == nullptr) {
        return;
    }
    // The player is held weakly; once it is gone the label stays silent.
    if (const std::shared_ptr<ISoundPlayer> player = m_components->m_soundPlayer.lock()) {
        player->Play(m_typingSound, 0, nullptr, 1.0f, 1.0f);
    }
}

void ComplexLabel::UpdateReveal(float dt)
{
    if (m_revealState != RevealRunning) {
        return;
    }
    m_revealTime = std::max(0.0f, m_revealTime - dt);
    if (m_revealTime <= 0.0f) {
        // A reveal too short to have made a sound still gets one at its end.
        if (!m_typingSound.empty() && m_lastTypedIndex < 0) {
            PlayTypingSound();
        }
        FinishReveal();
        return;
    }
    const int glyphs = m_layout ? m_layout->GetGlyphCount() : 0;
    // Only glyphs after the prefix are spread over the time: with 4 prefix glyphs of 24 in total,
    // half the time shows 4 + 10 = 14.
    const int visible = m_revealStartGlyphs + static_cast<int>((1.0f - m_revealTime / m_revealDuration) *
                                                               static_cast<float>(glyphs - m_revealStartGlyphs));
    if (visible != m_visibleGlyphs) {
        m_visibleGlyphs = visible;
        PushVisibleGlyphs();
    }
    // A delay at least as long as the whole reveal is ignored, since the sound would otherwise not
    // start in time. Ten plain characters take 0.121 s, less than one 0.15 s delay, so they sound
    // at once.
    if (!m_typingSound.empty() && (m_typingDelay <= 0.0f || m_typingDelay >= m_revealDuration)) {
        m_typingAccumulator += dt * m_typingRate;
        const int typed = static_cast<int>(m_typingAccumulator);
        // At most one sound per update, however many steps passed: a rate of 10 and a dt of 0.25
        // add 2.5.
        if (typed > m_lastTypedIndex) {
            PlayTypingSound();
            m_lastTypedIndex = std::min(typed, m_typedLength);
        }
    } else if (m_typingDelay > 0.0f) {
        m_typingDelay -= dt;
    }
}

void ComplexLabel::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    Layout();
    UpdateReveal(frameTime.m_step);
}

void ComplexLabel::Render(RenderContext& context)
{
    MenuItem::Render(context);
    // Picks up changes made since the last Update, so that no outdated layout is drawn.
    Layout();
    if (m_layout && context.quads != nullptr) {
        m_layout->Draw(*context.quads, GetBoundsColor(true).ToPackedRGBA8(), m_transform);
    }
}

} // namespace zov
