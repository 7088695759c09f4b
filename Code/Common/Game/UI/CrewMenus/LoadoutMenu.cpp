/*
 * Runs the crew and gear selection as a grid of rows and columns with one selected slot. Clicks,
 * the bar's entries and the direction actions change the selected slot, and UpdateFocus then
 * carries it to the rows, the info screen and the indicator bar. Choosing the selected slot again
 * opens an inventory, which takes over input, updating and drawing until it is closed and dropped.
 * Closing the menu ends in OnClosed, where m_confirmed picks the callback to run.
 */
#include "LoadoutMenu.h"

#include "ActorDefinition.h"
#include "ActorOverrides.h"
#include "ActorSimulator.h"
#include "AssetHandler.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HandledRigidCharacterFactory.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "InventoryMenu.h"
#include "LoadoutButton.h"
#include "LoadoutRow.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "Persistent.h"
#include "ScrollArea.h"
#include "Simulator.h"
#include "SpriteManager.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {
namespace {

// Room above the first row.
constexpr float kFirstRowOffset = 10.0f;

// Positions of the entries in the bar, used as indices when entries are disabled or highlighted.
// They have to match the order passed to SetEntries in the constructor.
enum BarEntry : size_t
{
    EntryCancel = 0,
    EntrySet = 1,
    EntryRemove = 2,
    EntryDone = 3,
};

} // namespace

// The components, their asset handler and the context are dereferenced without a test, so none of
// them may be null.
LoadoutMenu::LoadoutMenu(MenuComponents* components, GameContext* context, int32_t rowCount)
    : Menu(components, kSpriteSet, kSpriteName)
    , m_context(context)
    , m_factory(std::make_unique<HandledRigidCharacterFactory>(*components->m_assetHandler, kItemCharacterParticles))
    , m_infoScreen(std::make_shared<InfoScreen>(components, context))
{
    rowCount = std::max(rowCount, 1);
    const std::shared_ptr<SpriteManager> sprites = components->m_assetHandler->GetSpriteSet(kSpriteSet);
    m_scrollArea = FindChild<ScrollArea>("scrollarea_loadout");
    if (m_scrollArea != nullptr) {
        m_scrollArea->m_pointerScrollingOff = true;
        FocusNavigator& navigator = m_scrollArea->GetNavigator();
        navigator.SetFlags(navigator.GetFlags() & ~uint32_t{7});
        const std::vector<std::string>& mission = m_context->GetCampaign().GetMissionCrew();
        const ItemList& crew = m_context->GetCampaign().GetInventory().GetCrewList();
        const fpRect& area = m_scrollArea->GetAbsoluteRect();
        for (int32_t i = 0; i < rowCount; ++i) {
            auto row =
                std::make_shared<LoadoutRow>(components, m_scrollArea, fpVector2(), sprites.get(), m_factory.get());
            const fpRect& own = row->GetAbsoluteRect();
            // Rows are stacked by their own height below the offset. With the area at y 50 and
            // rows 120 high, row 0 lies at 60 and row 2 at 50 + 10 + 240 = 300.
            row->SetPosition(fpRect(area.x, area.y + kFirstRowOffset + static_cast<float>(i) * own.h, own.w, own.h));
            m_scrollArea->AddChild(row);
            // The mission crew is stored by name and the rows work with inventory ids, so each
            // name is looked up. Rows past the end of the list get no crew member here.
            if (static_cast<size_t>(i) < mission.size()) {
                row->SetCrewId(crew.FindId(mission[static_cast<size_t>(i)]));
            }
            for (int32_t column = 0; column < kColumnCount; ++column) {
                // Row and column are captured by value, so each button keeps reporting its own
                // slot after the loops have moved on.
                row->GetButton(static_cast<size_t>(column)).m_clickCallback = [this, i, column] {
                    SelectSlot(i, column);
                };
            }
            m_rows.push_back(std::move(row));
        }
        RefreshRows();
        navigator.FocusFirst();
        Focus(m_scrollArea);
    }

    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Cancel(); });
        // Cancel plays the sound.
        cancel.pressSound = std::string();
        // The order here defines the BarEntry indices. The set entry passes the slot selected at
        // the moment of the press, so SelectSlot sees no change and goes on to open the inventory.
        m_indicatorBar->SetEntries(
            cancel,
            IndicatorBarEntry(
                "menu_accept", "loadout_set", [this] { SelectSlot(m_selectedRow, m_selectedColumn); }, 0),
            IndicatorBarEntry(
                "menu_sell", "inventory_remove", [this] { RemoveFromSlot(); }, 0),
            IndicatorBarEntry(
                "menu_info", "loadout_done", [this] { Confirm(); }, 0));
        // A padding of 0 or less leaves the bar's own value in place; a larger one is capped, so
        // 50 becomes 35 and 20 stays 20.
        const float padding = GetDefaultMenuDefinition().m_indicatorBarDynamicButtonsPadding;
        if (padding > 0.0f) {
            m_indicatorBar->SetLabelPadding(std::min(padding, kMaxLabelPadding));
        }
    }
    // Comes after the bar has been found and filled, because it ends by setting the state of the
    // bar's entries.
    UpdateFocus();
}

