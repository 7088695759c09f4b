/*
 * Cancel or pause starts a countdown, Update runs it down, and the callback given at construction
 * fires once it is used up; Dismiss takes the same last step at once.
 */
#include "PauseCard.h"

#include "UserInput.h"

#include <utility>

namespace zov {

PauseCard::PauseCard(std::string title, Callback closed) : m_title(std::move(title)), m_closed(std::move(closed)) {}

bool PauseCard::HandleInput(UserInput& input)
{
    if (!IsClosed() && (input.WasPressed("menu_cancel") || input.WasPressed("menu_pause"))) {
        BeginClose();
    }
    return true;
}

void PauseCard::Update(float seconds)
{
    // Also true of a closed card, so the moved-out callback is not run again.
    if (!IsClosing()) {
        return;
    }
    m_outroLeft -= seconds;
    if (m_outroLeft <= 0.0f) {
        Close(std::move(m_closed));
    }
}

void PauseCard::Dismiss()
{
    Close(std::move(m_closed));
}

void PauseCard::BeginClose()
{
    if (IsClosed() || IsClosing()) {
        return;
    }
    m_outroLeft = kOutroSeconds;
}

} // namespace zov
