#pragma once

#include "PlaceholderState.h"

namespace zov {

// State Intro: the opening cutscene. Until its screen exists it shows its name and moves
// on with "menu_accept".
class Intro : public PlaceholderState
{
public:
    Intro(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
