#pragma once

#include "Menu.h"

#include <functional>

namespace zov {

class CompoundButton;

// The button strip under an info card ("menu_buttons" of "Menus/popups"): a next
// button, which reads "done" on the last slide, and a previous button. Either may be
// missing from the art; the setters then do nothing for it. Input, update and drawing
// are the Menu's.
class InfoCardMenuSub : public Menu
{
public:
    explicit InfoCardMenuSub(MenuComponents* components);
    ~InfoCardMenuSub() override;

    // The next button's caption, a localization key.
    void SetNextLabel(const char* key);
    void SetPreviousDisabled(bool disabled);

    CompoundButton* GetNextButton() const { return m_nextButton; }
    CompoundButton* GetPreviousButton() const { return m_previousButton; }

    // Called when the matching button is clicked; either may be empty.
    std::function<void()> m_onNext;
    std::function<void()> m_onPrevious;

private:
    CompoundButton* m_nextButton = nullptr;
    CompoundButton* m_previousButton = nullptr;
};

} // namespace zov
