#include "Intro.h"

#include "Color4.h"

namespace zov {

Intro::Intro(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Intro", System::kStateMenus,
                       Color4(0.30f, 0.30f, 0.10f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
