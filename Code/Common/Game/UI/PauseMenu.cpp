/*
 * Closes a pause menu after a short outro: input starts the countdown and Update calls Close when
 * it runs out, while Dismiss skips the wait.
 */
#include "PauseMenu.h"

#include "UserInput.h"

#include <utility>

namespace zov {

PauseMenu::PauseMenu(std::string title, Callback closed) : m_title(std::move(title)), m_closed(std::move(closed)) {}

bool PauseMenu::HandleInput(UserInput& input)
{
    if (!IsClosed() && (input.WasPressed("menu_cancel") || input.WasPressed("menu_pause"))) {
        BeginClose();
    }
    return true;
}

void PauseMenu::Update(float seconds)
{
    if (!IsClosing()) {
        return;
    }
    m_outroLeft -= seconds;
    if (m_outroLeft <= 0.0f) {
        Close(std::move(m_closed));
    }
}

void PauseMenu::Dismiss()
{
    Close(std::move(m_closed));
}

void PauseMenu::BeginClose()
{
    // A second press during the outro must not start the countdown again.
    if (IsClosed() || IsClosing()) {
        return;
    }
    m_outroLeft = kOutroSeconds;
}

} // namespace zov
