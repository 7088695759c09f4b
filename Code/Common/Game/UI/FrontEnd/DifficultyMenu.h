#pragma once

#include "Menu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class DifficultyDefinition;
class DifficultyMenuSub;
class IndicatorBar;
class ProfileScrollArea;

// The choice of a campaign's difficulty ("menu_difficulty" of "Menus/main_menus"):
// one slot per visible difficulty, in table order, in "profilescrollarea_difficulties",
// and the description panel of the focused one beside it. Selecting hands the focused
// slot's difficulty name to m_onSelect; the menu stays open, its owner closes or
// replaces it. With showCancel the prompt bar and the cancel key lead to m_onBack.
// The front end opens it for a new campaign, the in-game interface for a new game plus.
// Main thread.
class DifficultyMenu : public Menu
{
public:
    // Focuses the slot named currentName, the first one when none is. The last argument is unused.
    DifficultyMenu(MenuComponents* components, bool showCancel, const std::string& currentName, int unused);
    ~DifficultyMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Names of the visible difficulties, in slot order.
    const std::vector<std::string>& GetDifficulties() const { return m_difficultyNames; }
    // The focused slot; -1 without one.
    int GetSelected() const;
    ProfileScrollArea* GetScrollArea() const { return m_scrollArea; }
    DifficultyMenuSub& GetSub() const { return *m_sub; }
    // The slot whose description shows; -1 before the first update.
    int GetShownIndex() const { return m_shownIndex; }

    void Select();
    void Back();
    void OnSlotPressed(int slotIndex);

    std::function<void(const std::string&)> m_onSelect;
    std::function<void()> m_onBack;

private:
    void AddSlot(const DifficultyDefinition& definition, int slotIndex, std::function<void()> onClick);

    ProfileScrollArea* m_scrollArea = nullptr;
    std::shared_ptr<DifficultyMenuSub> m_sub;
    bool m_showCancel;
    std::vector<std::string> m_difficultyNames;
    int m_shownIndex = -1;
};

} // namespace zov
