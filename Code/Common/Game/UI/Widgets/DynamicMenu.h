#pragma once

#include "Menu.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

class CompoundButton;

// A menu whose column of big buttons is made at run time: subclasses add one
// CompoundButton per choice with AddButton, append the ones to stack to
// m_buttons, and the column is centred in the free space of the screen before
// every update and render. The free space is the art's "dynamic_bounds" marker,
// else the menu's rectangle minus its status bar ("statusbar_top") and its
// prompt bar ("indicatorbar_bot").
class DynamicMenu : public Menu
{
public:
    DynamicMenu(MenuComponents* components, const std::string& spriteSetPath, const std::string& spriteName);
    ~DynamicMenu() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Makes a "button_big" of the menu's own sprite set showing textKey, adds
    // it to the children and returns it; it is stacked only once appended to
    // m_buttons. Null when the set has no "button_big".
    std::shared_ptr<CompoundButton> AddButton(const std::string& textKey, std::function<void()> onClick);
    // Adds and stacks a button that runs *callback, which its owner may fill in after
    // construction; DisableUnwired then disables those left empty.
    void AddWiredButton(const std::string& textKey, const std::function<void()>* callback);
    // Disables the wired buttons whose callback is empty; call after setting them.
    void DisableUnwired();

    // Stacks m_buttons top to bottom, each one button height plus the spacing apart.
    virtual void LayoutButtons();

    std::vector<std::shared_ptr<CompoundButton>> m_buttons;
    int32_t m_buttonSpacing = 18;
    // Added to the y of every stacked button.
    float m_verticalOffset = 0.0f;

private:
    // The set the menu was built from, which also holds "button_big".
    std::string m_spriteSetPath;
    std::vector<std::pair<CompoundButton*, const std::function<void()>*>> m_wiredButtons;
};

} // namespace zov
