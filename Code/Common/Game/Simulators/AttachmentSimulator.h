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
// attached effect without a bone follows its target's position (or its box centre) and
// angle; following bones and the weapon muzzle come with the characters that need them.
// Main thread only.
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
    [[maybe_unused]] Simulator& m_simulator; // the other simulators, once attachments follow bones
    WorldState& m_world;
};

} // namespace zov
