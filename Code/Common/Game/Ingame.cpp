#include "Ingame.h"

#include "Color4.h"
#include "LateDefinitionLoads.h"

namespace zov {

Ingame::Ingame(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Ingame", System::kStateMenus,
                       Color4(0.30f, 0.10f, 0.30f, 1.0f).ToPackedRGBA8())
{
    // Its tables load on the worker the first time the state is made in a run.
    RequestDefinitionGroup(3);
}

} // namespace zov
