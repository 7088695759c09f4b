#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "InputArchive.h"
#include "Loot.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "RecordingUserInterface.h"
#include "RegisterMissionTypes.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace zov {
namespace {

// A save that names a definition the game no longer has: a good save of the sample
// content with every occurrence of one name overwritten by another of the same length,
// as content changes or a damaged file would leave it. Its reader must refuse it with
// InputArchive::CorruptData naming what is missing; a failed assertion or any other
// error escaping the reader is the fault.
class UnknownDefinitionLoadTest : public ::testing::Test
{
protected:
    // A fresh mission over an empty campaign.
    struct Mission
    {
        Mission() { simulator.Init(); }

        std::shared_ptr<Persistent> campaign = std::make_shared<Persistent>();
        GameContext context{campaign};
        WorldState world{&context};
        test::RecordingUserInterface userInterface;
        Simulator simulator{world, userInterface};
    };

    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        RegisterMissionTypes();
    }

    // A mission save holding an actor with a weapon and a weapon override, a hat lying on
    // the deck and an evacuation step bound to an encounter's ship.
    static test::Bytes MissionSave()
    {
        Mission mission;
        EntitySimulator& entities = mission.simulator.GetEntitySimulator();

        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("enemy_gunner"));
        actor->m_weapon = InternString("gun_plain");
        actor->m_weaponOverride = InternString("gun_rapid");
        entities.AssignId(*actor);
        entities.AddEntity(std::move(actor), false);

        auto hat = std::make_unique<Loot>(GameObjectDefinition::GetTable().FindShared("hat_pickup"));
        entities.AssignId(*hat);
        entities.AddEntity(std::move(hat), false);

        auto evacuation = CreateSequence(SequenceEvac::kTypeName);
        static_cast<SequenceEvac&>(*evacuation).m_shipName = "encounter_bar";
        mission.world.m_sequenceQueue.m_sequences.push_back(std::move(evacuation));

        OutputArchive out(1024);
        mission.simulator.Save(out);
        return test::WrittenBytes(out);
    }

    // The reading half of a mission load: a fresh world and simulator.
    static void LoadMission(InputArchive& in) { Mission().simulator.Load(in); }

    // A campaign that picked up a quest's loot, in the sample territory.
    static test::Bytes CampaignSave()
    {
        Persistent campaign;
        campaign.SetDifficultyName("Regular");
        campaign.GetQuestLoot().push_back("coin_pouch");
        campaign.SetCurrentTerritory("sector_one");
        return test::SavedBytes(campaign);
    }

    static void LoadCampaign(InputArchive& in)
    {
        Persistent campaign;
        campaign.Load(in);
    }

    // bytes with every occurrence of from (a name) replaced by to, of the same length.
    static test::Bytes Renamed(test::Bytes bytes, const std::string& from, const std::string& to)
    {
        EXPECT_EQ(from.size(), to.size());
        size_t found = 0;
        for (auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end()); at != bytes.end();
             at = std::search(at + 1, bytes.end(), from.begin(), from.end())) {
            std::copy(to.begin(), to.end(), at);
            ++found;
        }
        EXPECT_GT(found, 0u) << from << " is not in the save";
        return bytes;
    }
};

TEST_F(UnknownDefinitionLoadTest, GoodSavesOfTheFixtureLoad)
{
    EXPECT_EQ(test::CorruptDataText(MissionSave(), LoadMission), "");
    EXPECT_EQ(test::CorruptDataText(CampaignSave(), LoadCampaign), "");
}

TEST_F(UnknownDefinitionLoadTest, ASaveNamingAMissingDefinitionIsRefusedAsCorruptData)
{
    const test::Bytes mission = MissionSave();
    const test::Bytes campaign = CampaignSave();
    struct Case
    {
        const char* label;
        const test::Bytes& save;
        void (*load)(InputArchive&);
        const char* from;
        const char* to;
        const char* text;
    };
    const Case cases[] = {
        {"weapon", mission, LoadMission, "gun_plain", "gunWplain", "Missing definition 'gunWplain' in WeaponDefinitions"},
        {"weapon override", mission, LoadMission, "gun_rapid", "gun_vapid",
         "Missing definition 'gun_vapid' in WeaponDefinitions"},
        {"actor", mission, LoadMission, "enemy_gunner", "enemy_runner", "Invalid actor definition"},
        {"game object", mission, LoadMission, "hat_pickup", "hat_dropup", "Invalid game object definition"},
        {"evacuation ship's encounter", mission, LoadMission, "encounter_bar", "encounter_bat",
         "Missing definition 'encounter_bat' in EncounterDefinitions"},
        {"quest loot", campaign, LoadCampaign, "coin_pouch", "coin_purse",
         "Missing definition 'coin_purse' in LootDefinitions"},
        {"territory", campaign, LoadCampaign, "sector_one", "sector_two",
         "Missing definition 'sector_two' in TerritoryDefinitions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(test::CorruptDataText(Renamed(c.save, c.from, c.to), c.load), c.text);
    }
}

} // namespace
} // namespace zov
