#pragma once

#include "ModalMenu.h"

#include <string>

namespace zov {

// The pause menu of a run without the menu art (headless games and tests): a text card
// with the encounter's name, closed by cancel. Closing plays a short outro; while it
// plays the card is closing and a second close does nothing; the closed callback runs
// at its end.
class PauseCard : public ModalMenu
{
public:
    static constexpr float kOutroSeconds = 0.25f;

    PauseCard(std::string title, Callback closed);

    bool HandleInput(UserInput& input) override;
    void Update(float seconds) override;
    std::string GetText() const override { return m_title; }
    // Ends at once, without the outro.
    void Dismiss() override;

    // Starts the outro; nothing while it plays or once closed.
    void BeginClose();
    bool IsClosing() const { return m_outroLeft >= 0.0f && !IsClosed(); }

private:
    std::string m_title;
    Callback m_closed;
    // Seconds of outro left; negative while none plays.
    float m_outroLeft = -1.0f;
};

} // namespace zov
