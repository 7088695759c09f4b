#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

class Effect;
class Simulator;
struct FrameTime;
class WorldState;

// Keeps effects on their targets and switches them by animation event names. An
// attached effect follows a bone of its target's character, the weapon muzzle of an
// aiming actor (bone "Muzzle"), or else the target's position (or its box centre) and
// angle. Ended effects are removed unless an event may bring them back or their owner
// keeps them. Main thread only.
class AttachmentSimulator
{
public:
    AttachmentSimulator(Simulator& simulator, WorldState& world);

    AttachmentSimulator(const AttachmentSimulator&) = delete;
    AttachmentSimulator& operator=(const AttachmentSimulator&) = delete;

    void Update(const FrameTime& time);

    // The effect follows the entity targetId from the next update; bone may be empty.
    void AttachEffect(Effect& effect, uint32_t targetId, mapped_const_string_ref bone);
    // The effect stays where it is; with stop it stops emitting.
    void DetachEffect(Effect& effect, bool stop);

    // For every effect of the world: its start event restarts and shows it, its stop
    // event hides it, its toggle event flips whether it shows. An empty name matches
    // nothing.
    void OnAnimationEvent(std::string_view name);

private:
    void UpdateAttachment(Effect& effect);

    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
