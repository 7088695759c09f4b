#pragma once

#include "Menu.h"

#include <functional>
#include <memory>

namespace zov {

class BasicPopup;
class CompoundButton;

// The button strip under a popup's card ("message_menu_sub" of "Menus/popups"):
// "compoundbutton_ok" for a one-button popup, "compoundbutton_yes" and
// "compoundbutton_no" for a two-button one, the others hidden. Yes reports 1
// (the first-named reply), no and ok report 0. While the popup's confirm delay
// runs, the confirming button is disabled (still focusable) and shows its
// caption followed by the whole seconds left in parentheses.
class PopupMenuMessageSub : public Menu
{
public:
    PopupMenuMessageSub(MenuComponents* components, std::shared_ptr<BasicPopup> popup);
    ~PopupMenuMessageSub() override;

    void Update(const FrameTime& frameTime) override;

    // The reported index of the focused button; -1 when none has the focus.
    int GetFocusedAnswer();

    // Called with the reported index of a clicked button; may be empty.
    std::function<void(int)> m_onChoose;

private:
    CompoundButton* GetConfirmButton() const;
    // The key of a button of the popup, or "" when the index is not one.
    std::string ButtonKey(int index) const;

    std::shared_ptr<BasicPopup> m_popup;
    CompoundButton* m_okButton = nullptr;
    CompoundButton* m_yesButton = nullptr;
    CompoundButton* m_noButton = nullptr;
    float m_confirmDelay = -1.0f;
};

} // namespace zov
