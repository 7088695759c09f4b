#pragma once

#include "ConnectionTag.h"
#include "Menu.h"

#include <bitset>
#include <functional>
#include <vector>

namespace zov {

class IndicatorBar;
class ProfileScrollArea;
class SaveSlotInfo;
class SystemComponents;

// The front end's choice of save slot ("menu_profile" of "Menus/main_menus"): one
// ProfileSlot per slot in the list "profilescrollarea_profiles" showing its number,
// play time and difficulty, or that it is empty or damaged. Selecting the focused
// slot makes it the current profile and calls m_onSelect; the owner loads it or
// starts a new campaign. A used slot can be erased after a yes/no popup; the erase
// happens at the next update. A fresh slot (no campaign started) counts as empty.
// The components must outlive the menu. Main thread.
class ProfileMenu : public Menu
{
public:
    ProfileMenu(MenuComponents* components, SystemComponents* systemComponents);
    ~ProfileMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Only the focused slot is selected: a click elsewhere just moves the focus there.
    void SelectSlot(int index);
    void SelectFocused();
    void Back();
    void ConfirmErase();
    // 1 ("yes") marks the focused slot for erasing; anything else keeps it.
    void OnEraseAnswer(int button);
    void EraseSlot(int index);
    void PositionScrollArea();

    ProfileScrollArea* GetScrollArea() const { return m_scrollArea; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    bool IsSlotUsed(int index) const { return m_usedSlots.test(static_cast<size_t>(index)); }

    std::function<void()> m_onSelect;
    std::function<void()> m_onBack;

    static constexpr int kSlotCount = 3;

private:
    void AddSlot(const SaveSlotInfo& slot, int index, int count, std::function<void()> onClick);
    void FillSlot(MenuItem& item, int index, const SaveSlotInfo& slot);

    std::vector<ConnectionTagPtr> m_popupConnections;
    SystemComponents* m_systemComponents;
    std::bitset<kSlotCount> m_usedSlots;
    IndicatorBar* m_indicatorBar = nullptr;
    ProfileScrollArea* m_scrollArea = nullptr;
    int m_pendingErase = -1;
};

} // namespace zov
