#pragma once

#include "Menu.h"

#include <memory>

namespace zov {

class BasicPopup;
class PopupMenuMessage;

// The popup layer: shows the popups of the program-wide queue one at a time,
// oldest (the back entry) first, each as a card with its button strip, and
// takes all input while a card is up. A closed popup leaves the queue once
// its hold time has run out; its card then plays its outro (or goes at once
// with the popup's removeInstantly) and the next popup's card comes at the
// following update. Main thread.
//
// Without the popup art (no asset handler, or no "Menus/popups"), a popup
// still becomes current and takes all input; accept or cancel answer 0.
class PopupMenu : public Menu
{
public:
    explicit PopupMenu(MenuComponents* components);
    ~PopupMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The queued popup being shown; null between popups (also while the last
    // card plays its outro).
    const std::shared_ptr<BasicPopup>& GetShown() const { return m_currentPopup; }
    // A card is up or a popup is current: what lies behind gets no input and is darkened.
    bool IsShowing() const { return m_card != nullptr || m_currentPopup != nullptr; }
    const std::shared_ptr<PopupMenuMessage>& GetCard() const { return m_card; }
    // The entry of the shown popup's buttons that has the focus; -1 without one.
    int GetFocusedButton() const;

private:
    bool CanMakeCards() const;

    std::shared_ptr<BasicPopup> m_currentPopup;
    std::shared_ptr<PopupMenuMessage> m_card;
};

} // namespace zov
