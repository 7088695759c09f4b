#include "GameDefinitions.h"

#include "Constants.h"
#include "MenuDefinition.h"

namespace zov {

void RegisterGameDefinitions()
{
    // One line per table, in load-group order.
    Constants::GetTable();
    MenuDefinition::GetTable();
}

} // namespace zov
