#pragma once

// The game's script nodes, all families, and their registration.
#include "MissionScriptNodes.h"
#include "PresentationScriptNodes.h"
#include "TutorialScriptNodes.h"
#include "WorldScriptNodes.h"

namespace zov {

// Registers the forty types; a name already present keeps its first creator.
void RegisterGameScriptNodes();

} // namespace zov
