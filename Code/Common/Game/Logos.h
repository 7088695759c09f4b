#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Logos: the studio and publisher logos. Until its screen exists it shows its name and moves
// on with "menu_accept".
class Logos : public PlaceholderState
{
public:
    Logos(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
