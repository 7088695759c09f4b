/*
 * Shows an item list as a scrolling grid of cells in which the player can move, choose, sell or
 * sort, with an info screen drawn along with it. Refresh rebuilds the cells and derives from the
 * list's size and capacity whether the player may leave. Input shifts a column and row, MoveCursor
 * wraps them onto a cell, and FocusIndex passes that cell to the navigator. SyncFocus goes the
 * other way and takes over a focus the navigator changed itself. Update marks the focused entry
 * seen and reports its id through OnFocusChanged before the info screen updates.
 */
#include "InventoryMenu.h"

#include "AssetHandler.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "GameContext.h"
#include "HandledRigidCharacterFactory.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "InventoryScrollArea.h"
#include "LoadoutButton.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SpriteManager.h"
#include "StatusBar.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {
namespace {

constexpr const char* kOverloadPopup = "inventory_overload";
// How far below its place the grid starts, in area heights, so it springs in.
constexpr float kSpringInHeights = 1.05f;

} // namespace

InventoryMenu::InventoryMenu(MenuComponents* components, GameContext* context, std::shared_ptr<InfoScreen> infoScreen,
                             ItemList& itemList, int32_t selectedId, ItemStates itemStates, std::string compareName,
                             uint32_t flags, int32_t cellStyle, int32_t centerMode, int32_t columns,
                             const fpVector2& cellSize)
    : Menu(components, kSpriteSet, kSpriteName)
    , m_context(context)
    , m_itemList(itemList)
    , m_selectedId(selectedId)
    , m_itemStates(std::move(itemStates))
    , m_compareName(std::move(compareName))
    , m_flags(flags)
    , m_cellStyle(cellStyle)
    , m_centerMode(centerMode)
    // A grid needs a column: a width of 0 from the menus' definition would divide by zero.
    , m_columns(std::max(columns, 1))
    , m_cellSize(cellSize)
    , m_infoScreen(infoScreen != nullptr ? std::move(infoScreen) : std::make_shared<InfoScreen>(components, context))
    , m_factory(std::make_unique<HandledRigidCharacterFactory>(*components->m_assetHandler, kItemCharacterParticles))
{
    // A layout may lack any of these three; the methods below test the pointers before using them.
    m_scrollArea = FindChild<InventoryScrollArea>("inventoryscrollarea_inventory");
    m_statusBar = FindChild<StatusBar>("statusbar_top");
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_scrollArea != nullptr) {
        m_scrollArea->SetNotSelectable(true);
        FocusNavigator& navigator = m_scrollArea->GetNavigator();
        navigator.SetFlags(navigator.GetFlags() & ~uint32_t{7});
        // An area 600 high starts at -630. This has to come before Refresh, which reads the
        // position and sets it again after focusing the selected cell.
        m_scrollArea->SetScrollPosition(fpVector2(0.0f, -kSpringInHeights * m_scrollArea->GetAbsoluteRect().h));
    }
    if (m_indicatorBar != nullptr) {
        const bool sorting = (m_flags & InventoryAllowSort) != 0;
        // The order of the four entries has to agree with EntryCancel, EntryChoose, EntrySell and
        // EntryInfo, by which they are later excluded, highlighted or replaced. The last one sorts
        // or opens the detail view, depending on the flags.
        m_indicatorBar->SetEntries(IndicatorBar::MakeCancelEntry([this] { Close(); }),
                                   IndicatorBarEntry(
                                       "menu_accept", "loadout_set", [this] { ChooseFocused(); }, 0),
                                   IndicatorBarEntry(
                                       "menu_sell", "inventory_sell", [this] { SellFocused(); }, 0),
                                   IndicatorBarEntry(
                                       "menu_info", sorting ? "inventory_sort" : "inventory_abilities",
                                       [this, sorting] {
                                           if (sorting) {
                                               Sort();
                                           } else {
                                               OpenDetail();
                                           }
                                       },
                                       0));
        // Refresh can lift this exclusion again when it turns the choose entry into "continue".
        m_indicatorBar->SetEntryExcluded(EntryChoose, (m_flags & InventoryAllowEquip) == 0);
        m_indicatorBar->SetEntryExcluded(EntrySell, (m_flags & InventoryAllowSell) == 0);
    }
    // Last, because it needs the children found above and changes the bar entries just set.
    Refresh();
}

