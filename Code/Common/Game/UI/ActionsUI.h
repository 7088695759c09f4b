#pragma once

#include <cstdint>

namespace zov {

class Actor;
class UserInput;
class UserInterface;
class WorldState;

// The action bar as the keyboard reaches it so far: only its end-turn entry, whose
// "end_turn" press selects the current player actor's guard (the guard then performs
// itself, or waits out its confirmation moment). The bar's buttons, selection and
// drawing come with the tactics HUD.
//
// The interface and the world are not owned and must outlive the bar. Main thread only.
class ActionsUI
{
public:
    ActionsUI(const UserInterface& ui, WorldState& world);

    // Reads "end_turn" without consuming it (other widgets share its keys); true when
    // the press selected a guard.
    bool HandleInput(UserInput& input);

    // The end-turn entry pressed: only in a player's turn of tactics with nothing queued,
    // for a current actor that is not performing, walking or planning a walk, has no
    // other action selected and has a usable guard.
    bool OnEndTurnActionPressed();

    // The actor's first "guard" action decides: usable and not suppressed.
    static bool HasUsableGuard(const Actor& actor);

private:
    const UserInterface& m_ui;
    WorldState& m_world;
};

} // namespace zov
