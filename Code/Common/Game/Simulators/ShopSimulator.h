#pragma once

#include <cstdint>
#include <string>

namespace zov {

class Actor;
class GameObject;
class LootTableEntry;
class PersonaDefinition;
class Simulator;
class WorldState;

// The in-mission shop objects, and whether a character may be recruited; acts only when
// called, it has no step of its own. A shop object sells the current encounter's master
// loot entry at its "ShopIndex"; the location record's used-index set (shared with the
// master loot) keeps a BuyOnce item sold out across visits.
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
    // Puts the item, or the sold-out sign, on the object and rebuilds its character.
    void RefreshShopObject(GameObject& object);
    // Called each update for every shop object: refreshes it once a purchase's fade-out ends.
    void UpdateShopObject(GameObject& object);
    // Completes a confirmed purchase after the money was taken.
    void Purchase(GameObject& object);
    // Whether the actor's persona may join the crew.
    bool CanRecruit(Actor& actor);
    bool CanRecruit(const std::string& personaName);

    // What an offer to buy an item or recruit a character asks, as its confirm text shows it.
    struct BuyTerms
    {
        bool free = false;           // only the buy text followed by "free"
        bool showReputation = false; // the reputation requirement line
        int32_t reputation = 0;      // the campaign's
        int32_t requiredReputation = 0;
        int32_t cost = 0; // no price line when 0
        int32_t money = 0; // the campaign's
    };
    // The buy menu's confirm text: the requirement line, then the price on the next line;
    // an unmet requirement and a price the money does not cover are marked red.
    static std::string GetConfirmText(const BuyTerms& terms);

private:
    // The object's "ShopIndex"; -1 when it has none.
    static int32_t GetShopIndex(const GameObject& object);
    // Whether the current encounter's location record holds the index. Only looks: no
    // location record is made here.
    bool IsIndexUsed(int32_t index) const;
    bool IsRecruitable(const PersonaDefinition* persona) const;

    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