InventoryMenu::~InventoryMenu()
{
    // Cleared in the body, while the other members still exist.
    m_sellConnections.clear();
}

const InventoryItemState* InventoryMenu::FindState(int32_t id) const
{
    // Null means the opener said nothing about this entry, and Refresh then treats it as visible
    // and enabled, in the menu's own style. The pointer leads into the map and is not owned by the
    // caller.
    const auto found = m_itemStates.find(id);
    return found != m_itemStates.end() ? &found->second : nullptr;
}

int32_t InventoryMenu::GetOverflowCount() const
{
    // The size is made signed before subtracting: 3 entries with room for 5 give -2, which becomes
    // 0, where an unsigned difference would wrap to a huge number.
    return std::max(static_cast<int32_t>(m_itemList.GetEntries().size()) - m_itemList.GetCapacity(), 0);
}

bool InventoryMenu::IsOverCapacity() const
{
    // A capacity of 0 counts as 0 here: with the check on, nothing may be kept.
    return static_cast<int64_t>(m_itemList.GetEntries().size()) > std::max(m_itemList.GetCapacity(), 0);
}

void InventoryMenu::SetStatusText(const std::string& text)
{
    // Kept in the member as well, so the text is stored even without a status bar.
    m_statusText = text;
    if (m_statusBar != nullptr) {
        m_statusBar->SetInfoText(text);
    }
}

void InventoryMenu::CellOf(int32_t index, int32_t& column, int32_t& row) const
{
    // The reverse of column + columns * row in MoveCursor: index 7 in three columns is column 1,
    // row 2.
    column = index % m_columns;
    row = index / m_columns;
}

LoadoutButton* InventoryMenu::GetFocusedCell() const
{
    if (m_scrollArea == nullptr) {
        return nullptr;
    }
    // Null when nothing is focused or the focused item is of another type, so callers have to test
    // it.
    return dynamic_cast<LoadoutButton*>(m_scrollArea->GetNavigator().GetFocused().get());
}

