#pragma once

#include "PlatformComponents.h"

namespace zov {

// The engine's null back ends (silent audio, counting batches, a texture
// device without images) put in every member of backends that is empty.
// The objects are made when the engine calls the factories.
void FillWithNullBackends(PlatformBackends& backends);

// Null back ends for everything.
PlatformBackends MakeNullBackends();

} // namespace zov
