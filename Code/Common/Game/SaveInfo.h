#pragma once

#include "PlaceholderState.h"

namespace zov {

// State SaveInfo: the note on automatic saving. Until its screen exists it shows its name and moves
// on with "menu_accept".
class SaveInfo : public PlaceholderState
{
public:
    SaveInfo(const System::MessageHandler& handler, SystemComponents& components);
};

} // namespace zov
