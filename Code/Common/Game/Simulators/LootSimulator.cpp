#include "LootSimulator.h"

namespace zov {

LootSimulator::LootSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void LootSimulator::Update(const FrameTime& /*time*/) {}

// Unfinished: declarations only so far.
void LootSimulator::RollRewards(RewardCallback /*callback*/) {}

void LootSimulator::OnLootMenuClosed(const RewardCallback& /*callback*/, int32_t /*count*/) {}

void LootSimulator::GiveItem(const LootTableEntry& object, std::vector<LootRecord>* records, float tier)
{
    GiveItemAtDepth(object, records, tier, 0);
}

void LootSimulator::GiveItemByName(std::string_view /*name*/) {}

int32_t LootSimulator::CountLootLeft() const { return 0; }

void LootSimulator::GiveItemAtDepth(const LootTableEntry& /*object*/, std::vector<LootRecord>* /*records*/,
                                    float /*tier*/, int32_t /*depth*/)
{
    (void)m_simulator;
    (void)m_world;
}

} // namespace zov
