/*
 * Keeps a strip of buttons in step with a list of entries and draws it with its background and
 * separators. The entry setters change only m_entries and mark the bar dirty; the next Update or
 * Render calls Rebuild, which makes new buttons or refills the old ones. Layout then shares out
 * the bar's width; it is called on every Update and visible Render but returns at once while the
 * bar's rectangle is unchanged. Render draws the background pieces first, then hands over to
 * MenuItem, and puts the separators on top.
 */
#include "IndicatorBar.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "DebugMenuEntry.h"
#include "DebugToggles.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "IndicatorBarButton.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TextLayoutState.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zov {

namespace {

constexpr const char* kHideToggle = "hideIndicatorBar";
constexpr const char* kCancelAction = "menu_cancel";
constexpr const char* kBackTexture = "Textures/IndicatorBar/indicatorbar_button_back";
constexpr const char* kPauseTexture = "Textures/IndicatorBar/indicatorbar_button_pause";
constexpr const char* kBackCrossTexture = "Textures/IndicatorBar/indicatorbar_back_cross";
constexpr int32_t kTopLeft = 8;
const fpVector2 kSmallScreenHitMargin(0.0f, 50.0f);

bool IsZero(const fpRect& rect)
{
    return rect.x == 0.0f && rect.y == 0.0f && rect.w == 0.0f && rect.h == 0.0f;
}

// A null name gives an empty texture; Rebuild relies on this for labelled buttons, which have no
// picture.
Texture FetchTexture(MenuComponents* components, const char* name)
{
    if (components == nullptr || components->m_assetHandler == nullptr || name == nullptr) {
        return Texture();
    }
    return components->m_assetHandler->GetTexture(const_string_range(std::string_view(name)));
}

// The texture stretched over the rectangle (a negative width mirrors it).
void DrawStretched(ITextureBatch& quads, const Texture& texture, const fpRect& rect, uint32_t color)
{
    // The size test also keeps the scale below from dividing by zero. A texture 4 wide over a
    // rectangle 100 wide is scaled by 25, and over one -4 wide by -1, which flips it.
    if (!texture.texture || texture.rect.w <= 0.0f || texture.rect.h <= 0.0f) {
        return;
    }
    quads.DrawScaled(texture, fpVector2(rect.x, rect.y), color, color, fpVector2(), 0.0f, 0.0f,
                     fpVector2(rect.w / texture.rect.w, rect.h / texture.rect.h), 0);
}

} // namespace

IndicatorBar::IndicatorBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
    const std::string fill = desc.GetString("fill");
    // Text other than "minimal" or "no" means the full fill, so a misspelt value does too. In the
    // same way, button fills other than "center" stretch.
    m_fillMode = fill == "minimal" ? FillMinimal : fill == "no" ? FillNone : FillFull;
    m_buttonFill = desc.GetString("buttonfill") == "center" ? ButtonFillCenter : ButtonFillStretch;
    // Has to come after the fill mode is read, because the menu definition may force it to full.
    Init();
}

IndicatorBar::~IndicatorBar() = default;

void IndicatorBar::Init()
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    if (menus.m_indicatorBarsForceBorders) {
        m_fillMode = FillFull;
    }
    m_glyphButtonWidth = static_cast<float>(IsSmallScreen() ? menus.m_indicatorBarButtonSizeSmallScreen
                                                            : menus.m_indicatorBarButtonSize);
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_connections.push_back(localization->LanguageChanged.Connect(this, &IndicatorBar::OnLanguageChanged));
    }
    SetNotSelectable(true);
    m_separator = FetchTexture(m_components, "Textures/IndicatorBar/indicatorbar_separator");
    m_background = FetchTexture(m_components, "Textures/IndicatorBar/bg");
    m_topStrip = FetchTexture(m_components, "Textures/IndicatorBar/bar_top");
    m_buttonFillTexture = FetchTexture(m_components, "Textures/IndicatorBar/bar_bg_fill");
    m_buttonCorner = FetchTexture(m_components, "Textures/IndicatorBar/bar_bg_corner");
    if (IsSmallScreen()) {
        // Reaches the buttons through ApplyEntry, so it has to be set before the first Rebuild.
        m_hitMargin = kSmallScreenHitMargin;
    }
    m_labelPadding = menus.m_indicatorBarDynamicButtonsPadding;
    const DebugMenuEntry hide(DebugMenuEntry::kToggle, kHideToggle, "visualizer");
}