LoadoutMenu::~LoadoutMenu()
{
    // The open popup must not answer into a destroyed menu.
    m_popupConnections.clear();
}

const std::string& LoadoutMenu::CrewName(int32_t crewId) const
{
    return m_context->GetCampaign().GetInventory().GetCrewList().GetName(crewId);
}

// An empty name gives null. The modifier sources have to be collected for the call but are dropped
// here; only the resulting definition matters.
std::shared_ptr<ActorDefinition> LoadoutMenu::EffectiveDefinition(const std::string& crewName) const
{
    if (crewName.empty()) {
        return nullptr;
    }
    const Persistent& campaign = m_context->GetCampaign();
    std::vector<ModifierSource> sources;
    return MakeActorDefinitionWithOverrides(crewName, campaign.GetInventory(), campaign.GetDifficultyName(),
                                            campaign.GetCrewRoster(), sources, nullptr, false, true);
}

bool LoadoutMenu::AnyRowHasCrew() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->HasCrew(); });
}

void LoadoutMenu::RequestCrewEquipment() const
{
    const GameUIComponents* game = GameUIComponents::Of(GetComponents());
    if (game != nullptr && game->m_simulator != nullptr) {
        game->m_simulator->GetActorSimulator().RequestCrewEquipment();
    }
}

void LoadoutMenu::CloseInventory()
{
    // Only starts the closing. The menu object stays until Update finds it closed and releases it.
    if (m_inventoryMenu != nullptr && !m_inventoryMenu->IsClosing()) {
        m_inventoryMenu->Close();
    }
}

void LoadoutMenu::SelectSlot(int32_t row, int32_t column)
{
    // Any inventory still held is dropped first, even when the call then only moves the selection.
    m_inventoryMenu.reset();
    // With slot (0, 0) selected, a first call for (1, 2) only moves the selection there, and a
    // second call for (1, 2) gets past this block. A slot outside the grid is ignored and the
    // selection stays.
    if (row != m_selectedRow || column != m_selectedColumn) {
        if (IsRow(row) && column >= 0 && column < kColumnCount) {
            m_selectedRow = row;
            m_selectedColumn = column;
            UpdateFocus();
        }
        return;
    }
    if (!IsRow(row) || column < 0 || column >= kColumnCount) {
        return;
    }
    const LoadoutRow& selected = *m_rows[static_cast<size_t>(row)];
    // Gear belongs to a crew member, so in an empty row only the crew column opens an inventory.
    if (column != ColumnCrew && !selected.HasCrew()) {
        return;
    }
    // Saved before the inventory opens, so the campaign's lists agree with the rows while it is in
    // use.
    SaveSelection();
    // The column number is cast straight to the mode, so the values of Column and InventoryMode
    // have to stay in step.
    m_inventoryMenu = OpenInventoryMenu(GetComponents(), m_context, m_infoScreen, static_cast<InventoryMode>(column),
                                        InventoryAccessEquip, selected.GetCrewId());
    m_inventoryMenu->SetOnClose([this] {
        UpdateFocus();
        RefreshRows();
    });
    // The slot is captured by value, so the choice goes to the slot the inventory was opened for,
    // whatever is selected by then.
    m_inventoryMenu->onChoose = [this, row, column](int32_t id) { ApplyInventoryChoice(row, column, id); };
}

