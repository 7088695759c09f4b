/*
 * Turns an action text such as "a / b + c" into a row of glyphs, places the row around a position
 * and draws it with its label. Rebuild does the translation: it picks the device's glyph set,
 * looks up the bound inputs and adds the glyphs, then has Layout give them offsets and creates the
 * label line. Position, colour and scale are held here and pushed into the glyphs by the Apply
 * methods, Layout and Update. Events from the hubs only set m_dirty; OnInputEvent does the rebuild
 * they ask for, and RenderWithText draws nothing until then.
 */
#include "Indicator.h"

#include "Anchor.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "FontSet.h"
#include "FrameworkConstants.h"
#include "GlyphSetCache.h"
#include "IInputHandler.h"
#include "ITextureBatch.h"
#include "InputContext.h"
#include "InputDeviceType.h"
#include "LocalizationHandler.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "System.h"
#include "SystemEvents.h"
#include "TextLayoutState.h"
#include "UserInput.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

constexpr const char* kControlsContext = "controls";
constexpr const char* kLabelFont = "ingame_small";
constexpr const char* kKeyFont = "indicator";
constexpr std::string_view kGamepadPrefix = "Gamepad.";
const fpRect kLabelBox(0.0f, 0.0f, 200.0f, 200.0f);

// Returns a view into the caller's characters, which must outlive it. Text of blanks only gives an
// empty view.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Keeps empty parts and returns at least one, so Rebuild may use parts.front() unchecked: "" gives
// one empty part, "a+" gives "a" and "".
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

} // namespace

Indicator::Indicator(MenuComponents* components, const std::string& actionText, const std::string& labelText,
                     int32_t alignment, int32_t bindingIndex)
    : m_components(components)
    , m_actionText(actionText)
    , m_labelText(labelText)
    , m_deviceType(System::GetInputDeviceType())
    , m_alignment(alignment)
    , m_bindingIndex(bindingIndex)
{
    Rebuild();
    // Tools and tests may run without the hubs; the row then never hears of changes.
    if (SystemEvents* events = SystemEvents::TryGet()) {
        m_connections.push_back(events->BindingsChanged.Connect(this, &Indicator::OnBindingsChanged));
    }
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_connections.push_back(localization->FontsChanged.Connect(this, &Indicator::OnFontsChanged));
    }
}

Indicator::~Indicator() = default;

// Null without components or a font set. Rebuild then makes no label, and the glyphs are handed
// the null as it is.
Font* Indicator::FindFont(const char* name) const
{
    if (m_components == nullptr || m_components->m_fontSet == nullptr) {
        return nullptr;
    }
    return &m_components->m_fontSet->GetFont(name);
}