// The Back kind makes Rebuild choose a picture and Layout use the fixed glyph width. With small
// buttons switched off in the menu definition, Rebuild excludes the entry.
IndicatorBarEntry IndicatorBar::MakeCancelEntry(std::function<void()> onCancel)
{
    IndicatorBarEntry entry(kCancelAction, "", std::move(onCancel), 0);
    entry.kind = IndicatorBarEntry::Back;
    entry.pressSound = kMenuCancelSound;
    return entry;
}

void IndicatorBar::SetEntry(const IndicatorBarEntry& entry)
{
    SetEntries(std::vector<IndicatorBarEntry>{entry});
}

void IndicatorBar::SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second)
{
    SetEntries(std::vector<IndicatorBarEntry>{first, second});
}

void IndicatorBar::SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second,
                              const IndicatorBarEntry& third)
{
    SetEntries(std::vector<IndicatorBarEntry>{first, second, third});
}

void IndicatorBar::SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second,
                              const IndicatorBarEntry& third, const IndicatorBarEntry& fourth)
{
    SetEntries(std::vector<IndicatorBarEntry>{first, second, third, fourth});
}

// The other overloads end here. The buttons are not touched yet, so until the next Rebuild
// m_buttons, and with it GetButtonsBounds, still shows the former entries.
void IndicatorBar::SetEntries(std::vector<IndicatorBarEntry> entries)
{
    m_entries = std::move(entries);
    m_dirty = true;
}

// Indices are positions in the list given to SetEntries, excluded entries included, and not
// positions in m_buttons. With three entries, 0 to 2 pass.
bool IndicatorBar::CheckIndex(size_t index, const char* operation) const
{
    return ASSERT_PROGRAMMER(index < m_entries.size(), "IndicatorBar::" << operation << ": entry " << index << " of "
                                                                        << m_entries.size() << " entries");
}

void IndicatorBar::ReplaceEntry(size_t index, const IndicatorBarEntry& entry)
{
    if (!CheckIndex(index, "ReplaceEntry")) {
        return;
    }
    m_entries[index] = entry;
    m_dirty = true;
}

// The member pointer lets the four flag setters share one check. The bar becomes dirty only on a
// real change, so a caller may repeat the same value each frame without causing rebuilds.
void IndicatorBar::SetFlag(size_t index, bool IndicatorBarEntry::*flag, bool value, const char* operation)
{
    if (!CheckIndex(index, operation)) {
        return;
    }
    if (m_entries[index].*flag != value) {
        m_entries[index].*flag = value;
        m_dirty = true;
    }
}

// An excluded entry gets no button and no room in the bar. A hidden one keeps its button and its
// width, so its place stays reserved.
void IndicatorBar::SetEntryExcluded(size_t index, bool excluded)
{
    SetFlag(index, &IndicatorBarEntry::excluded, excluded, "SetEntryExcluded");
}

void IndicatorBar::SetEntryHighlighted(size_t index, bool highlighted)
{
    SetFlag(index, &IndicatorBarEntry::highlighted, highlighted, "SetEntryHighlighted");
}

void IndicatorBar::SetEntryHidden(size_t index, bool hidden)
{
    SetFlag(index, &IndicatorBarEntry::hidden, hidden, "SetEntryHidden");
}

void IndicatorBar::SetEntryDisabled(size_t index, bool disabled)
{
    SetFlag(index, &IndicatorBarEntry::disabled, disabled, "SetEntryDisabled");
}

fpRect IndicatorBar::GetButtonsBounds() const
{
    fpRect bounds;
    for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
        if (button->IsHidden()) {
            continue;
        }
        const fpRect& rect = button->GetAbsoluteRect();
        // An all-zero box stands for "nothing taken yet", so the first visible button replaces it
        // instead of being joined to the point (0, 0). Buttons at (10, 0, 100, 50) and (110, 0,
        // 60, 50) give (10, 0, 160, 50); with none visible the result stays zero.
        if (IsZero(bounds)) {
            bounds = rect;
            continue;
        }
        const float left = std::min(bounds.x, rect.x);
        const float top = std::min(bounds.y, rect.y);
        const float right = std::max(bounds.x + bounds.w, rect.x + rect.w);
        const float bottom = std::max(bounds.y + bounds.h, rect.y + rect.h);
        bounds = fpRect(left, top, right - left, bottom - top);
    }
    return bounds;
}

