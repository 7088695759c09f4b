#pragma once

#include "iVector2.h"

namespace zov {

// One update's input as the mission's rules see it, worked out once, before any rule
// simulator handles the input: where the tactics cursor stands after this update's
// key steps and pointer, and whether the player clicked it. Every handler reads this
// record instead of the cursor's leftovers from an earlier handler, so a click counts
// in the update it arrives in, whatever order the handlers run in.
//
// Written by Simulator::BeginInputPass at the start of each input pass; valid until
// the next pass begins.
struct InputPass
{
    // The cursor took this update's input (an action kept it on in the last pass).
    bool m_cursorActive = false;
    // The cursor's tile after this update's moves.
    iVector2 m_cursorTile{0, 0};
    // The pointer clicked the cursor's tile in this update.
    bool m_cursorClicked = false;
};

} // namespace zov
