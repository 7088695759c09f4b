/*
 * Turns a key or literal text into a drawn layout. The setters only record a change and set
 * m_dirty; LayoutText does the work when Update, Render, GetTextRect or FitsWithoutTruncation
 * calls it. It asks GetDisplayText for the string, which formats the arguments into localized
 * texts that hold a "%". Moves that keep the size go into m_transform, so the layout itself can be
 * reused.
 */
#include "Label.h"

#include "AssetHandler.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "TextSettingsDefinition.h"
#include "Assert.h"

#include <sstream>
#include <unordered_set>

namespace zov {
namespace {

constexpr const char* kMissingArgsText = "<MISSING ARGS>";

// One log line per key for the run, however often its labels lay out.
void LogUnformattedKeyOnce(const std::string& key)
{
    static std::unordered_set<std::string> s_loggedKeys; // main thread only
    // The insert reports false when the key is already in the set.
    if (!s_loggedKeys.insert(key).second) {
        return;
    }
    std::ostringstream message;
    message << "Label text '" << key << "' does not format with its arguments; shown unformatted";
    LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Menus");
}

const std::string& LocalizedText(const std::string& key)
{
    // Static because the function returns a reference, which must stay valid when there is no
    // handler.
    static const std::string s_empty;
    const LocalizationHandler* handler = LocalizationHandler::TryGet();
    return handler ? handler->GetText(InternString(key)) : s_empty;
}

} // namespace

Label::Label(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
             int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags), m_transform(Matrix4::Identity())
{
    std::string fontName = desc.GetString("font");
    m_textAnchor = static_cast<int32_t>(ParseAnchor(desc.GetString("textalign")));
    const std::string settingsName = desc.GetString("settings");
    if (!settingsName.empty()) {
        const TextSettingsDefinition& settings = TextSettingsDefinition::GetTable().Get(settingsName);
        m_firstScale = settings.GetBaseScale();
        m_secondScale = settings.GetDynamicScaleMin();
        m_scaleAttempts = settings.GetDynamicScaleAttempts();
        // A font named by the settings replaces the sprite's own "font" property.
        if (!settings.GetFont().empty()) {
            fontName = settings.GetFont().c_str();
        }
    }
    if (!fontName.empty() && components && components->m_fontSet) {
        m_font = components->m_fontSet->FindFont(fontName);
    }
    if (LocalizationHandler* handler = LocalizationHandler::TryGet()) {
        m_languageConnection = handler->LanguageChanged.Connect(this, &Label::OnLanguageChanged);
    }
    const std::string key = desc.GetString("text");
    if (!key.empty()) {
        SetText(key.c_str());
    }
}

Label::~Label() = default;

void Label::SetText(const char* key)
{
    // Dropped before the comparison, since a literal takes precedence over the key in
    // GetDisplayText.
    m_literal.reset();
    const std::string newKey = key ? key : "";
    if (newKey == m_key) {
        return;
    }
    m_key = newKey;
    m_dirty = true;
    RebuildFormatter();
}

void Label::SetLiteralText(const std::string& text)
{
    if (m_literal && *m_literal == text) {
        return;
    }
    m_literal = text;
    // With the key cleared, a later SetText with the same non-empty key counts as a change and
    // lays out again.
    m_key.clear();
    m_formatText.reset();
    m_dirty = true;
}

void Label::SetArgument(int index, const std::string& value)
{
    ASSERT_RELEASE(index >= 0, "Label argument index " << index);
    const auto slot = static_cast<size_t>(index);
    if (slot < m_arguments.size() && m_arguments[slot] == value) {
        return;
    }
    if (slot >= m_arguments.size()) {
        // Skipped slots become empty strings and count as supplied: setting index 2 first gives
        // three arguments, the first two empty.
        m_arguments.resize(slot + 1);
    }
    m_arguments[slot] = value;
    m_dirty = true;
}

void Label::SetFont(Font* font)
{
    if (font != m_font) {
        m_font = font;
        m_dirty = true;
    }
}

void Label::SetTextAlign(int32_t anchor)
{
    if (anchor != m_textAnchor) {
        m_textAnchor = anchor;
        m_dirty = true;
    }
}

void Label::SetVisibleGlyphs(int32_t count)
{
    if (count != m_visibleGlyphs) {
        m_visibleGlyphs = count;
        m_dirty = true;
    }
}

int Label::GetGlyphCount() const
{
    return m_layout ? m_layout->GetGlyphCount() : 0;
}

// Lays out first, so the answer reflects pending changes. The translation is added because a label
// that has only moved keeps the bounds of its earlier position.
fpRect Label::GetTextRect()
{
    LayoutText();
    if (!m_layout) {
        return fpRect();
    }
    fpRect bounds = m_layout->GetBounds();
    bounds.x += m_transform.m[12];
    bounds.y += m_transform.m[13];
    return bounds;
}

// Empty text counts as fitting, because LayoutText clears the problem flag before it looks at the
// text.
bool Label::FitsWithoutTruncation()
{
    LayoutText();
    return !m_layoutProblem;
}

void Label::RebuildFormatter()
{
    m_formatText.reset();
    if (m_key.empty()) {
        return;
    }
    const std::string& text = LocalizedText(m_key);
    // Text without a "%" is shown as it is, and any arguments are ignored.
    if (text.find('%') != std::string::npos) {
        m_formatText = text;
    }
}

void Label::OnLanguageChanged()
{
    if (m_formatText) {
        RebuildFormatter();
    }
    m_dirty = true;
}

// For "%1% of %2%", the argument "3" alone gives the missing-arguments text, while "3" and "10"
// give "3 of 10". A third argument makes the format invalid, so the raw text comes back with
// failed set.
std::string Label::FormatText(const std::string& text, const std::vector<std::string>& arguments, bool& failed)
{
    failed = false;
    LocalizedFormat format(text);
    if (!format.IsInvalid() && arguments.size() < static_cast<size_t>(format.GetExpectedArguments())) {
        return kMissingArgsText;
    }
    for (const std::string& argument : arguments) {
        format % argument;
    }
    // Checked after the arguments are fed in, so it catches both a text that did not parse and a
    // surplus argument.
    if (format.IsInvalid()) {
        failed = true;
        return text;
    }
    return format.Str();
}

std::string Label::GetDisplayText() const
{
    // Precedence is literal, then formatted text, then the plain localized text of the key.
    if (m_literal) {
        return *m_literal;
    }
    if (m_formatText) {
        bool failed = false;
        std::string text = FormatText(*m_formatText, m_arguments, failed);
        if (failed) {
            LogUnformattedKeyOnce(m_key);
        }
        return text;
    }
    if (!m_key.empty()) {
        return LocalizedText(m_key);
    }
    return std::string();
}

void Label::LayoutText()
{
    const fpRect& rect = GetAbsoluteRect();
    // Compared with the last recorded rectangle, which smaller moves leave unchanged, so slow
    // drifting adds up until it passes the epsilon.
    if (!fpRect::Equals(rect, m_laidOutRect, kPositionEpsilon)) {
        // A move that keeps the size only shifts the drawing.
        if (!m_dirty && m_layout && rect.w == m_laidOutRect.w && rect.h == m_laidOutRect.h) {
            // Moving from x = 100 to 130 adds 30 to the drawing offset. Recording the new
            // rectangle afterwards keeps the next move from counting this one twice.
            m_transform.m[12] += rect.x - m_laidOutRect.x;
            m_transform.m[13] += rect.y - m_laidOutRect.y;
            m_laidOutRect = rect;
            return;
        }
        m_laidOutRect = rect;
        m_dirty = true;
    }
    // Without a font m_dirty stays set, so the layout is built once SetFont supplies one.
    if (m_font == nullptr || !m_dirty) {
        return;
    }
    m_dirty = false;
    // The new layout is built at the current rectangle, so a shift left over from earlier moves
    // would displace it.
    m_transform = Matrix4::Identity();
    m_layoutProblem = false;
    const std::string text = GetDisplayText();
    if (text.empty()) {
        m_layout.reset();
        return;
    }
    std::string error;
    TextureHandler* textures = m_components ? m_components->m_assetHandler : nullptr;
    m_layout = FontLayout::CreateFitted(m_scaleAttempts, textures, m_font, text, rect, m_firstScale, m_secondScale,
                                        static_cast<Anchor>(m_textAnchor), m_alignMode, nullptr, &error);
    // Any error text marks a problem, even when a layout was still returned.
    m_layoutProblem = !error.empty();
    if (m_layout) {
        m_layout->SetVisibleCount(m_visibleGlyphs);
    }
}

void Label::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    LayoutText();
}

void Label::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    MenuItem::Render(context);
    // Picks up changes made since Update; with nothing changed it returns early. Coming after the
    // base class, the text is drawn over the sprite.
    LayoutText();
    if (m_layout && context.quads) {
        m_layout->Draw(*context.quads, GetBoundsColor(true).ToPackedRGBA8(), m_transform);
    }
}

} // namespace zov
