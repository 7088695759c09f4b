#pragma once

#include "MenuItem.h"

#include <array>
#include <cstdint>
#include <memory>

namespace zov {

class FocusNavigator;
class HandledRigidCharacterFactory;
class LoadoutButton;
class SpriteManager;

// One place of the mission in the loadout menu ("loadout_row"): the crew member
// standing there and five slot buttons in column order: crew, weapon, utility 1,
// utility 2, hat. The row's own navigator moves between its buttons; the row shows
// the "active" frames while selected and "idle" otherwise.
//
// The factory is lent by the menu and must outlive the row. Main thread only.
class LoadoutRow : public MenuItem
{
public:
    static constexpr size_t kColumnCount = 5;
    static constexpr const char* kSpriteName = "loadout_row";

    // Built from "loadout_row" of sprites at position (its top-left corner).
    LoadoutRow(MenuComponents* components, MenuItem* parent, const fpVector2& position, SpriteManager* sprites,
               HandledRigidCharacterFactory* factory);
    ~LoadoutRow() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;

    LoadoutButton& GetButton(size_t column) const { return *m_buttons[column]; }
    const std::array<std::shared_ptr<LoadoutButton>, kColumnCount>& GetButtons() const { return m_buttons; }
    FocusNavigator& GetNavigator() const { return *m_navigator; }

    // The crew id standing here; 0 an empty place.
    int32_t GetCrewId() const { return m_crewId; }
    void SetCrewId(int32_t crewId) { m_crewId = crewId; }
    bool HasCrew() const { return m_crewId > 0; }

    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }

private:
    std::array<std::shared_ptr<LoadoutButton>, kColumnCount> m_buttons;
    int32_t m_crewId = 0;
    bool m_selected = false;
    bool m_shownSelected = false;
    std::unique_ptr<FocusNavigator> m_navigator;
};

} // namespace zov
