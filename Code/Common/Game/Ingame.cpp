#include "Ingame.h"

#include "Color4.h"

namespace zov {

Ingame::Ingame(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Ingame", System::kStateMenus,
                       Color4(0.30f, 0.10f, 0.30f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
