/*
 * Start-up step that hands both families of node creators to the registry.
 */
#include "RegisterScriptNodes.h"

#include "GameScriptNodes.h"
#include "GenericScriptNodes.h"

namespace zov {

void RegisterScriptNodes()
{
    RegisterGenericScriptNodes();
    RegisterGameScriptNodes();
}

} // namespace zov
