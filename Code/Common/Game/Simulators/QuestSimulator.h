#pragma once

#include <cstdint>

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Objectives and quests.
// Main thread only.
class QuestSimulator
{
public:
    // Both outlive the member.
    QuestSimulator(Simulator& simulator, WorldState& world);
    QuestSimulator(const QuestSimulator&) = delete;
    QuestSimulator& operator=(const QuestSimulator&) = delete;
    void Update(const FrameTime& time);
    // An entity was killed or removed for good; least form, nothing counts it yet.
    void OnEntityKilled(uint32_t entityId);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
