#pragma once

#include "mapped_const_string_ref.h"

#include <memory>
#include <string_view>
#include <vector>

namespace zov {

class ActorDefinition;
class CrewRoster;
class Inventory;
class LiveActorView;
struct ActorStatChanges;

// One block of stat changes applied to an actor, and where it came from (a
// perk or utility name). The block belongs to a definition table.
struct ModifierSource
{
    mapped_const_string_ref m_name;
    const ActorStatChanges* m_changes = nullptr;
};

// A fresh copy of the named actor definition with the crew member's perks (from
// the live actor when given, else from the roster), equipped utilities and the
// difficulty applied; sources is replaced with the sources applied. Null when the
// actor name is unknown.
std::shared_ptr<ActorDefinition> MakeActorDefinitionWithOverrides(
    std::string_view actorName, const Inventory& inventory, std::string_view difficultyName, const CrewRoster& roster,
    std::vector<ModifierSource>& sources, const LiveActorView* liveActor, bool skipPerks, bool playerSide);

// The same with extra stat blocks (a live actor's status modifiers) applied after the
// perks and utilities; they are appended to sources, unnamed.
std::shared_ptr<ActorDefinition> MakeActorDefinitionWithOverrides(
    std::string_view actorName, const Inventory& inventory, std::string_view difficultyName, const CrewRoster& roster,
    std::vector<ModifierSource>& sources, const std::vector<const ActorStatChanges*>& extraBlocks,
    const LiveActorView* liveActor, bool skipPerks, bool playerSide);

// Whether a bool property is set: the caller's own flag, else any source's property map.
bool HasPropertyOverride(bool ownFlag, const std::vector<ModifierSource>& sources, const char* property);

} // namespace zov
