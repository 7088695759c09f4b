#pragma once

#include "ConnectionTag.h"
#include "IndicatorBarEntry.h"
#include "MenuItem.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class IndicatorBarButton;

// The strip of input prompts along the bottom of a menu: a child sprite named
// "indicatorbar_..." (properties "fill": "minimal" or "no"; "buttonfill":
// "center"). Menus hand it their entries; the bar makes one button per entry
// that is not excluded, lays them across its rectangle, draws its background
// and separators, and fires an entry's callbacks when its action is pressed or
// its button clicked.
//
// Buttons are made again only when the count of labelled or of glyph buttons
// changes; other entry changes are applied to the existing buttons at the next
// update or render. Entry indices must name an entry (a programmer error
// otherwise, reported and ignored). Main thread only.
class IndicatorBar : public MenuItem
{
public:
    enum FillMode : int32_t
    {
        FillFull = 0,
        FillMinimal = 1,
        FillNone = 2,
    };
    enum ButtonFill : int32_t
    {
        ButtonFillStretch = 0,
        ButtonFillCenter = 1,
    };

    static constexpr float kEdgeStripHeight = 3.0f;
    static constexpr float kScreenEdgeTolerance = 3.0f;

    IndicatorBar(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~IndicatorBar() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The standard cancel entry: "menu_cancel", a back button with the cancel sound.
    static IndicatorBarEntry MakeCancelEntry(std::function<void()> onCancel);

    void SetEntry(const IndicatorBarEntry& entry);
    void SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second);
    void SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second, const IndicatorBarEntry& third);
    void SetEntries(const IndicatorBarEntry& first, const IndicatorBarEntry& second, const IndicatorBarEntry& third,
                    const IndicatorBarEntry& fourth);
    void SetEntries(std::vector<IndicatorBarEntry> entries);
    void ReplaceEntry(size_t index, const IndicatorBarEntry& entry);
    void SetEntryExcluded(size_t index, bool excluded);
    void SetEntryHighlighted(size_t index, bool highlighted);
    void SetEntryHidden(size_t index, bool hidden);
    void SetEntryDisabled(size_t index, bool disabled);
    // Used from the next rebuild or layout on.
    void SetLabelPadding(float padding) { m_labelPadding = padding; }
    void SetGlyphButtonWidth(float width) { m_glyphButtonWidth = width; }

    // The union of the shown buttons' rectangles; all zero when none shows.
    fpRect GetButtonsBounds() const;

    const std::vector<IndicatorBarEntry>& GetEntries() const { return m_entries; }
    const std::vector<std::shared_ptr<IndicatorBarButton>>& GetButtons() const { return m_buttons; }
    int32_t GetFillMode() const { return m_fillMode; }
    int32_t GetButtonFill() const { return m_buttonFill; }

    // Used from the next layout on.
    void SetFillMode(int32_t mode) { m_fillMode = mode; }
    void SetButtonFill(int32_t fill) { m_buttonFill = fill; }

    // Set by owners.
    int32_t m_crossBackButton = 0; // 1: back entries show the cross texture
    bool m_centerButtonsAsGroup = false;

private:
    void Init();
    void OnLanguageChanged();
    // Whether index names an entry; reports the caller's mistake otherwise.
    bool CheckIndex(size_t index, const char* operation) const;
    void SetFlag(size_t index, bool IndicatorBarEntry::*flag, bool value, const char* operation);
    void ApplyEntry(IndicatorBarButton& button, const IndicatorBarEntry& entry);
    void Rebuild();
    void Layout();
    void DrawPieces(RenderContext& context);
    void DrawSeparators(RenderContext& context);

    int32_t m_fillMode = FillFull;
    int32_t m_buttonFill = ButtonFillStretch;
    fpVector2 m_hitMargin;
    std::vector<IndicatorBarEntry> m_entries;
    std::vector<std::shared_ptr<IndicatorBarButton>> m_buttons;
    bool m_dirty = false;
    fpRect m_layoutRect;
    Texture m_separator;
    Texture m_background;
    Texture m_topStrip;
    Texture m_buttonFillTexture;
    Texture m_buttonCorner;
    int32_t m_glyphButtonCount = -1;
    int32_t m_labelledButtonCount = -1;
    float m_labelPadding = 0.0f;
    float m_glyphButtonWidth = 70.0f;
    std::vector<ConnectionTagPtr> m_connections;
};

} // namespace zov
