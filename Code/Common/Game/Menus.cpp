#include "Menus.h"

#include "Color4.h"
#include "LateDefinitionLoads.h"

namespace zov {

Menus::Menus(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Menus", System::kStateIngame,
                       Color4(0.10f, 0.30f, 0.30f, 1.0f).ToPackedRGBA8())
{
    // Its tables load on the worker the first time the state is made in a run.
    RequestDefinitionGroup(2);
}

} // namespace zov
