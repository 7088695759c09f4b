#include "GameDefinitions.h"

#include "GameObjectDefinition.h"

namespace zov {

void RegisterGameDefinitions()
{
    // One line per table, in load-group order.
    GameObjectDefinition::GetTable();
}

} // namespace zov
