#include "ShopSimulator.h"

#include "LootTableLookup.h"

namespace zov {

ShopSimulator::ShopSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

const LootTableEntry& ShopSimulator::GetShopItem(GameObject& /*object*/, bool /*checkStock*/)
{
    // No shop stock exists yet: every shop object sells nothing.
    return LootTableLookup::GetEmptyEntry();
}

void ShopSimulator::Purchase(GameObject& /*object*/) {}

bool ShopSimulator::CanRecruit(Actor& /*actor*/)
{
    return false;
}

bool ShopSimulator::CanRecruit(const std::string& /*personaName*/)
{
    return false;
}

} // namespace zov