void LoadoutMenu::Cancel()
{
    PlayMenuCancelSound(GetComponents());
    // Decides the callback in OnClosed, so it has to be cleared before Close.
    m_confirmed = false;
    SaveSelection();
    RequestCrewEquipment();
    Close();
}

bool LoadoutMenu::HandleInput(UserInput& input)
{
    if (IsClosing() || IsClosed()) {
        return true;
    }
    // Input is offered in a fixed order: the info screen, an open inventory, the cancel action,
    // the directions, and last the base menu.
    if (m_infoScreen->HandleInput(input)) {
        return true;
    }
    // An open inventory blocks everything below it, whether or not it used the input.
    if (m_inventoryMenu != nullptr) {
        m_inventoryMenu->HandleInput(input);
        return true;
    }
    if (IsMenuCancelPressed(input)) {
        Cancel();
        return true;
    }
    // Opposite directions pressed together cancel out to 0 and leave the input to the base menu.
    const int32_t dx = (IsMenuRight(input) ? 1 : 0) - (IsMenuLeft(input) ? 1 : 0);
    const int32_t dy = (IsMenuDown(input) ? 1 : 0) - (IsMenuUp(input) ? 1 : 0);
    if (dx == 0 && dy == 0) {
        return Menu::HandleInput(input);
    }
    ConsumeMenuActions(input);
    int32_t column = m_selectedColumn + dx;
    int32_t row = m_selectedRow + dy;
    const int32_t rows = static_cast<int32_t>(m_rows.size());
    // Both axes wrap around. From column 4 a step right gives 5 and lands on 0; from column 0 a
    // step left gives -1 and lands on 4.
    column = column < 0 ? kColumnCount - 1 : (column >= kColumnCount ? 0 : column);
    row = row < 0 ? rows - 1 : (row >= rows ? 0 : row);
    m_selectedColumn = column;
    // Without rows a step up wraps to -1, and the limit keeps the index at 0; IsRow still rejects
    // it when the info is refreshed.
    m_selectedRow = std::max(row, 0);
    UpdateFocus();
    return true;
}

void LoadoutMenu::Update(const FrameTime& frameTime)
{
    if (m_inventoryMenu != nullptr) {
        m_inventoryMenu->Update(frameTime);
        // Tested again because the inventory holds callbacks into this menu, which can change the
        // pointer during the update.
        if (m_inventoryMenu != nullptr && m_inventoryMenu->IsClosed()) {
            m_inventoryMenu.reset();
        }
        return;
    }
    m_infoScreen->Update(frameTime);
    Menu::Update(frameTime);
}

void LoadoutMenu::Render(RenderContext& context)
{
    UpdateScreenRect();
    // An open detail view replaces the whole picture, even over an inventory. Otherwise an
    // inventory is drawn alone, and without one the info screen goes on top of the menu.
    if (m_infoScreen->IsDetailOpen()) {
        m_infoScreen->Render(context);
        return;
    }
    if (m_inventoryMenu != nullptr) {
        m_inventoryMenu->Render(context);
        return;
    }
    Menu::Render(context);
    m_infoScreen->Render(context);
}

void LoadoutMenu::OnClosed()
{
    // Works on a copy, so the callback may replace or clear the member it came from while it runs.
    std::function<void()> callback = m_confirmed ? m_onConfirm : m_onCancel;
    if (callback) {
        callback();
    }
    Menu::OnClosed();
}

