#pragma once

#include "MenuItem.h"

#include <vector>

namespace zov {

class ScrollArea;

// One dot of a PageIndicators row: shows "selected" or "idle" as its flag changes.
// Not focusable.
class PageIndicator : public MenuItem
{
public:
    PageIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~PageIndicator() override;

    void Update(const FrameTime& frameTime) override;

    bool m_selected = false;

private:
    bool m_shownSelected = false;
};

// A row of dots, one per page, the current one selected (widget kind
// "pageindicators"). Hidden with fewer than two pages. The dots are made from the
// sprite "panel_page_indicator" of the game menus' set and centred in the row; they
// are remade only when the page count changes. Not focusable.
class PageIndicators : public MenuItem
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";

    PageIndicators(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~PageIndicators() override;

    void SetPages(int current, int count);
    // SetPages with the area's focused child index and its child count.
    void FollowScrollArea(ScrollArea& area);

    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    const std::vector<PageIndicator*>& GetDots() const { return m_dots; }

private:
    int m_currentPage = -1;
    int m_pageCount = -1;
    std::vector<PageIndicator*> m_dots;
};

} // namespace zov
