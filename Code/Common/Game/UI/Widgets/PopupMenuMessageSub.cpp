/*
 * Sets up the one or two answer buttons of a popup and counts down the delay before the confirming
 * one can be used. The constructor chooses visible buttons, captions, focus and answers from the
 * popup; a click then goes out through m_onChoose. Update rewrites the caption while the delay
 * runs and restores it, enabling the button, in the update where it ends.
 */
#include "PopupMenuMessageSub.h"

#include "BasicPopup.h"
#include "CompoundButton.h"
#include "FrameTime.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuMessage.h"

#include <cmath>

namespace zov {

PopupMenuMessageSub::PopupMenuMessageSub(MenuComponents* components, std::shared_ptr<BasicPopup> popup)
    : Menu(components, MenuMessage::kSpriteSet, "message_menu_sub"), m_popup(std::move(popup))
{
    m_okButton = FindChild<CompoundButton>("compoundbutton_ok");
    m_yesButton = FindChild<CompoundButton>("compoundbutton_yes");
    m_noButton = FindChild<CompoundButton>("compoundbutton_no");
    const size_t count = m_popup->buttons.size();
    struct Slot
    {
        CompoundButton* button;
        bool shown;
        int buttonIndex;
        int reports;
        bool focused;
    };
    // One button shows ok; two show yes and no; any other count hides all three. For two, yes
    // takes its caption from entry 1 and reports 1, and no uses 0 for both. The popup's
    // defaultIndex runs the other way: 0 focuses yes and 1 focuses no.
    const Slot slots[] = {
        {m_okButton, count == 1, 0, 0, true},
        {m_yesButton, count == 2, 1, 1, m_popup->defaultIndex == 0},
        {m_noButton, count == 2, 0, 0, m_popup->defaultIndex == 1},
    };
    for (const Slot& slot : slots) {
        if (slot.button == nullptr) {
            continue;
        }
        slot.button->SetHidden(!slot.shown);
        if (!slot.shown) {
            continue;
        }
        slot.button->SetText(ButtonKey(slot.buttonIndex).c_str());
        const int reports = slot.reports;
        // m_onChoose is read at the click, because the owner assigns it only after this
        // constructor has returned. The answer is captured by value, since the slot table is gone
        // by then.
        slot.button->m_clickCallback = [this, reports] {
            if (m_onChoose) {
                m_onChoose(reports);
            }
        };
        if (slot.focused) {
            Focus(slot.button);
        }
    }
    if (m_noButton != nullptr && components != nullptr) {
        m_noButton->m_pressSound = components->m_cancelSound;
    }
    m_confirmDelay = m_popup->confirmDelay;
    if (m_confirmDelay > 0.0f) {
        if (CompoundButton* confirm = GetConfirmButton()) {
            // Disabled here and enabled again only by Update, so the strip must be updated for the
            // delay to end.
            confirm->SetDisabled(true);
            confirm->m_inputWhileDisabled = true;
        }
    }
}

PopupMenuMessageSub::~PopupMenuMessageSub() = default;

std::string PopupMenuMessageSub::ButtonKey(int index) const
{
    return index >= 0 && index < static_cast<int>(m_popup->buttons.size()) ? m_popup->buttons[index] : std::string();
}

CompoundButton* PopupMenuMessageSub::GetConfirmButton() const
{
    // Visibility tells the two layouts apart: a hidden yes button means the popup has a single ok.
    if (m_yesButton != nullptr && !m_yesButton->IsHidden()) {
        return m_yesButton;
    }
    return m_okButton;
}

int PopupMenuMessageSub::GetFocusedAnswer()
{
    const std::shared_ptr<MenuItem> focused = GetNavigator().GetFocused();
    if (!focused) {
        return -1;
    }
    if (focused.get() == m_yesButton) {
        return 1;
    }
    return focused.get() == m_noButton || focused.get() == m_okButton ? 0 : -1;
}

void PopupMenuMessageSub::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    if (m_confirmDelay <= 0.0f) {
        return;
    }
    // The step that takes the delay to zero or below still goes on to the branch that restores the
    // button; later updates return above.
    m_confirmDelay -= frameTime.m_step;
    CompoundButton* confirm = GetConfirmButton();
    if (confirm == nullptr) {
        return;
    }
    const std::string key = ButtonKey(confirm == m_yesButton ? 1 : 0);
    if (m_confirmDelay > 0.0f) {
        // Rounding up keeps the count from showing 0 while time remains: 2.5 seconds left shows 3,
        // and 0.2 shows 1.
        const int seconds = static_cast<int>(std::ceil(m_confirmDelay));
        const std::string caption = LocalizationHandler::GetTextOrKey(key.c_str()) + " (" + std::to_string(seconds) + ")";
        Label* target = confirm->GetInnerLabel() != nullptr ? confirm->GetInnerLabel() : confirm;
        // The caption is already localised and carries the counter, so it is set as literal text;
        // the branch below goes back to the key.
        target->SetLiteralText(caption);
    } else {
        Label* target = confirm->GetInnerLabel() != nullptr ? confirm->GetInnerLabel() : confirm;
        target->SetText(key.c_str());
        confirm->SetDisabled(false);
        confirm->m_inputWhileDisabled = false;
    }
}

} // namespace zov