void LoadoutMenu::UpdateFocus()
{
    if (m_scrollArea != nullptr) {
        Focus(m_scrollArea);
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        LoadoutRow& row = *m_rows[i];
        const bool selected = static_cast<int32_t>(i) == m_selectedRow;
        // Every row is visited, so the one selected before loses its mark and its button focus and
        // just one slot stays focused.
        row.SetSelected(selected);
        if (selected) {
            if (m_scrollArea != nullptr) {
                m_scrollArea->GetNavigator().SetFocus(&row);
            }
            row.GetNavigator().SetFocus(&row.GetButton(static_cast<size_t>(m_selectedColumn)));
        } else {
            row.GetNavigator().ClearFocus();
        }
    }
    RefreshInfo();
}

void LoadoutMenu::UpdateIndicatorBar()
{
    if (m_indicatorBar == nullptr) {
        return;
    }
    // Removing depends on the selected slot and finishing on the whole crew: one filled row is
    // enough to enable and highlight the done entry. m_removable has to be up to date before the
    // call.
    const bool anyCrew = AnyRowHasCrew();
    m_indicatorBar->SetEntryDisabled(EntryRemove, !m_removable);
    m_indicatorBar->SetEntryDisabled(EntryDone, !anyCrew);
    m_indicatorBar->SetEntryHighlighted(EntryDone, anyCrew);
}

void LoadoutMenu::RefreshInfo()
{
    // Starts as false and is set only where the slot holds something that can be taken out. Each
    // way out of the method updates the bar, so its remove entry follows the result.
    m_removable = false;
    if (!IsRow(m_selectedRow)) {
        m_infoScreen->SetItem(std::string(), std::string(), false);
        UpdateIndicatorBar();
        return;
    }
    const LoadoutRow& row = *m_rows[static_cast<size_t>(m_selectedRow)];
    // Without a crew member the placeholder character is shown whichever column is selected.
    if (!row.HasCrew()) {
        m_infoScreen->ShowPlaceholderCharacter();
        UpdateIndicatorBar();
        return;
    }
    Inventory& inventory = m_context->GetCampaign().GetInventory();
    const std::string& crewName = CrewName(row.GetCrewId());
    // A member without a loadout gives null; the columns below then use id 0 and treat an empty
    // name as an empty slot.
    const Loadout* loadout = inventory.FindLoadout(crewName);
    const ItemList& items = inventory.GetItemList();
    switch (m_selectedColumn) {
    case ColumnCrew:
        m_infoScreen->SetItem(crewName, std::string(), false);
        m_removable = true;
        break;
    case ColumnWeapon: {
        const int32_t id = loadout != nullptr ? loadout->m_weaponId : 0;
        std::string weapon = items.GetName(id);
        // An empty weapon slot shows the weapon from the member's base definition. It was not put
        // there by a choice, so it cannot be removed and the flag stays false.
        if (weapon.empty()) {
            if (const ActorDefinition* base = ActorDefinition::GetTable().Find(crewName)) {
                weapon = base->m_weapon.c_str();
            }
        } else {
            m_removable = true;
        }
        m_infoScreen->SetItem(weapon, std::string(), false);
        m_infoScreen->SetPersonaIcon(crewName);
        break;
    }
    case ColumnUtility1:
    case ColumnUtility2: {
        const int32_t id = loadout == nullptr                   ? 0
                           : m_selectedColumn == ColumnUtility1 ? loadout->m_utilityId1
                                                                : loadout->m_utilityId2;
        const std::string& utility = items.GetName(id);
        if (utility.empty()) {
            m_infoScreen->ShowPlaceholderUtility();
        } else {
            m_infoScreen->SetItem(utility, std::string(), false);
            m_removable = true;
        }
        m_infoScreen->SetPersonaIcon(crewName);
        break;
    }
    // Only the hat column is left here, since the selection is kept within 0 to 4. Hats have a
    // list of their own, so the id must not be looked up among the items.
    default: {
        const std::string& hat = inventory.GetHatList().GetName(loadout != nullptr ? loadout->m_hatId : 0);
        if (hat.empty()) {
            m_infoScreen->ShowPlaceholderHat();
        } else {
            m_infoScreen->SetItem(hat, std::string(), false);
            m_removable = true;
        }
        break;
    }
    }
    UpdateIndicatorBar();
}

} // namespace zov