// Works from the outside in: the text is cut at '+', each part at '/', and each alternative gives
// at most one bound input. So "a / b + c" gives up to two inputs for the first part and up to one
// for the second.
void Indicator::Rebuild()
{
    const std::string path = GlyphSetCache::GetPath(m_deviceType);
    m_glyphSet.reset();
    if (m_components != nullptr && m_components->m_assetHandler != nullptr && GlyphSetCache::Exists(path)) {
        AssetHandler& assets = *m_components->m_assetHandler;
        m_glyphSet = assets.GetSpriteSet(path);
        // Another thread may be loading the set: it is handed out at once, still loading.
        if (m_glyphSet && (!assets.WaitUntilLoaded(m_glyphSet) || !m_glyphSet->IsLoaded())) {
            // From here on the row is built as if the device had no set: the glyphs get a null set
            // and no plus is added.
            m_glyphSet.reset();
        }
    }
    Font* labelFont = FindFont(kLabelFont);
    m_glyphs.clear();
    m_boundInput.clear();

    std::shared_ptr<InputContext> controls;
    if (m_components != nullptr && m_components->m_inputHandler != nullptr) {
        controls = m_components->m_inputHandler->FindContext(kControlsContext);
    }
    const bool onGamepad = IsGamepadDeviceType(static_cast<InputDeviceType>(m_deviceType));
    const std::vector<std::string_view> parts = Split(m_actionText, '+');
    std::vector<std::string> bindings;
    for (size_t part = 0; part < parts.size(); ++part) {
        std::vector<std::string> collected;
        for (std::string_view alternative : Split(parts[part], '/')) {
            alternative = Trim(alternative);
            if (!controls) {
                continue;
            }
            bindings.clear();
            controls->GetBindings(std::string(alternative), bindings);
            // Counts only the inputs of the current device kind, so the others do not shift the
            // index. On a gamepad with m_bindingIndex 1, the bindings "Space", "Gamepad.A",
            // "Gamepad.B" skip the first, count "Gamepad.A" as 0 and take "Gamepad.B". An index
            // past the last match adds nothing.
            int32_t counter = 0;
            for (const std::string& input : bindings) {
                const bool isGamepadInput = input.starts_with(kGamepadPrefix);
                if (isGamepadInput != onGamepad) {
                    continue;
                }
                if (counter == m_bindingIndex) {
                    collected.push_back(input);
                    break;
                }
                ++counter;
            }
        }
        if (collected.size() == 1) {
            // Ends up as the input of the last part that gave exactly one; a part with several
            // inputs leaves it alone.
            m_boundInput = collected.front();
            AddKeyGlyph(collected.front());
        } else if (collected.size() > 1) {
            // Joined in the order of the action text, for example "Gamepad.A / Gamepad.B", so a
            // set's pair picture is found only under that order.
            std::string joined = collected.front();
            for (size_t i = 1; i < collected.size(); ++i) {
                joined += " / ";
                joined += collected[i];
            }
            // A set may draw a pair of inputs as one picture.
            if (m_glyphSet && m_glyphSet->HasSprite(joined)) {
                AddKeyGlyph(joined);
            } else {
                for (const std::string& input : collected) {
                    AddKeyGlyph(input);
                }
            }
        }
        // The plus stands between parts, so the last part gets none. Its picture comes from the
        // set, so a row without a set has no plus.
        if (part + 1 < parts.size() && m_glyphSet) {
            m_glyphs.push_back(KeyGlyph::MakePlus(m_glyphSet.get()));
        }
    }
    // If the first part is blank, the row stays empty instead of showing the unassigned glyph.
    if (m_glyphs.empty() && !Trim(parts.front()).empty()) {
        AddUnassignedGlyph();
    }
    // Must follow the last added glyph, because the offsets depend on the width of the whole row.
    Layout();

    m_labelLayout.reset();
    if (!m_labelText.empty() && labelFont != nullptr) {
        // Laid out unscaled in a fixed box; scale and position are applied when drawing, so
        // changing either needs no new layout.
        m_labelLayout =
            FontLayout::CreateLine(m_components->m_assetHandler, labelFont, m_labelText, kLabelBox, Anchor::NorthWest);
    }
}

// Passes the name through the override table of the "default" constants first, one step only: a
// replacement is not looked up again. Joined names go through the same table.
void Indicator::AddKeyGlyph(const std::string& inputName)
{
    std::string name = inputName;
    if (const FrameworkConstants* constants = FrameworkConstants::GetTable().Find("default")) {
        const auto& overrides = constants->GetIndicatorButtonOverrides();
        const auto found = overrides.find(name);
        if (found != overrides.end()) {
            name = found->second;
        }
    }
    m_glyphs.emplace_back(m_components, name, m_glyphSet.get(), FindFont(kKeyFont));
}

void Indicator::AddUnassignedGlyph()
{
    m_glyphs.push_back(KeyGlyph::MakeUnassigned(m_components, FindFont(kKeyFont)));
}

void Indicator::Render(ITextureBatch& batch)
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.Update(0.0f);
        glyph.Draw(batch);
    }
}

