// The bar of the sample content: what a visit there relies on (shops that sell the
// encounter's master loot, a hire waiting at the counter), checked where a content change
// would otherwise only show as a bar with nothing to buy or nobody to talk to.

#include "ConversationDefinition.h"
#include "EncounterDefinition.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "LootTableLookup.h"
#include "PatchsetLibrary.h"
#include "PersonaDefinition.h"
#include "ShipGeneration.h"
#include "TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

TEST(BarSampleContent, TheBarSellsAHatOnceAndAnItemAgainAndHasAHireWaiting)
{
    test::LoadTestWorldDefinitions();
    const EncounterDefinition& bar = EncounterDefinition::GetTable().Get("encounter_bar");
    EXPECT_EQ(bar.m_missionType, EncounterDefinition::kMissionTypeBar);
    EXPECT_GT(bar.m_musicCrossfadeDistance, 0.0f);

    // The shop objects take their indices in the order the ship lists them.
    const TilesetTable tilesets = tools::LoadBundleTilesets();
    tools::GeneratedShip ship;
    tools::GenerateShip(tilesets, bar.m_generator, 1, ship);
    int32_t shops = 0;
    int32_t recruitPlaces = 0;
    for (const SpawnEntity& spawn : ship.spawns) {
        if (spawn.m_removed || spawn.m_entity == nullptr) {
            continue;
        }
        const std::string name = spawn.m_entity->definition.c_str();
        const GameObjectDefinition* object = GameObjectDefinition::GetTable().Find(name);
        if (object != nullptr && object->m_specialType == GameObjectType::Shop) {
            EXPECT_EQ(object->m_interactable.m_function, InteractableFunction::Shop) << name;
            ++shops;
        }
        recruitPlaces += name == "crew" ? 1 : 0;
    }
    PatchsetLibrary::Clear();
    ASSERT_EQ(shops, 2);
    ASSERT_EQ(bar.m_masterLoot.size(), 2u);

    const LootTableEntry& hat = LootTableLookup::Get().FindLootObject(bar.m_masterLoot[0].c_str());
    ASSERT_TRUE(hat.IsValid()) << bar.m_masterLoot[0].c_str();
    EXPECT_NE(hat.m_hat, nullptr);
    EXPECT_TRUE(hat.GetItemDefinition().GetLoot().m_buyOnce);
    const LootTableEntry& item = LootTableLookup::Get().FindLootObject(bar.m_masterLoot[1].c_str());
    ASSERT_TRUE(item.IsValid()) << bar.m_masterLoot[1].c_str();
    EXPECT_FALSE(item.GetItemDefinition().GetLoot().m_buyOnce);
    EXPECT_EQ(item.m_loot, nullptr) << "a purchase must land in the inventory";
    for (const LootTableEntry* sold : {&hat, &item}) {
        EXPECT_GT(sold->GetItemDefinition().GetLoot().m_cost, 0);
        EXPECT_FALSE(sold->GetItemDefinition().GetCharacter().empty()) << "it stands on the counter";
    }

    ASSERT_EQ(recruitPlaces, 1);
    ASSERT_EQ(bar.m_recruits.size(), 1u);
    const PersonaDefinition& hire = PersonaDefinition::GetTable().Get(bar.m_recruits[0].c_str());
    EXPECT_TRUE(hire.m_recruitable);
    EXPECT_TRUE(hire.m_recruitQuest.empty());
    // The hire asks first, then says yes: each of its conversations is one the game has.
    for (const int32_t kind : {PersonaConversation_RecruitAskFirst, PersonaConversation_RecruitSuccess}) {
        SCOPED_TRACE(kind);
        const auto found = hire.m_conversations.find(kind);
        ASSERT_NE(found, hire.m_conversations.end());
        ASSERT_FALSE(found->second.empty());
        for (const PersonaConversation& conversation : found->second) {
            EXPECT_NE(ConversationDefinition::GetTable().Find(conversation.m_conversation.c_str()), nullptr)
                << conversation.m_conversation.c_str();
        }
    }
}

} // namespace
} // namespace zov
