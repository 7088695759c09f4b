/*
 * Shows the current page as a centred row of dots. SetPages builds the dots and moves the selected
 * flag, and each dot turns its flag into an animation in its own Update. The child list owns the
 * dots while m_dots holds raw pointers to them, so the two have to change together.
 */
#include "PageIndicators.h"

#include "AssetHandler.h"
#include "FocusNavigator.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "ScrollArea.h"
#include "SpriteManager.h"

#include <memory>

namespace zov {

PageIndicator::PageIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                             SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
}

PageIndicator::~PageIndicator() = default;

void PageIndicator::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    // The shown state starts as false, so a dot that was never selected starts no animation here.
    if (m_selected != m_shownSelected) {
        m_shownSelected = m_selected;
        ShowAnimation(m_selected ? "selected" : "idle");
    }
}

PageIndicators::PageIndicators(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                               SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
}

PageIndicators::~PageIndicators() = default;

void PageIndicators::SetPages(int current, int count)
{
    SetHidden(count < 2);
    // The hidden row keeps its dots and count: going from 3 pages to 1 and back to 3 rebuilds
    // nothing.
    if (count <= 1) {
        return;
    }
    if (count != m_pageCount) {
        m_pageCount = count;
        for (PageIndicator* dot : m_dots) {
            for (const std::shared_ptr<MenuItem>& child : GetChildren()) {
                if (child.get() == dot) {
                    // Passes a copy, since a reference into the list could die with the removed
                    // entry. The break is needed because the removal may invalidate the loop's
                    // iterators.
                    RemoveChild(std::shared_ptr<MenuItem>(child));
                    break;
                }
            }
        }
        m_dots.clear();
        // A current page from before belongs to the old dots.
        m_currentPage = -1;
        MenuComponents* components = GetComponents();
        const std::shared_ptr<SpriteManager> sprites =
            components != nullptr && components->m_assetHandler != nullptr
                ? components->m_assetHandler->GetSpriteSet(kSpriteSet)
                : std::shared_ptr<SpriteManager>();
        const fpRect& own = GetLocalRect();
        for (int j = 0; j < count && sprites != nullptr; ++j) {
            SpritePtr sprite = sprites->CreateSprite("panel_page_indicator");
            if (!sprite) {
                break;
            }
            auto dot = std::make_shared<PageIndicator>(GetComponents(), nullptr, MenuItemDesc::Empty(),
                                                       SpriteRef(std::move(sprite)));
            const fpRect& size = dot->GetLocalRect();
            // Example: 3 dots of width 10 in a row 100 wide start at 50 - 15 = 35, so they sit at
            // 35, 45 and 55.
            const float x = static_cast<float>(j) * size.w + (own.w / 2 - static_cast<float>(count) * size.w / 2);
            const float y = own.h / 2 - size.h / 2;
            AddChild(dot);
            dot->Surface<MenuItem>::SetPosition(fpRect(x, y, size.w, size.h));
            m_dots.push_back(dot.get());
        }
    }
    if (current != m_currentPage) {
        // There can be fewer dots than pages when a sprite could not be made, so both indices are
        // checked against the dots.
        if (m_currentPage >= 0 && m_currentPage < static_cast<int>(m_dots.size())) {
            m_dots[static_cast<size_t>(m_currentPage)]->m_selected = false;
        }
        if (current >= 0 && current < static_cast<int>(m_dots.size())) {
            m_dots[static_cast<size_t>(current)]->m_selected = true;
        }
        m_currentPage = current;
    }
}

void PageIndicators::FollowScrollArea(ScrollArea& area)
{
    // Stays -1 when no direct child has the focus, and SetPages then selects no dot.
    int focused = -1;
    const std::shared_ptr<MenuItem> target = area.GetNavigator().GetFocused();
    const auto& children = area.GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == target) {
            focused = static_cast<int>(i);
            break;
        }
    }
    SetPages(focused, static_cast<int>(children.size()));
}

} // namespace zov
