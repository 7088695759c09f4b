#pragma once

#include <atomic>
#include <string>

namespace zov {

// The program-wide flags behind the debug toggles. A subsystem declares each
// toggle it polls once, by name; the flag starts off and nothing in normal play
// raises it. Unattended runs raise a declared toggle from the command line.
//
// Any thread: the mission declares and polls its toggles while the worker
// builds it. A flag lives, at the same address, until the program ends.

// The toggle's flag, made off on the first declaration of the name.
std::atomic<bool>& DeclareDebugToggle(const std::string& name);
// Sets a declared toggle's flag; false, changing nothing, for a name nobody declared.
bool RaiseDebugToggle(const std::string& name);
// Off for a name nobody declared.
bool IsDebugToggleOn(const std::string& name);

} // namespace zov
