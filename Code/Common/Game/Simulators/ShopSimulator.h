#pragma once

#include <string>

namespace zov {

class Actor;
class GameObject;
class LootTableEntry;
class Simulator;
class WorldState;

// The in-mission shop objects; acts only when called. Shops come with a later stage of
// the game: until then no object sells anything and no purchase completes.
// Main thread only.
class ShopSimulator
{
public:
    // Both outlive the member.
    ShopSimulator(Simulator& simulator, WorldState& world);
    ShopSimulator(const ShopSimulator&) = delete;
    ShopSimulator& operator=(const ShopSimulator&) = delete;

    // The item the shop object sells, or the shared empty entry when it sells nothing;
    // with checkStock also empty when the item is sold out.
    const LootTableEntry& GetShopItem(GameObject& object, bool checkStock);
    // Completes a confirmed purchase after the money was taken.
    void Purchase(GameObject& object);
    // Whether the actor's persona may join the crew.
    bool CanRecruit(Actor& actor);
    bool CanRecruit(const std::string& personaName);

private:
    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
