#pragma once

#include "CurveType.h"

#include <cstdint>

namespace zov {

struct FrameTime;
class Simulator;
class WorldState;

// Per-entity hit timers and shakes, kept in the world's timer and shake arrays
// (insertion order, unordered removal). The presentation reads them; nothing is
// saved. Main thread only.
class ShakeSimulator
{
public:
    // Both outlive the member.
    ShakeSimulator(Simulator& simulator, WorldState& world);
    ShakeSimulator(const ShakeSimulator&) = delete;
    ShakeSimulator& operator=(const ShakeSimulator&) = delete;
    // Runs the timers down and gives each shake a new jitter offset; draws one
    // unit vector of the program-wide generator per shake per tick.
    void Update(const FrameTime& time);
    // (Re)starts the entity's timer; nothing for a duration not above 0.
    void SetTimer(uint32_t entityId, float duration);
    // Starts a shake unless the entity's running shake is at least as strong now.
    // Nothing for an amplitude or duration not above 0.
    void AddShake(uint32_t entityId, CurveType curve, float amplitude, float duration);

    // The curve's value at t; 0 for a curve number outside the twelve.
    static float CurveValue(CurveType curve, float t);

private:
    [[maybe_unused]] Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