void InventoryMenu::Refresh()
{
    if (m_scrollArea == nullptr) {
        return;
    }
    // Read before the cells are removed, so that the position can be restored once the new
    // selected cell has the focus.
    const fpVector2 scroll = m_scrollArea->GetScrollPosition();
    for (const auto& cell : m_cells) {
        m_scrollArea->RemoveChild(cell);
    }
    m_cells.clear();
    // Forgetting the old cell makes SyncFocus at the end treat the focus as new and set the bar
    // and cursor again.
    m_focusedCell.reset();

    const auto& entries = m_itemList.GetEntries();
    const int32_t n = static_cast<int32_t>(entries.size());
    const fpRect& area = m_scrollArea->GetAbsoluteRect();
    float x0 = (area.w - static_cast<float>(m_columns) * m_cellSize.x) / 2.0f;
    float y0 = 0.0f;
    // Modes 1 and 2 centre the columns really used: in an area 1000 wide with four columns of 200,
    // two entries start at 300 instead of 100. Mode 1 also centres the rows vertically.
    if ((m_centerMode == 1 || m_centerMode == 2) && n > 0) {
        x0 = (area.w - static_cast<float>(std::min(m_columns, n)) * m_cellSize.x) / 2.0f;
        if (m_centerMode == 1) {
            // A full last row still counts one more row.
            const int32_t rows = std::min(n / m_columns + 1, static_cast<int32_t>(area.h / m_cellSize.y));
            y0 = (area.h - static_cast<float>(rows) * m_cellSize.y) / 2.0f;
        }
    }
    const int32_t capacity = m_itemList.GetCapacity();
    // With a capacity the grid shows the free places too: 7 entries and a capacity of 20 give 20
    // cells, 13 of them empty. Entries beyond the capacity still get cells, so they can be sold.
    const int32_t cellCount = capacity < 1 ? n : std::max(capacity, n);

    if ((m_flags & InventoryCheckCapacity) != 0 && m_indicatorBar != nullptr) {
        const int32_t over = std::max(n - capacity, 0);
        const bool overloaded = capacity > 0 && over > 0;
        m_indicatorBar->SetEntryHighlighted(EntrySell, overloaded);
        if (overloaded) {
            // Picked up by the next Update, which deals with the tutorial popup. Until enough
            // entries are gone, the cancel entry stays out of the bar.
            m_overloaded = true;
            m_indicatorBar->SetEntryExcluded(EntryCancel, true);
            SetStatusText(over == 1 ? LocalizationHandler::GetTextOrKey("inventory_overload_1")
                                    : (LocalizedFormat(InternString("inventory_overload_n")) % over).Str());
            m_continueMode = false;
        } else {
            // Nothing is over the limit, so the accept entry now closes the menu instead of
            // choosing and the other three entries go. m_continueMode keeps ApplyBarStates from
            // disabling it on an empty cell.
            SetStatusText(std::string());
            IndicatorBarEntry next(
                "menu_accept", "continue", [this] { Close(); }, 0);
            next.highlighted = true;
            m_indicatorBar->ReplaceEntry(EntryChoose, next);
            m_indicatorBar->SetEntryExcluded(EntryChoose, false);
            for (const size_t entry : {EntryCancel, EntrySell, EntryInfo}) {
                m_indicatorBar->SetEntryExcluded(entry, true);
            }
            m_continueMode = true;
        }
    }

    const std::shared_ptr<SpriteManager> sprites = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet);
    const bool delayedPress = GetDefaultMenuDefinition().m_lateScrollButtonsActive;
    for (int32_t i = 0; i < cellCount; ++i) {
        // Places past the end of the list get the id -1, which marks an empty cell throughout the
        // menu.
        const int32_t id = i < n ? entries[static_cast<size_t>(i)].m_id : -1;
        if (id == 0) {
            continue;
        }
        const InventoryItemState* state = FindState(id);
        if (state != nullptr && state->hidden) {
            continue;
        }
        const int32_t style = state != nullptr && state->cellStyle != InventoryItemState::kMenuDefaultStyle
                                  ? state->cellStyle
                                  : m_cellStyle;
        const fpVector2 at(area.x + static_cast<float>(i % m_columns) * m_cellSize.x + x0,
                           area.y + static_cast<float>(i / m_columns) * m_cellSize.y + y0);
        auto cell =
            std::make_shared<LoadoutButton>(GetComponents(), m_scrollArea, style, sprites.get(), at, m_factory.get());
        cell->SetItemId(id);
        if (id != -1) {
            const std::string& name =
                state != nullptr && !state->displayName.empty() ? state->displayName : m_itemList.GetName(id);
            const int32_t usage = state != nullptr ? state->usage : 0;
            cell->SetContent(name, usage == InventoryItemState::kUsageCurrent, usage == InventoryItemState::kUsageInUse,
                             m_itemList.IsNew(id));
        }
        // The callback lives inside the cell, so it holds a plain pointer; a shared one would make
        // the cell keep itself alive.
        LoadoutButton* raw = cell.get();
        cell->m_clickCallback = [this, raw] { OnCellActivated(*raw); };
        // A refused cell still takes input, but OnCellActivated does not pass it to onChoose.
        if (state != nullptr && !state->errorKey.empty()) {
            cell->SetDisabled(true);
            cell->SetErrorText(state->errorKey);
            cell->m_inputWhileDisabled = true;
        }
        cell->m_delayedPress = delayedPress;
        m_scrollArea->AddChild(cell);
        m_cells.push_back(cell);
        // The test for -1 keeps empty cells from matching a selected id of -1. The scroll position
        // is set after the focus, so it has the last word.
        if (id != -1 && id == m_selectedId) {
            m_scrollArea->GetNavigator().SetFocus(cell.get());
            m_scrollArea->SetScrollPosition(scroll);
        }
    }
    // Entries with the id 0 were skipped above, so a selected id of 0 matches no cell and stands
    // for no selection.
    if (m_selectedId == 0) {
        m_scrollArea->GetNavigator().FocusFirst();
    }
    SyncFocus();
}

