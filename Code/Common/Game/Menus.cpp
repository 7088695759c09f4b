#include "Menus.h"

#include "Color4.h"

namespace zov {

Menus::Menus(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Menus", System::kStateIngame,
                       Color4(0.10f, 0.30f, 0.30f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
