/*
 * Defines the global events, none of which carries any arguments.
 */
#include "GameEvents.h"

namespace zov {

Event<> RestartGameEvent;
Event<> QuitToMenusEvent;
Event<> EndGameEvent;
Event<> LoadFailedEvent;
Event<> FlushAssetsEvent;

} // namespace zov
