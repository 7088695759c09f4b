#pragma once

#include <string_view>

namespace zov {

class Simulator;
struct FrameTime;
class WorldState;

// Keeps effects on their targets and switches them by animation event names. For now
// only the event switch that the ships' docking sends ("dock", "undock"); the rest of
// the attachment rules come with them. Main thread only.
class AttachmentSimulator
{
public:
    AttachmentSimulator(Simulator& simulator, WorldState& world);

    AttachmentSimulator(const AttachmentSimulator&) = delete;
    AttachmentSimulator& operator=(const AttachmentSimulator&) = delete;

    void Update(const FrameTime& time);

    // For every effect of the world: its start event restarts and shows it, its stop
    // event hides it, its toggle event flips whether it shows. An empty name matches
    // nothing.
    void OnAnimationEvent(std::string_view name);

private:
    [[maybe_unused]] Simulator& m_simulator; // the other simulators, once attachments follow bones
    WorldState& m_world;
};

} // namespace zov
