#pragma once

namespace zov {

// Fills the registries a mission makes its objects through, by the names its data and
// its saves give: perk data by class, actions by class name, script nodes by type name,
// queued steps by kind. The game's start-up calls it, and so do the fuzz targets that
// read missions, so that they meet the kinds the game meets. Calling it again adds
// nothing: each registry keeps the first entry of a name.
void RegisterMissionTypes();

} // namespace zov