// Expects a column and row already moved by one step, possibly off the grid, and the direction of
// that step; dy is positive for up. Writes back the corrected place and returns its index. Without
// cells it returns -1 and leaves both untouched.
int32_t InventoryMenu::MoveCursor(int32_t cellCount, int32_t columns, int32_t& column, int32_t& row, int32_t dx,
                                  int32_t dy)
{
    const int32_t n = cellCount;
    const int32_t a = std::max(columns, 1);
    if (n <= 0) {
        // No cells, no cursor.
        return -1;
    }
    // Rounded up so that a partly filled last row counts: 7 cells in 3 columns make (7 + 2) / 3 =
    // 3 rows.
    const int32_t rows = (n + a - 1) / a;
    const int32_t last = rows - 1;
    int32_t c = column;
    int32_t r = row;
    // Leaving a row sideways continues in the neighbouring one, as in reading. This runs before
    // the row check because it can itself push the row off the grid.
    if (c < 0) {
        c = a - 1;
        --r;
    } else if (c >= a) {
        c = 0;
        ++r;
    }
    if (r < 0) {
        r = last;
    } else if (r >= rows) {
        r = 0;
    }
    // With 7 cells in 3 columns, right from cell 6 lands at index 7 and goes to cell 0. Left from
    // cell 0 wraps to index 8 and goes to cell 6. Down from cell 4 also meets index 7 and goes to
    // cell 1, the top of its column.
    if (c + a * r >= n) {
        // A gap after the last cell.
        if (dx > 0) {
            r = 0;
            c = 0;
        } else if (dx < 0) {
            r = last;
            // The remainder is at least 1 here, since a full last row has no gap.
            c = n % a - 1;
        }
        if (dy < 0) {
            r = 0;
        } else if (dy > 0) {
            // Up from cell 1 wraps into the gap below cell 4 and steps back one row, to cell 4.
            if (r > 0) {
                --r;
            } else {
                r = last;
                c = n % a - 1;
            }
        }
    }
    c = std::clamp(c, 0, std::min(n, a) - 1);
    r = std::clamp(r, 0, std::max(last, 0));
    column = c;
    row = r;
    return c + a * r;
}

void InventoryMenu::ApplyBarStates(const LoadoutButton& cell)
{
    if (m_indicatorBar == nullptr) {
        return;
    }
    const bool empty = cell.GetItemId() == -1;
    // In continue mode the accept entry closes the menu, so it has to stay usable whatever cell is
    // focused.
    if (!m_continueMode) {
        m_indicatorBar->SetEntryDisabled(EntryChoose, empty || cell.IsDisabled());
    }
    m_indicatorBar->SetEntryDisabled(EntrySell, empty);
}

void InventoryMenu::FocusIndex(int32_t index)
{
    // Also catches the -1 that MoveCursor returns for a grid without cells.
    if (index < 0 || index >= static_cast<int32_t>(m_cells.size()) || m_scrollArea == nullptr) {
        return;
    }
    const std::shared_ptr<LoadoutButton>& cell = m_cells[static_cast<size_t>(index)];
    m_scrollArea->GetNavigator().SetFocus(cell.get());
    m_scrollArea->ClearManualScroll();
    // Recorded here so that the next SyncFocus sees no change and leaves the cursor as MoveCursor
    // set it.
    m_focusedCell = cell;
    ApplyBarStates(*cell);
}

void InventoryMenu::SyncFocus()
{
    LoadoutButton* focused = GetFocusedCell();
    // Nothing to do while the focus is the one already known, which keeps the search below to real
    // changes.
    if (focused == nullptr || focused == m_focusedCell.get()) {
        return;
    }
    const auto found =
        std::find_if(m_cells.begin(), m_cells.end(), [focused](const auto& cell) { return cell.get() == focused; });
    if (found == m_cells.end()) {
        return;
    }
    m_focusedCell = *found;
    ApplyBarStates(*focused);
    // The next direction key then starts from the cell that has the focus now, not from where the
    // keys last left the cursor.
    CellOf(static_cast<int32_t>(found - m_cells.begin()), m_cursorColumn, m_cursorRow);
}

