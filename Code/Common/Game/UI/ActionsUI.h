#pragma once

#include <cstdint>

namespace zov {

class Actor;
class UserInput;
class UserInterface;
class WorldState;

// The action bar as the keyboard reaches it so far: only its end-turn entry. Its
// "end_turn" press selects the current player actor's guard (the guard then performs
// itself, or waits out its confirmation moment); while a walk is planned the entry
// offers the move instead, and "activate" confirms it. The bar's buttons, selection and
// drawing come with the tactics HUD.
//
// The interface and the world are not owned and must outlive the bar. Main thread only.
class ActionsUI
{
public:
    ActionsUI(const UserInterface& ui, WorldState& world);

    // Reads "activate" and "end_turn" without consuming them (other widgets share their
    // keys); true when a press confirmed a walk or selected a guard.
    bool HandleInput(UserInput& input);

    // The end-turn entry pressed: only in a player's turn of tactics with nothing queued,
    // for a current actor that is not performing, walking or planning a walk, has no
    // other action selected and has a usable guard.
    bool OnEndTurnActionPressed();

    // The entry offering the move pressed: in a player's turn of tactics with nothing
    // queued, when the current actor's walk has a plan (a path or a use target) that the
    // tactics cursor reports confirmable, the walk commits it with its next input.
    bool OnActivatePressed();

    // The actor's first "guard" action decides: usable and not suppressed.
    static bool HasUsableGuard(const Actor& actor);

private:
    // The current actor in a player's turn of tactics with nothing queued, when it
    // exists and is not performing; null otherwise.
    Actor* IdlePlayerActor() const;

    const UserInterface& m_ui;
    WorldState& m_world;
};

} // namespace zov