// Origin plus offset is a glyph's centre, so half the scaled size is taken off to reach the
// corner. A 40 by 40 glyph at scale 2 centred on (100, 50) gives the rectangle (60, 10, 80, 80).
fpRect Indicator::GetBounds() const
{
    if (m_glyphs.empty()) {
        return fpRect(m_position.x, m_position.y, 0.0f, 0.0f);
    }
    fpRect bounds;
    bool first = true;
    for (const KeyGlyph& glyph : m_glyphs) {
        const float width = glyph.m_size.x * glyph.m_scale;
        const float height = glyph.m_size.y * glyph.m_scale;
        const fpRect rect(glyph.m_origin.x + glyph.m_offset.x - width * 0.5f,
                          glyph.m_origin.y + glyph.m_offset.y - height * 0.5f, width, height);
        // The first rectangle is taken as it is, so the default-built one never joins the union.
        bounds = first ? rect : fpRect::Union(bounds, rect);
        first = false;
    }
    return bounds;
}

void Indicator::SetPosition(const fpVector2& position)
{
    m_position = position;
    ApplyPosition();
}

void Indicator::ApplyPosition()
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_origin = m_position;
        glyph.UpdateTransform();
    }
}

// Red is the lowest byte: 0x80FF0000 gives r 0, g 0, b 1 and a 128 / 255, about 0.5. The glyphs
// are given the alpha alone, while the label is drawn in the whole colour.
void Indicator::SetColor(uint32_t color)
{
    m_color =
        Color4(static_cast<float>(color & 0xFFu) / 255.0f, static_cast<float>((color >> 8) & 0xFFu) / 255.0f,
               static_cast<float>((color >> 16) & 0xFFu) / 255.0f, static_cast<float>((color >> 24) & 0xFFu) / 255.0f);
    ApplyAlpha();
}

uint32_t Indicator::PackColor(const Color4& color)
{
    // Adding a half rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Without the clamp a
    // value above 1 would spill into the next channel's bits.
    const auto byte = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}

void Indicator::ApplyAlpha()
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_alpha = m_color.a;
        glyph.ApplyAlpha();
    }
}

void Indicator::RefreshGlyphs()
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.Refresh();
    }
}

// The offsets are sums of scaled widths, so a new scale needs the whole Layout and not just a new
// scale in each glyph.
void Indicator::SetScale(float scale)
{
    m_scale = scale;
    Layout();
}

void Indicator::Update(float dt)
{
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.m_origin = m_position;
        glyph.m_alpha = m_color.a;
        glyph.m_scale = m_scale;
        glyph.Update(dt);
    }
}

// Leaves m_dirty as it was: a row that was dirty still waits for OnInputEvent before
// RenderWithText draws it.
void Indicator::SetText(const std::string& labelText)
{
    m_labelText = labelText;
    Rebuild();
}

void Indicator::SetActionText(const std::string& actionText)
{
    m_actionText = actionText;
    Rebuild();
}

void Indicator::OnInputEvent(const UserInput& input)
{
    const int32_t deviceType = static_cast<int32_t>(input.GetDeviceType());
    if (deviceType == m_deviceType && !m_dirty) {
        return;
    }
    // Stored before Rebuild, which chooses both the glyph set and the kind of binding by
    // m_deviceType.
    m_deviceType = deviceType;
    m_dirty = false;
    Rebuild();
}

void Indicator::OnBindingsChanged()
{
    m_dirty = true;
}

void Indicator::OnFontsChanged()
{
    // The layouts refer to the old fonts; the owner sets the label again.
    m_labelText.clear();
    // Until a label is set again, the text rectangles are default ones and GetBoundsWithText
    // covers the glyphs alone.
    m_labelLayout.reset();
    m_dirty = true;
}

