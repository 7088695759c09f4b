#include "RegisterMissionTypes.h"

#include "Action.h"
#include "PerkData.h"
#include "RegisterScriptNodes.h"
#include "SequenceKinds.h"

namespace zov {

void RegisterMissionTypes()
{
    // Saved actors make their perks by class through this registry.
    RegisterPerkDataClasses();
    // Actors make their actions by class name through this registry.
    RegisterActionClasses();
    // Level scripts and saved graphs make their nodes by type name.
    RegisterScriptNodes();
    // The sequence queue makes its steps by kind, saved ones by their saved tag.
    RegisterSequenceKinds();
}

} // namespace zov
