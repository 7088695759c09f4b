#pragma once

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Chooses the music track.
// Main thread only.
class MusicSimulator
{
public:
    // Both outlive the member.
    MusicSimulator(Simulator& simulator, WorldState& world);
    MusicSimulator(const MusicSimulator&) = delete;
    MusicSimulator& operator=(const MusicSimulator&) = delete;
    void Update(const FrameTime& time);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
