#include "Logos.h"

#include "Color4.h"

namespace zov {

Logos::Logos(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "Logos", System::kStateGamepadInfo,
                       Color4(0.10f, 0.10f, 0.30f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
