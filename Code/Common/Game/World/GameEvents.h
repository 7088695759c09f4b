#pragma once

#include "Event.h"

namespace zov {

// The global events through which the mission and the Game talk to the game
// states (the autosave request is SaveGameEvent). Each guards its listeners with
// its own mutex; a listener may run on whichever thread emits.

// The Game must be rebuilt from its campaign (new game plus, a retry after a defeat).
extern Event<> RestartGameEvent;
// The player left for the front-end menus.
extern Event<> QuitToMenusEvent;
// The campaign's finale is set: the game moves to the intro state.
extern Event<> EndGameEvent;
// The saved world could not be read. Emitted while the Game is built, on the
// worker thread.
extern Event<> LoadFailedEvent;
// The crew changed enough that unused assets should be dropped.
extern Event<> FlushAssetsEvent;

} // namespace zov
