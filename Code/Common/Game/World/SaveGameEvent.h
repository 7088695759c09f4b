#pragma once

#include "Event.h"

#include <cstdint>

namespace zov {

// How much an autosave is wanted: 1 a round ended, 2 a boarding is done, 3 a crew
// member died in the round (or a bar visit or an evacuation ended). The game saves at
// most so often per level and drops requests that come sooner.
using SaveGameFrequency = int32_t;

// The global autosave request. The mission's rules fire it; the game listens and saves
// once the simulation has settled. Fired on the main thread.
extern Event<SaveGameFrequency> SaveGameEvent;

} // namespace zov
