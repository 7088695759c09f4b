/*
 * Binds the two buttons of the card's strip to callbacks that the owning menu fills in, and lets
 * that menu set the caption and the disabled state. It holds no slide state of its own.
 */
#include "InfoCardMenuSub.h"

#include "CompoundButton.h"
#include "MenuMessage.h"

namespace zov {

InfoCardMenuSub::InfoCardMenuSub(MenuComponents* components)
    : Menu(components, MenuMessage::kSpriteSet, "menu_buttons")
{
    m_nextButton = FindChild<CompoundButton>("compoundbutton_next");
    m_previousButton = FindChild<CompoundButton>("compoundbutton_prev");
    if (m_nextButton != nullptr) {
        m_nextButton->m_clickCallback = [this] {
            // Tested at click time, because the owner assigns the callback only after this
            // constructor has run.
            if (m_onNext) {
                m_onNext();
            }
        };
        // Accept on a fresh card goes forward, whichever button the art lists first.
        Focus(m_nextButton);
    }
    if (m_previousButton != nullptr) {
        m_previousButton->m_clickCallback = [this] {
            if (m_onPrevious) {
                m_onPrevious();
            }
        };
    }
}

InfoCardMenuSub::~InfoCardMenuSub() = default;

void InfoCardMenuSub::SetNextLabel(const char* key)
{
    if (m_nextButton != nullptr) {
        m_nextButton->SetText(key);
    }
}

// Takes the state both ways, so the caller has to pass false again when the card leaves slide 0.
void InfoCardMenuSub::SetPreviousDisabled(bool disabled)
{
    if (m_previousButton != nullptr) {
        m_previousButton->SetDisabled(disabled);
    }
}

} // namespace zov
