/*
 * Constructs the SaveInfo state from its name, the intro state and a dark red packed color.
 */
#include "SaveInfo.h"

#include "Color4.h"

namespace zov {

SaveInfo::SaveInfo(const System::MessageHandler& handler, SystemComponents& components)
    : PlaceholderState(handler, components, "SaveInfo", System::kStateIntro,
                       Color4(0.30f, 0.10f, 0.10f, 1.0f).ToPackedRGBA8())
{
}

} // namespace zov
