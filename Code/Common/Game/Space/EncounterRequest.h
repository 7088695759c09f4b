#pragma once

#include <cstdint>
#include <string>

namespace zov {

class EncounterDefinition;
class GameContext;

// The most reputation a run of the encounter can earn at its location: the reputation
// of each of its objectives, and one point per master loot entry.
int32_t AttainableReputation(const EncounterDefinition& encounter);

// Places a request for the named encounter the way the space map does for a chosen
// node: the location's attainable reputation, which the mission summary reads, is
// brought up to date and the request goes on the context. The switch itself refuses
// a name that no definition has. The node name is the map node the request comes from,
// empty when none.
void RequestEncounter(GameContext& context, const std::string& encounterName,
                      const std::string& nodeName = std::string());

} // namespace zov
