#pragma once

#include "ConnectionTag.h"
#include "MenuItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class Button;
class Label;
class SpriteManager;

// One row of the mission's objective list ("mission_objective_item"): the objective's
// text with its counter in "label_objective", and the "button_item" box that shows it
// done. Rows take no input. The text is written at once and again on every change of
// language. Main thread.
class MissionObjectiveItem : public MenuItem
{
public:
    // The row's sprite made from the set at the position (absolute, top left).
    MissionObjectiveItem(MenuComponents* components, MenuItem* parent, SpriteManager& sprites,
                         const fpVector2& position, std::string textKey, int32_t current, int32_t target);
    ~MissionObjectiveItem() override;

    bool HandleInput(UserInput& input) override;

    // Toggles the box and dims the text (0.4) while done.
    void SetCompleted(bool done);

    // The counter that follows an objective's text: " (c/t)" when the target is above 1,
    // " (c)" for a countdown (target 0) with something left, else nothing.
    static std::string CounterText(int32_t current, int32_t target);

    Label* GetLabel() const { return m_label; }
    Button* GetButton() const { return m_button; }

private:
    void RefreshText();

    std::vector<ConnectionTagPtr> m_connections;
    Label* m_label = nullptr;
    Button* m_button = nullptr;
    std::string m_textKey;
    int32_t m_current = 0;
    int32_t m_target = 0;
};

} // namespace zov
