#pragma once

#include "CollectedLoot.h"
#include "LootDefinition.h"
#include "LootList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

struct FrameTime;
class LootTableEntry;
class Simulator;
class WorldState;

// What the crew picked up this encounter, in pick-up order, and the tier its containers
// roll at. Saved with the world; emptied at each encounter start. Written through the
// LootSimulator; read by everyone through the world.
struct CollectedLootRecord
{
    std::vector<CollectedLoot> m_collectedLoot;
    float m_lootTier = 0.0f;
};

// Turns the world's collected loot into rewards at the end of a mission, and grants
// single loot objects for the shop. Draws come from the campaign's decks and generator,
// so every grant advances the saved campaign.
// Main thread only.
class LootSimulator
{
public:
    // Called with the number of master-loot entries of the roll.
    using RewardCallback = std::function<void(int32_t)>;

    // Both outlive the member. Declares the debug entries.
    LootSimulator(Simulator& simulator, WorldState& world);
    LootSimulator(const LootSimulator&) = delete;
    LootSimulator& operator=(const LootSimulator&) = delete;

    // Serves the debug requests only.
    void Update(const FrameTime& time);

    // Grants what the collected-loot list holds, lists it with the lost crew's death
    // loot in the loot menu and calls back once the menu (and, when needed, the
    // over-limit inventory) has closed; at once when there is nothing to list. An empty
    // callback is skipped. The collected-loot list is left as it is.
    void RollRewards(RewardCallback callback);
    // The loot menu has closed: makes the player clear an over-full inventory first.
    void OnLootMenuClosed(const RewardCallback& callback, int32_t count);

    // Grants one loot object. With records, appends what it granted to them (money is
    // left for the loot menu to credit); with none, grants silently and credits money at
    // once. The empty object grants nothing.
    void GiveItem(const LootTableEntry& object, LootList* records, float tier);
    // The same by unique name; an unknown name grants nothing.
    void GiveItemByName(std::string_view name);

    // Notes a pick-up for the rewards.
    void AddCollected(CollectedLoot loot);
    // Empties the collected loot; the containers roll at tier from now on.
    void ResetCollected(float tier);
    // Empties the collected loot and keeps the tier.
    void ClearCollected();

    // Game objects in the world whose loot has not been picked up.
    int32_t CountLootLeft() const;

    // Containers whose contents yield containers are granted at most this deep; a deeper
    // content is not rolled (logged with the loot's name).
    static constexpr int32_t kMaxContainerDepth = 8;

private:
    void GiveItemAtDepth(const LootTableEntry& object, LootList* records, float tier, int32_t depth);
    // Rolls the first group of one content element into target; false when it yields
    // nothing, so the caller may fall back.
    bool RollContent(const LootContent& content, LootList* target, float tier, int32_t depth);
    void ServeRewardRequest();
    void ServeItemsRequest();

    Simulator& m_simulator;
    WorldState& m_world;
    // The world's record, written here only.
    CollectedLootRecord& m_loot;
    // The menus keep our continuations; they check this is still alive before running.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace zov