// Frames the glyph row with room for the label on each side, then aligns the label inside that
// frame. Glyphs at (100, 100, 40, 40) with a 60 by 20 label give a pad of 2 and the frame (38, 80,
// 164, 80); a label at its left edge ends at 98, the pad away from the glyphs.
fpRect Indicator::GetTextPosition() const
{
    if (!m_labelLayout) {
        return fpRect();
    }
    const fpRect& label = m_labelLayout->GetBounds();
    const fpVector2 size(label.w * m_scale, label.h * m_scale);
    const fpRect glyphs = GetBounds();
    const float pad = glyphs.h / 20.0f;
    const fpRect around(glyphs.x - size.x - pad, glyphs.y - size.y, glyphs.w + 2.0f * (size.x + pad),
                        glyphs.h + 2.0f * size.y);
    const fpVector2 at = AlignInRect(around, static_cast<Anchor>(m_alignment), size);
    return fpRect(at.x, at.y, size.x, size.y);
}

fpRect Indicator::GetTextBounds() const
{
    if (!m_labelLayout) {
        return fpRect();
    }
    const fpRect at = GetTextPosition();
    const fpRect& label = m_labelLayout->GetBounds();
    return fpRect(at.x + label.x, at.y + label.y, at.w, at.h);
}

fpRect Indicator::GetBoundsWithText() const
{
    return m_labelLayout ? fpRect::Union(GetBounds(), GetTextBounds()) : GetBounds();
}

fpRect Indicator::GetBoundsWithFrame() const
{
    const fpRect bounds = GetBoundsWithText();
    return fpRect(bounds.x - kFrameMargin, bounds.y - kFrameMargin, bounds.w + 2.0f * kFrameMargin,
                  bounds.h + 2.0f * kFrameMargin);
}

void Indicator::RenderWithText(RenderContext& context)
{
    if (m_dirty || (m_position.x == 0.0f && m_position.y == 0.0f) || context.quads == nullptr) {
        return;
    }
    const uint32_t color = m_color.ToPackedRGBA8();
    ITextureBatch& quads = *context.quads;
    for (KeyGlyph& glyph : m_glyphs) {
        glyph.Draw(quads);
    }
    if (m_labelLayout) {
        const fpRect at = GetTextPosition();
        // Only the drawn label is snapped; the rectangles returned for bounds and hit areas are
        // not.
        const fpVector2 snapped = SnapToPixelGrid(fpVector2(at.x, at.y));
        Matrix4 transform;
        Matrix4::Multiply(transform, Matrix4::Scaling(m_scale, m_scale, 1.0f),
                          Matrix4::Translation(snapped.x, snapped.y, 0.0f));
        m_labelLayout->Draw(quads, color, transform);
    }
}

void Indicator::RenderWithFrame(RenderContext& context)
{
    if (m_color.a <= 0.0f || context.quads == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    // RenderWithText draws into whatever pass is open, so the pass is opened before it and flushed
    // after it. For a dirty row the pass stays empty.
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    RenderWithText(context);
    quads.Flush();
}

void Indicator::Layout()
{
    // The whole width has to be known before the first glyph is placed, since each case measures
    // from an end of the row. The examples below use two glyphs 40 and 20 wide at scale 1, a row
    // of 60.
    float rowWidth = 0.0f;
    for (const KeyGlyph& glyph : m_glyphs) {
        rowWidth += glyph.m_size.x * m_scale;
    }
    float cursor = 0.0f;
    for (KeyGlyph& glyph : m_glyphs) {
        const float width = glyph.m_size.x * m_scale;
        switch (m_alignment) {
        case 1:
            // Centres at -30 + 20 = -10 and -30 + 40 + 10 = 20, so the row covers -30 to 30.
            glyph.m_offset.x = -rowWidth * 0.5f + cursor + width * 0.5f;
            break;
        case 3:
            // Centres at -40 and -10, so the row covers -60 to 0.
            glyph.m_offset.x = -rowWidth + cursor + width * 0.5f;
            break;
        case 7:
            // Counts down from the far end: centres at 40 and 10, so the first glyph covers 20 to
            // 60 and the second 0 to 20.
            glyph.m_offset.x = rowWidth - cursor - width * 0.5f;
            break;
        default:
            break;
        }
        cursor += width;
        glyph.m_origin = m_position;
        glyph.m_scale = m_scale;
        glyph.UpdateTransform();
    }
}

} // namespace zov