void IndicatorBar::OnLanguageChanged()
{
    // Labels are looked up from their keys in ApplyEntry, so the rebuild this causes fetches them
    // in the new language.
    m_dirty = true;
}

void IndicatorBar::ApplyEntry(IndicatorBarButton& button, const IndicatorBarEntry& entry)
{
    button.m_toggled = entry.highlighted;
    // A key wins over the literal text, which is used only when the key is empty.
    const std::string label =
        entry.labelKey.empty() ? entry.labelText : LocalizationHandler::GetTextOrKey(entry.labelKey.c_str());
    button.SetContent(entry.action, label, entry.glyphAnchor);
    button.m_clickCallback = entry.onActivate;
    button.m_onPress = entry.onPress;
    button.m_onRelease = entry.onRelease;
    button.SetDisabled(entry.disabled);
    button.SetHidden(entry.hidden);
    button.m_hitMargin = m_hitMargin;
    // An entry without a sound of its own leaves the button's sound as it is.
    if (entry.pressSound) {
        button.m_pressSound = *entry.pressSound;
    }
}

void IndicatorBar::Rebuild()
{
    m_dirty = false;
    const bool smallButtons = GetDefaultMenuDefinition().m_showSmallIndicatorButtons;
    int32_t labelled = 0;
    int32_t glyphs = 0;
    for (IndicatorBarEntry& entry : m_entries) {
        if (entry.excluded) {
            continue;
        }
        if (entry.kind == IndicatorBarEntry::Labelled) {
            ++labelled;
        } else if (smallButtons) {
            ++glyphs;
        } else {
            entry.excluded = true; // for good, even if the switch changes later
        }
    }
    // Buttons are kept when both counts match the last rebuild. Three labelled entries after three
    // others just refill the buttons; a fourth makes the whole row anew.
    if (labelled != m_labelledButtonCount || glyphs != m_glyphButtonCount) {
        m_labelledButtonCount = labelled;
        m_glyphButtonCount = glyphs;
        for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
            // Both the child list and m_buttons refer to the button, so clearing m_buttons alone
            // would leave the old buttons as children of the bar.
            RemoveChild(button);
        }
        m_buttons.clear();
        for (const IndicatorBarEntry& entry : m_entries) {
            if (entry.excluded) {
                continue;
            }
            const char* textureName = nullptr;
            int32_t kind = entry.kind;
            if (entry.kind == IndicatorBarEntry::Back) {
                textureName = m_crossBackButton == 1 ? kBackCrossTexture : kBackTexture;
            } else if (entry.kind == IndicatorBarEntry::Pause) {
                textureName = kPauseTexture;
            }
            auto button =
                std::make_shared<IndicatorBarButton>(m_components, this, FetchTexture(m_components, textureName));
            button->m_kind = kind;
            button->m_peekInput = entry.peekInput;
            button->SetAnchor(kTopLeft);
            AddChild(button);
            m_buttons.push_back(button);
            ApplyEntry(*button, entry);
        }
    } else {
        // Walks entries and buttons side by side. Excluded entries have no button, so next moves
        // on only for the others: with entry 1 of 0 to 2 excluded, entry 2 fills button 1.
        size_t next = 0;
        for (const IndicatorBarEntry& entry : m_entries) {
            if (entry.excluded || next >= m_buttons.size()) {
                continue;
            }
            IndicatorBarButton& button = *m_buttons[next++];
            ApplyEntry(button, entry);
            button.PlaceIndicator();
            button.RefreshIndicator();
        }
    }
    // Forgets the last rectangle so that Layout does not return early: the bar may not have moved,
    // but new labels can need other widths.
    m_layoutRect = fpRect();
    Layout();
}

