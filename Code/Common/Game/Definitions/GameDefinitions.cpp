#include "GameDefinitions.h"

namespace zov {

void RegisterGameDefinitions()
{
    // One line per table, in load-group order.
}

} // namespace zov