bool InventoryMenu::HandleInput(UserInput& input)
{
    // Input is reported as handled while the menu closes, so it triggers nothing more here.
    if (IsClosing() || IsClosed()) {
        return true;
    }
    // The info screen is asked first; what it handles reaches neither the cancel check nor the
    // grid.
    if (m_infoScreen->HandleInput(input)) {
        return true;
    }
    if (IsMenuCancelPressed(input)) {
        PlayMenuCancelSound(GetComponents());
        // With the capacity check on, cancel is refused while too much is held. The sound plays
        // and the input counts as handled either way.
        if (!((m_flags & InventoryCheckCapacity) != 0 && IsOverCapacity())) {
            Close();
        }
        return true;
    }
    // Has to come before the cursor is moved, or the step would start from an outdated cell.
    SyncFocus();
    const bool left = IsMenuLeft(input);
    const bool right = IsMenuRight(input);
    const bool up = IsMenuUp(input);
    const bool down = IsMenuDown(input);
    if (!left && !right && !up && !down) {
        return Menu::HandleInput(input);
    }
    ConsumeMenuActions(input);
    int32_t dx = 0;
    int32_t dy = 0;
    // Opposite directions pressed together cancel out and leave the cursor where it is.
    if (left != right) {
        dx = right ? 1 : -1;
        m_cursorColumn += dx;
    }
    if (up != down) {
        // The two signs differ on purpose: rows count downward, while MoveCursor takes a positive
        // dy as up.
        dy = up ? 1 : -1;
        m_cursorRow += up ? -1 : 1;
    }
    FocusIndex(MoveCursor(static_cast<int32_t>(m_cells.size()), m_columns, m_cursorColumn, m_cursorRow, dx, dy));
    return true;
}

void InventoryMenu::OnCellActivated(LoadoutButton& cell)
{
    // Only the focused cell can choose, and a disabled one is refused. An empty cell is not
    // filtered here, so the handler can receive the id -1.
    if (&cell == GetFocusedCell() && onChoose && !cell.IsDisabled()) {
        onChoose(cell.GetItemId());
    }
}

void InventoryMenu::ChooseFocused()
{
    // Goes through OnCellActivated, so the bar entry follows the same conditions as a click.
    if (LoadoutButton* cell = GetFocusedCell()) {
        OnCellActivated(*cell);
    }
}

void InventoryMenu::OpenDetail()
{
    m_infoScreen->OpenDetail();
}

void InventoryMenu::Update(const FrameTime& frameTime)
{
    if (!IsClosed() && !IsClosing()) {
        if (LoadoutButton* cell = GetFocusedCell()) {
            const int32_t id = cell->GetItemId();
            cell->ClearNew();
            // Seen here, so new in no menu.
            Inventory& inventory = m_context->GetCampaign().GetInventory();
            for (ItemList* list : {&inventory.GetItemList(), &inventory.GetHatList(), &inventory.GetCrewList()}) {
                list->MarkSeen(id);
            }
            // Called on every update, not just when the focus changes, so its work has to be cheap
            // for an unchanged id. It comes before the info screen's own update.
            OnFocusChanged(id);
        }
        m_infoScreen->Update(frameTime);
        // Cleared after one pass, whether or not the popup was due; another Refresh that finds too
        // many entries sets it again.
        if (m_overloaded) {
            if (m_context->ShouldShowTutorialPopup(kOverloadPopup)) {
                m_context->TakeTutorialPopup(kOverloadPopup);
            }
            m_overloaded = false;
        }
    }
    Menu::Update(frameTime);
}

void InventoryMenu::Render(RenderContext& context)
{
    // An open detail view is drawn alone; otherwise the info screen goes on top of the menu.
    if (m_infoScreen->IsDetailOpen()) {
        m_infoScreen->Render(context);
        return;
    }
    Menu::Render(context);
    m_infoScreen->Render(context);
}

} // namespace zov
