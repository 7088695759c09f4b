#pragma once

#include "Event.h"
#include "SaveGameEvent.h"

namespace zov {

// The game's global events, each with its own mutex. Listeners run on the thread that
// fires: LoadFailedEvent and the save events may come from the worker while a Game is
// built there.
extern Event<> RestartGameEvent;
extern Event<> QuitToMenusEvent;
extern Event<> EndGameEvent;
extern Event<> LoadFailedEvent;
extern Event<> FlushAssetsEvent;

} // namespace zov
