/*
 * Builds the GamepadInfo state as a dark green placeholder, handing kStateSaveInfo to the base
 * class.
 */
#include "GamepadInfo.h"

#include "Color4.h"

namespace zov {

GamepadInfo::GamepadInfo(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "GamepadInfo", System::kStateSaveInfo,
                       Color4(0.10f, 0.30f, 0.10f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
