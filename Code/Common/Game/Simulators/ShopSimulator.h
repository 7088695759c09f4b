#pragma once

namespace zov {

class Simulator;
class WorldState;

// The in-mission shop objects; acts only when called.
// Main thread only.
class ShopSimulator
{
public:
    // Both outlive the member.
    ShopSimulator(Simulator& simulator, WorldState& world);
    ShopSimulator(const ShopSimulator&) = delete;
    ShopSimulator& operator=(const ShopSimulator&) = delete;

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
