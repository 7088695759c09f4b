#pragma once

#include "InventoryItemState.h"
#include "ItemList.h"
#include "Menu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class BasicPopup;
class GameContext;
class HandledRigidCharacterFactory;
class IndicatorBar;
class InfoScreen;
class InventoryScrollArea;
class LoadoutButton;
class StatusBar;

// The grid through which the player looks at, chooses, sells and sorts the crew, the
// items or the hats ("menu_inventory" of "Menus/game_menus"): one LoadoutButton cell
// per entry (and, up to the list's capacity, empty slots with id -1), the info screen
// on the focused entry, a status bar for the overload and refusal texts and a prompt
// bar. OpenInventoryMenu prepares a use; the opener keeps the menu, sets onChoose and
// the on-close callback.
//
// The menu moves and wraps the grid cursor itself (the scroll area's navigator only
// holds the focus). The item states are fixed for its life; the grid is rebuilt on
// construction, after a sort and after a sale. The context's campaign must outlive
// the menu, whose list is one of its inventory's. Main thread only.
class InventoryMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kSpriteName = "menu_inventory";
    using ItemStates = std::unordered_map<int32_t, InventoryItemState>;

    enum BarEntry : size_t
    {
        EntryCancel = 0,
        EntryChoose = 1,
        EntrySell = 2,
        EntryInfo = 3,
    };

    // columns below 1 count as 1.
    InventoryMenu(MenuComponents* components, GameContext* context, std::shared_ptr<InfoScreen> infoScreen,
                  ItemList& itemList, int32_t selectedId, ItemStates itemStates, std::string compareName,
                  uint32_t flags, int32_t cellStyle, int32_t centerMode, int32_t columns, const fpVector2& cellSize);
    ~InventoryMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Rebuilds the cells from the list.
    void Refresh();
    void ChooseFocused();
    void SellFocused();
    void ConfirmSell(int answer);
    void Sort();
    void OpenDetail();
    void OnCellActivated(LoadoutButton& cell);

    // Moves the cursor by a step (dx right, dy up) over cellCount cells in columns
    // columns, wrapping, and returns the cell index; -1 (cursor unchanged) without cells.
    static int32_t MoveCursor(int32_t cellCount, int32_t columns, int32_t& column, int32_t& row, int32_t dx,
                              int32_t dy);
    // Focuses the cell of that index; nothing outside the grid.
    void FocusIndex(int32_t index);

    int32_t GetOverflowCount() const;
    void SetStatusText(const std::string& text);
    int32_t IndexOf(int32_t column, int32_t row) const { return column + row * m_columns; }
    void CellOf(int32_t index, int32_t& column, int32_t& row) const;

    const std::vector<std::shared_ptr<LoadoutButton>>& GetCells() const { return m_cells; }
    // The cell the navigator focuses; null when none.
    LoadoutButton* GetFocusedCell() const;
    int32_t GetColumns() const { return m_columns; }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetCursorColumn() const { return m_cursorColumn; }
    int32_t GetCursorRow() const { return m_cursorRow; }
    int32_t GetSelectedId() const { return m_selectedId; }
    bool IsContinueMode() const { return m_continueMode; }
    bool HasSold() const { return m_soldItem; }
    const std::string& GetStatusText() const { return m_statusText; }
    const ItemList& GetItemList() const { return m_itemList; }
    const ItemStates& GetItemStates() const { return m_itemStates; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    InventoryScrollArea* GetScrollArea() const { return m_scrollArea; }
    const std::shared_ptr<InfoScreen>& GetInfoScreen() const { return m_infoScreen; }
    const std::shared_ptr<BasicPopup>& GetSellPopup() const { return m_sellPopup; }

    // Called with the chosen cell's id (-1 for an empty slot); empty: choosing does nothing.
    std::function<void(int32_t)> onChoose;

private:
    void SyncFocus();
    void ApplyBarStates(const LoadoutButton& cell);
    void OnFocusChanged(int32_t id);
    const InventoryItemState* FindState(int32_t id) const;
    bool IsOverCapacity() const;

    GameContext* m_context;
    ItemList& m_itemList;
    int32_t m_selectedId;
    ItemStates m_itemStates;
    std::string m_compareName;
    uint32_t m_flags;
    int32_t m_cellStyle;
    int32_t m_centerMode;
    int32_t m_columns;
    fpVector2 m_cellSize;
    std::shared_ptr<InfoScreen> m_infoScreen;
    std::unique_ptr<HandledRigidCharacterFactory> m_factory;
    InventoryScrollArea* m_scrollArea = nullptr;
    StatusBar* m_statusBar = nullptr;
    IndicatorBar* m_indicatorBar = nullptr;
    std::vector<std::shared_ptr<LoadoutButton>> m_cells;
    int32_t m_cursorRow = 0;
    int32_t m_cursorColumn = 0;
    std::shared_ptr<LoadoutButton> m_focusedCell;
    bool m_overloaded = false;
    bool m_continueMode = false;
    bool m_soldItem = false;
    std::string m_statusText;
    std::shared_ptr<BasicPopup> m_sellPopup;
    EventConnections m_sellConnections;
};

// Prepares a use of the inventory: the list, flags, grid, the current entry and one
// state per entry with the equip check's verdict for crewId's slot (0: no member).
// The context's campaign must exist.
std::shared_ptr<InventoryMenu> OpenInventoryMenu(MenuComponents* components, GameContext* context,
                                                 std::shared_ptr<InfoScreen> infoScreen, InventoryMode mode,
                                                 int32_t access, int32_t crewId);

// The grid's order: weapons, utilities, treasure, the rest; then lower sort tier, lower
// rarity (tier x 4 + type), then names. True when a goes first.
bool CompareInventoryEntries(const ItemList::Entry& a, const ItemList::Entry& b);

} // namespace zov
