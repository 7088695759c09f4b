#pragma once

#include "AbstractSingleton.h"
#include "Event.h"

namespace zov {

// The engine's hub of process-wide notifications. Whoever notices a change
// fires the matching event, on the main thread; listeners connect with a tag
// (see Event) and run newest first, on the firing thread. The engine start-up
// creates the hub before any other service and deletes it last.
class SystemEvents : public AbstractSingleton<SystemEvents>
{
public:
    SystemEvents();
    ~SystemEvents() override;

    Event<> FocusLost;          // the window lost keyboard focus
    Event<> FocusGained;        // the window gained keyboard focus
    Event<> Reserved;           // never fired
    Event<> Shutdown;           // the program is about to tear its services down
    Event<> ScreenSizeChanged;  // the window's drawable size changed
    Event<> ControllerAdded;    // after a controller was opened
    Event<> ControllerRemoved;  // after a controller was closed
    Event<> FullscreenToggled;  // after switching between window and fullscreen
    Event<> InputDeviceChanged; // the player's input device family changed
    Event<> BindingsChanged;    // the key bindings were edited or reset
};

} // namespace zov
