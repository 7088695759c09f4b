#pragma once

namespace zov {

// Fills the script node registry: the fourteen generic types, then the forty game
// types. Called once at start-up, before any level loads; calling it again changes
// nothing.
void RegisterScriptNodes();

} // namespace zov
