#pragma once

#include "Action.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// Class "Heal": restores hit points to the actor itself, to its whole faction
// ("FullTeam") and/or to the followers of its leader perk ("UseLeader"), by "HealAmount"
// each or up to full health ("HealMax"), showing "+ n" above each healed actor and an
// optional "HealEffect" attached to it at "HealEffectBone". Refused while nobody listed is
// hurt. Performed in one frame.
class ActionHeal : public Action
{
public:
    explicit ActionHeal(std::shared_ptr<const ActionDefinition> definition);
    ~ActionHeal() override;

    bool CanUse(ActorContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;

    // Appends the ids the heal reaches, in order: the leader's followers, then the whole
    // faction in actor-table order, else the actor alone. An id may appear twice (a
    // follower of the same faction) and is then healed twice. With leader given, it is
    // set when followers were listed. The simulator may be null (no followers then).
    void GatherTargets(const WorldState& world, Simulator* simulator, const Actor& actor, std::vector<uint32_t>& ids,
                       bool* leader) const;

    // Shows "+ heal" above target and, when effectName is set, spawns that effect at the
    // centre of its box and attaches it at effectBone (empty: the entity itself).
    static void ShowHeal(Simulator& simulator, Actor& target, int32_t heal, const std::string& effectName,
                         const std::string& effectBone);
};

} // namespace zov
