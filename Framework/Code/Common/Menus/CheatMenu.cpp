/*
 * Fills two lists from a registry of debug entries: the categories, and the entries of the chosen
 * category. The selection is one string shared by all menus; SetCategory changes it, moves the
 * focus between the lists and asks for a rebuild, which Update then carries out. HandleInput works
 * in two modes, depending on whether a category is selected, and steers menu actions to the list
 * that is active in that mode. Rebuild throws away both lists' children and makes them anew from
 * the registry, so no item should be held across it.
 */
#include "CheatMenu.h"

#include "Font.h"
#include "FrameTime.h"
#include "MenuActions.h"
#include "UserInput.h"

#include <algorithm>
#include <set>

namespace zov {

namespace {

// Without a debug font (tests, tools) rows take the font's usual height.
constexpr float kCheatMenuFallbackLineHeight = 16.0f;

} // namespace

std::string& CheatMenu::SelectedCategory()
{
    // Built on the first call and kept until the program ends, so a new menu opens on the category
    // the last one left selected.
    static std::string selected;
    return selected;
}

CheatMenu::CheatMenu(MenuComponents* components, const Registry* registry)
    : DebugMenu2(components), m_registry(registry)
{
    m_darkenBackground = false;
    const float lineHeight =
        m_font != nullptr ? static_cast<float>(m_font->GetLineHeight()) : kCheatMenuFallbackLineHeight;
    // With the fallback height of 16 a row is 19 high and a cell 7 x 19 = 133 wide.
    m_rowHeight = lineHeight + 3.0f;
    m_cellWidth = 7.0f * m_rowHeight;

    // Inset by 10 inside the menu; the descriptors are relative to it.
    const fpRect& menuRect = GetAbsoluteRect();
    const fpRect inner(10.0f, 10.0f, menuRect.w - 20.0f, menuRect.h - 20.0f);
    const float categoryWidth = 0.7f * m_cellWidth + 4.0f;

    DebugItemDesc categoryDesc;
    categoryDesc.rect = fpRect(inner.x, inner.y, categoryWidth, inner.h);
    categoryDesc.resizeEdges = ResizeNorth | ResizeSouth;
    categoryDesc.anchor = AnchorWest;
    categoryDesc.outline = Color4::White();
    m_categoryList = AddList(categoryDesc);

    DebugItemDesc entryDesc;
    entryDesc.rect = fpRect(inner.x + categoryWidth, inner.y, inner.w - categoryWidth, inner.h);
    entryDesc.resizeEdges = ResizeNorth | ResizeEast | ResizeSouth;
    entryDesc.anchor = AnchorWest;
    entryDesc.outline = Color4::Transparent();
    m_entryList = AddList(entryDesc);
    FocusNavigator& entryNavigator = m_entryList->GetNavigator();
    // Clears this one flag and keeps the rest. HandleInput copes with an entry list that has no
    // focused item by treating left as back.
    entryNavigator.SetFlags(entryNavigator.GetFlags() & ~uint32_t(FocusNavigator::FocusFirstWhenNone));

    // SetCategory ignores a name that is already selected, so a kept selection has to ask for the
    // focus and the rebuild itself.
    if (!SelectedCategory().empty()) {
        Focus(m_entryList.get());
        m_rebuild = true;
    } else {
        SetCategory(kFavorites, true);
    }
}

CheatMenu::~CheatMenu() = default;

void CheatMenu::SetCategory(const std::string& name, bool on)
{
    std::string& selected = SelectedCategory();
    if (on && name != selected) {
        selected = name;
        Focus(m_entryList.get());
        // Only a request, because this can run inside the callback of a category toggle, and
        // Rebuild removes those toggles. Update does the work later.
        m_rebuild = true;
    } else if (!on && name == selected) {
        selected.clear();
        Focus(m_categoryList.get());
        m_rebuild = true;
    }
}

void CheatMenu::Rebuild()
{
    m_rebuild = false;
    m_lastRect = GetAbsoluteRect();
    m_categoryList->RemoveAllChildren();
    m_entryList->RemoveAllChildren();
    m_listedEntries.clear();
    const std::string selected = SelectedCategory();

    // These point into the registry's map and are used only within this call; m_listedEntries
    // keeps copies of the names.
    std::vector<const RegistryEntry*> shown;
    if (m_registry != nullptr) {
        for (const auto& [name, entry] : *m_registry) {
            if (entry.shown) {
                shown.push_back(&entry);
            }
        }
    }

    // Byte order: the favourites' '*' comes before any letter or digit.
    std::set<std::string> categories{kFavorites};
    for (const RegistryEntry* entry : shown) {
        categories.insert(entry->entry.m_category);
    }
    // The set has sorted the names and dropped duplicates, and the favourites row is there even
    // when the registry is empty or null.
    const float categoryWidth = m_categoryList->GetAbsoluteRect().w;
    int n = 0;
    for (const std::string& category : categories) {
        DebugItemDesc desc;
        desc.rect = fpRect(1.0f, static_cast<float>(n) * (m_rowHeight + m_rowGap), categoryWidth - 4.0f, m_rowHeight);
        desc.parent = m_categoryList;
        desc.anchor = AnchorNorthWest;
        // The callback holds its own copy of the name, since the set it comes from is gone when
        // Rebuild returns.
        AddToggle(desc, category + " ->", category == selected, AnchorEast,
                  [this, category](bool on) { SetCategory(category, on); });
        ++n;
    }

    std::vector<const RegistryEntry*> listed;
    if (selected == kFavorites) {
        for (const RegistryEntry* entry : shown) {
            // Favourites are the entries used at least once, whatever their category, with the
            // most used first and ties in name order.
            if (entry->useCount > 0) {
                listed.push_back(entry);
            }
        }
        std::sort(listed.begin(), listed.end(), [](const RegistryEntry* a, const RegistryEntry* b) {
            if (a->useCount != b->useCount) {
                return a->useCount > b->useCount;
            }
            return a->entry.m_name < b->entry.m_name;
        });
    } else if (!selected.empty()) {
        for (const RegistryEntry* entry : shown) {
            if (entry->entry.m_category == selected) {
                listed.push_back(entry);
            }
        }
        std::sort(listed.begin(), listed.end(),
                  [](const RegistryEntry* a, const RegistryEntry* b) { return a->entry.m_name < b->entry.m_name; });
    }

    const fpRect& listRect = m_entryList->GetAbsoluteRect();
    const int count = static_cast<int>(listed.size());
    // At least one row and one column, however small the pane, so the divisions below never divide
    // by 0.
    int rows = std::max(1, static_cast<int>(listRect.h / (m_rowHeight + m_rowGap)));
    const int columns = std::max(1, static_cast<int>(listRect.w / (m_cellWidth + m_columnGap)));
    if (columns * rows < count) {
        // The + 1 makes room for the remainder: 30 entries in 3 columns get 30 / 3 + 1 = 11 rows,
        // which may run past the pane's height.
        rows = count / columns + 1;
    }
    for (int k = 0; k < count; ++k) {
        const RegistryEntry& entry = *listed[static_cast<std::size_t>(k)];
        // Fills downwards first: with 9 rows, entry 11 lands in column 1, row 2.
        const int column = k / rows;
        const int row = k % rows;
        DebugItemDesc desc;
        desc.rect = fpRect(static_cast<float>(column) * (m_cellWidth + m_columnGap) + 1.0f,
                           static_cast<float>(row) * (m_rowHeight + m_rowGap), m_cellWidth, m_rowHeight);
        desc.parent = m_entryList;
        desc.anchor = AnchorNorthWest;
        if (entry.entry.m_kind == DebugMenuEntry::kToggle) {
            AddToggle(desc, entry.entry.m_name, entry.on, AnchorCenter, nullptr);
        } else {
            AddButton(desc, entry.entry.m_name, AnchorCenter, nullptr);
        }
        m_listedEntries.push_back(entry.entry.m_name);
    }

    if (const std::shared_ptr<MenuItem> focused = m_entryList->GetNavigator().GetFocused()) {
        focused->OnFocus();
    }
    // The category list's focused item is told of its focus only when no category is selected, as
    // that is when HandleInput steers by this list.
    if (selected.empty()) {
        if (const std::shared_ptr<MenuItem> focused = m_categoryList->GetNavigator().GetFocused()) {
            focused->OnFocus();
        }
    }
}

void CheatMenu::Update(const FrameTime& frameTime)
{
    DebugMenu2::Update(frameTime);
    // A moved or resized menu needs a rebuild too, since the rows and columns are worked out from
    // the pane's size.
    if (m_rebuild || !fpRect::Equals(GetAbsoluteRect(), m_lastRect, 1.0e-5f)) {
        Rebuild();
    }
}

bool CheatMenu::HandleInput(UserInput& input)
{
    const std::string selected = SelectedCategory();
    if (!selected.empty()) {
        bool back = IsMenuCancelPressed(input);
        if (!back && IsMenuLeft(input)) {
            const std::shared_ptr<MenuItem> focused = m_entryList->GetNavigator().GetFocused();
            // Left leaves the entry pane only when nothing lies further left; otherwise it moves
            // between columns as usual.
            back = !focused || !m_entryList->GetNavigator().FindNext(focused.get(), fpVector2(-1.0f, 0.0f), 0);
        }
        if (back) {
            SetCategory(selected, false);
            input.ClearTriggers();
            return true;
        }
    } else {
        if (IsMenuAcceptPressed(input) || IsMenuRight(input)) {
            if (const std::shared_ptr<MenuItem> focused = m_categoryList->GetNavigator().GetFocused()) {
                focused->OnActivate();
            }
            // Rebuilds at once instead of waiting for Update, so the entry list is filled before
            // it gets the focus. The toggle's callback has returned by now, so its item may be
            // removed.
            Rebuild();
            Focus(m_entryList.get());
            input.ClearTriggers();
            return true;
        }
        // With no category open there is nothing to go back to, so cancel is used up here and does
        // not reach DebugMenu2.
        if (IsMenuCancelPressed(input)) {
            input.ClearTriggers();
            return true;
        }
    }
    if (IsAnyMenuActionDown(input)) {
        const std::shared_ptr<DebugList>& list = SelectedCategory().empty() ? m_categoryList : m_entryList;
        list->HandleInput(input);
        input.ClearTriggers();
        return true;
    }
    return DebugMenu2::HandleInput(input);
}

} // namespace zov