void IndicatorBar::Layout()
{
    const fpRect& bar = GetAbsoluteRect();
    if (bar.x == m_layoutRect.x && bar.y == m_layoutRect.y && bar.w == m_layoutRect.w && bar.h == m_layoutRect.h) {
        return;
    }
    m_layoutRect = bar;
    const bool smallButtons = GetDefaultMenuDefinition().m_showSmallIndicatorButtons;
    int32_t labelled = 0;
    int32_t glyphs = 0;
    float widest = 0.0f;
    for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
        if (button->m_kind == IndicatorBarEntry::Labelled) {
            ++labelled;
            // The centre fill gives the labelled buttons one common width, that of the widest
            // label plus the padding.
            widest = std::max(widest, button->GetNaturalWidth() + m_labelPadding);
        } else if (smallButtons) {
            ++glyphs;
        }
    }
    const float labelledTotal = widest * static_cast<float>(labelled);
    const float glyphTotal = static_cast<float>(glyphs) * m_glyphButtonWidth;
    // Where the labelled buttons begin if centred on the bar. In a bar 1000 wide, two of 200 start
    // at 500 - 200 = 300.
    float centreStart = bar.w / 2.0f - labelledTotal / 2.0f;
    float labelledWidth = 0.0f;
    if (labelled > 0) {
        if (m_buttonFill == ButtonFillCenter) {
            float shrink = 1.0f;
            // The glyph buttons fill the left end, so centred labels that would overlap them are
            // pushed right, and narrowed if they then overrun the bar. Bar 1000, glyphs 200, three
            // labels of 300: the start moves from 50 to 200, shrink is 800 / 900, and each label
            // gets about 267.
            if (glyphTotal > centreStart) {
                centreStart = glyphTotal;
                if (bar.w - glyphTotal - labelledTotal < 0.0f) {
                    shrink = (bar.w - glyphTotal) / labelledTotal;
                }
            }
            labelledWidth = shrink * widest;
        } else {
            // Stretching shares out what the glyph buttons leave: (1000 - 100) / 3 = 300 each. The
            // test for labelled above keeps this from dividing by zero.
            labelledWidth = (bar.w - glyphTotal) / static_cast<float>(labelled);
        }
    }
    // Centres the row as one block: two labels of 200 and one glyph of 100 take 500 of 1000, so it
    // starts at 250. Stretched labels already fill the bar, which makes the start 0.
    const float groupStart =
        m_centerButtonsAsGroup ? (bar.w - (static_cast<float>(labelled) * labelledWidth + glyphTotal)) / 2.0f : 0.0f;
    const bool centred = m_buttonFill == ButtonFillCenter && !m_centerButtonsAsGroup;
    float left = groupStart;
    float centre = centreStart;
    for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
        const bool isLabelled = button->m_kind == IndicatorBarEntry::Labelled;
        const float width = isLabelled ? labelledWidth : m_glyphButtonWidth;
        // A reference, so adding the width below advances whichever cursor was chosen. When
        // centred, glyph buttons run from the left and labelled ones from the centre start;
        // otherwise one cursor places the buttons in their order.
        float& cursor = isLabelled && centred ? centre : left;
        // Relative to the bar's top-left corner; SetPosition takes the absolute rectangle.
        button->SetPosition(fpRect(bar.x + cursor, bar.y, width, bar.h));
        button->PlaceIndicator();
        button->RefreshIndicator();
        cursor += width;
    }
}

void IndicatorBar::Update(const FrameTime& frameTime)
{
    if (m_dirty) {
        Rebuild();
    }
    Layout();
    for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
        // Passed on at each update, because the colour can change without marking the bar dirty.
        // The sprite's world colour takes precedence over the bar's own.
        button->SetTint(m_sprite ? m_sprite->worldColor : m_color);
    }
    MenuItem::Update(frameTime);
}

void IndicatorBar::Render(RenderContext& context)
{
    if (IsDebugToggleOn(kHideToggle) || IsHidden()) {
        return;
    }
    // Entries may have changed since the last Update, so the check is repeated before drawing.
    if (m_dirty) {
        Rebuild();
    }
    Layout();
    if (context.quads != nullptr) {
        DrawPieces(context);
    }
    MenuItem::Render(context);
    if (context.quads != nullptr) {
        DrawSeparators(context);
    }
}

