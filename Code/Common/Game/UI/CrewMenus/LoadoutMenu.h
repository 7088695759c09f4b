#pragma once

#include "Menu.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class ActorDefinition;
class BasicPopup;
class GameContext;
class HandledRigidCharacterFactory;
class IndicatorBar;
class InfoScreen;
class InventoryMenu;
class LoadoutRow;
class ScrollArea;
struct Loadout;

// The choice of the crew that goes on a mission and of what each member carries
// ("loadout" of "Menus/game_menus"): one row per place, five slots a row (crew,
// weapon, utility 1, utility 2, hat). Choosing a selected slot again opens the
// inventory in the matching mode; a choice is written into the campaign's loadouts at
// once. The mission crew and preference lists are written when the menu closes or an
// inventory opens. Confirming asks a popup that warns about empty places and free
// gear; the menu then closes and runs m_onConfirm, any other close runs m_onCancel.
//
// The context and its campaign must outlive the menu; the menu lends its info screen
// and character factory to the inventory it opens and holds that menu. Main thread.
class LoadoutMenu : public Menu
{
public:
    enum Column : int32_t
    {
        ColumnCrew = 0,
        ColumnWeapon = 1,
        ColumnUtility1 = 2,
        ColumnUtility2 = 3,
        ColumnHat = 4,
    };
    static constexpr int32_t kColumnCount = 5;
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kSpriteName = "loadout";
    // The confirm button waits this long when the campaign cannot fill every place.
    static constexpr float kShortCrewConfirmDelay = 2.0f;
    static constexpr float kMaxLabelPadding = 35.0f;

    // rowCount: the mission's places, at least 1.
    LoadoutMenu(MenuComponents* components, GameContext* context, int32_t rowCount);
    ~LoadoutMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void OnClosed() override;

    // A click or accept on a slot: the first selects it, the second opens its inventory.
    void SelectSlot(int32_t row, int32_t column);
    // What the inventory chose for that slot (-1: an empty cell, stored as nothing).
    void ApplyInventoryChoice(int32_t row, int32_t column, int32_t id);
    // Empties the selected slot.
    void RemoveFromSlot();
    // Asks the confirmation popup.
    void Confirm();
    // Backs out: the lists are still saved and the crew re-equipped.
    void Cancel();
    void OnPopupAnswer(int answer);
    // Writes the rows into the mission crew list and in front of the preference list.
    void SaveSelection();
    void RefreshRows();
    void UpdateFocus();
    void RefreshInfo();

    const std::vector<std::shared_ptr<LoadoutRow>>& GetRows() const { return m_rows; }
    int32_t GetSelectedRow() const { return m_selectedRow; }
    int32_t GetSelectedColumn() const { return m_selectedColumn; }
    bool IsRemovable() const { return m_removable; }
    bool IsConfirmed() const { return m_confirmed; }
    const std::shared_ptr<InventoryMenu>& GetInventoryMenu() const { return m_inventoryMenu; }
    const std::shared_ptr<BasicPopup>& GetPopup() const { return m_popup; }
    const std::shared_ptr<InfoScreen>& GetInfoScreen() const { return m_infoScreen; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

    std::function<void()> m_onConfirm;
    std::function<void()> m_onCancel;

private:
    bool IsRow(int32_t row) const { return row >= 0 && row < static_cast<int32_t>(m_rows.size()); }
    bool AnyRowHasCrew() const;
    const std::string& CrewName(int32_t crewId) const;
    // The member's effective definition (perks, utilities, difficulty); null when none.
    std::shared_ptr<ActorDefinition> EffectiveDefinition(const std::string& crewName) const;
    bool HasNewItemFor(const ActorDefinition& member, bool weapons) const;
    bool HasFreeUsableWeapon(const ActorDefinition& member) const;
    bool HasFreeUtility() const;
    std::string BuildWarning() const;
    void UpdateIndicatorBar();
    void CloseInventory();
    // Sets the actor rules' re-equip request; nothing without a mission.
    void RequestCrewEquipment() const;

    GameContext* m_context;
    std::unique_ptr<HandledRigidCharacterFactory> m_factory;
    std::shared_ptr<InfoScreen> m_infoScreen;
    std::shared_ptr<InventoryMenu> m_inventoryMenu;
    ScrollArea* m_scrollArea = nullptr;
    std::vector<std::shared_ptr<LoadoutRow>> m_rows;
    int32_t m_selectedRow = 0;
    int32_t m_selectedColumn = 0;
    bool m_removable = false;
    bool m_confirmed = false;
    IndicatorBar* m_indicatorBar = nullptr;
    std::shared_ptr<BasicPopup> m_popup;
    EventConnections m_popupConnections;
};

} // namespace zov