void IndicatorBar::DrawPieces(RenderContext& context)
{
    ITextureBatch& quads = *context.quads;
    const uint32_t color = m_color.ToPackedRGBA8();
    const fpRect& bar = GetAbsoluteRect();
    if (m_fillMode == FillFull) {
        DrawStretched(quads, m_background, bar, color);
        DrawStretched(quads, m_topStrip, fpRect(bar.x, bar.y, bar.w, kEdgeStripHeight), color);
        const fpRect& screen = context.GetScreenLayout().visibleRect;
        // The lower strip is left out when the bar's bottom edge lies on the bottom of the visible
        // screen, within the tolerance.
        if (std::fabs(bar.y + bar.h - (screen.y + screen.h)) > kScreenEdgeTolerance) {
            DrawStretched(quads, m_topStrip, fpRect(bar.x, bar.y + bar.h, bar.w, kEdgeStripHeight), color);
        }
    } else if (m_fillMode == FillMinimal && m_buttonFillTexture.texture && m_buttonCorner.texture) {
        // One corner picture serves both ends, mirrored on the right by a negative width, with the
        // fill stretched between. For a button 100 wide and a corner of 10, the fill covers 10 to
        // 90 and the right corner runs from 100 back to 90.
        const float cornerWidth = m_buttonCorner.rect.w;
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const IndicatorBarButton& button = *m_buttons[i];
            if (button.IsHidden() || button.GetTriggerAction().empty()) {
                continue;
            }
            const fpRect& rect = button.GetAbsoluteRect();
            // A button no wider than its two corners gets no middle, since a negative width would
            // draw it mirrored.
            if (rect.w - 2.0f * cornerWidth > 0.0f) {
                DrawStretched(quads, m_buttonFillTexture,
                              fpRect(rect.x + cornerWidth, rect.y, rect.w - 2.0f * cornerWidth, rect.h), color);
            }
            DrawStretched(quads, m_buttonCorner, fpRect(rect.x, rect.y, cornerWidth, rect.h), color);
            DrawStretched(quads, m_buttonCorner, fpRect(rect.x + rect.w, rect.y, -cornerWidth, rect.h), color);
        }
    }
}

void IndicatorBar::DrawSeparators(RenderContext& context)
{
    if (m_fillMode == FillMinimal || !m_separator.texture) {
        return;
    }
    const fpRect& bar = GetAbsoluteRect();
    const fpRect& screen = context.GetScreenLayout().visibleRect;
    const auto nearScreenEdge = [&screen](float x) {
        return std::fabs(x - screen.x) <= kScreenEdgeTolerance ||
               std::fabs(x - (screen.x + screen.w)) <= kScreenEdgeTolerance;
    };
    // Neighbouring buttons share an edge, and the set keeps equal values once, so that edge gets
    // one separator. Buttons over 100 to 300 and 300 to 500 give 100, 300 and 500.
    std::set<float> edges;
    const float right = bar.x + bar.w;
    // The bar's own ends are added unless it spans the whole visible width.
    if (!(std::fabs(bar.x - screen.x) <= kScreenEdgeTolerance &&
          std::fabs(right - (screen.x + screen.w)) <= kScreenEdgeTolerance)) {
        edges.insert(bar.x);
        edges.insert(right);
    }
    for (const std::shared_ptr<IndicatorBarButton>& button : m_buttons) {
        if (button->IsHidden()) {
            continue;
        }
        const fpRect& rect = button->GetAbsoluteRect();
        edges.insert(rect.x);
        edges.insert(rect.x + rect.w);
    }
    for (const float x : edges) {
        // Buttons may reach the screen border even when the bar's ends were not added, so each
        // edge is tested again.
        if (nearScreenEdge(x)) {
            continue;
        }
        // Centres the separator on the edge: a texture 8 wide at x 300 starts at 296 before
        // snapping.
        const fpVector2 at = SnapToPixelGrid(fpVector2(x - m_separator.rect.w / 2.0f, bar.y));
        context.quads->Draw(m_separator, at, 0xFFFFFFFFu);
    }
}

} // namespace zov
