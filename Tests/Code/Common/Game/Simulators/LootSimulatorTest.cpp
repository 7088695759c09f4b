#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FilledCampaign.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "LogCapture.h"
#include "LootDefinition.h"
#include "LootSimulator.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TreasureDefinition.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

// Small loot content of our own, loaded once into the program's tables before the
// lookup is built: treasure drawn from tables, a hat, containers with money, a
// container whose group has no table, one that draws itself, and the death loot of a
// persona. The sample campaign's tables underneath only let the simulator start; every
// name the tests look at is ours.
void LoadLootTestDefinitions()
{
    struct Extra
    {
        DefinitionTableBase& table;
        const char* xml;
    };
    static pugi::xml_document documents[6];
    const Extra extras[] = {
        {TreasureDefinition::GetTable(), R"(<TreasureDefinitions>
            <Treasure><Name>lt_idol</Name><Loot><Table Name="lt_guns"/></Loot></Treasure>
            <Treasure><Name>lt_gem_first</Name><Loot><Table Name="lt_first"/></Loot></Treasure>
            <Treasure><Name>lt_gem_second</Name><Loot><Table Name="lt_second"/></Loot></Treasure>
            <Treasure><Name>lt_master_idol</Name></Treasure>
            </TreasureDefinitions>)"},
        {HatDefinition::GetTable(), R"(<HatDefinitions><Hat><Name>lt_hat</Name></Hat></HatDefinitions>)"},
        {LootDefinition::GetTable(), R"(<LootDefinitions>
            <Loot><Name>lt_crate</Name><Container>true</Container><Money>30</Money>
              <LootContent><Tables><Table Name="lt_guns" Weight="1"/></Tables></LootContent></Loot>
            <Loot><Name>lt_zero_weights</Name><Container>true</Container>
              <LootContent><Tables><Table Name="lt_first" Weight="0"/><Table Name="lt_second" Weight="0"/>
              </Tables></LootContent></Loot>
            <Loot><Name>lt_empty_group</Name><Container>true</Container>
              <LootContent><Tables/></LootContent>
              <FallbackContent><Tables><Table Name="lt_guns" Weight="1"/></Tables></FallbackContent></Loot>
            <Loot><Name>lt_nest</Name><Container>true</Container><Loot><Table Name="lt_self"/></Loot>
              <LootContent><Tables><Table Name="lt_self" Weight="1"/></Tables></LootContent></Loot>
            <Loot><Name>lt_death</Name><Money>500</Money><Quest>lt_quest</Quest></Loot>
            </LootDefinitions>)"},
        {PersonaDefinition::GetTable(), R"(<PersonaDefinitions>
            <Persona><Name>lt_lost</Name><DeathLoot>lt_death</DeathLoot></Persona>
            </PersonaDefinitions>)"},
        {EncounterDefinition::GetTable(), R"(<EncounterDefinitions>
            <Encounter><Name>lt_encounter</Name><SharedLocationName>lt_location</SharedLocationName>
              <MasterLoot><Loot>lt_master_idol</Loot></MasterLoot></Encounter>
            </EncounterDefinitions>)"},
        {GameObjectDefinition::GetTable(), R"(<GameObjectDefinitions>
            <GameObject><Name>lt_crate_object</Name><IsLootCollected>true</IsLootCollected></GameObject>
            <GameObject><Name>lt_barrel_object</Name></GameObject>
            </GameObjectDefinitions>)"},
    };
    test::LoadSampleCampaignDefinitions("LootSimulatorTest");
    for (size_t i = 0; i < std::size(extras); ++i) {
        ASSERT_TRUE(documents[i].load_string(extras[i].xml));
        LoadDefinitionEntries(extras[i].table, documents[i].document_element(), "loot_test.xml");
    }
    // Gathered again with the extras.
    LootTableLookup::Get().Clear();
    LootTableLookup::Get().Build();
}

int32_t CountItem(const Persistent& campaign, const std::string& name)
{
    return campaign.GetInventory().GetItemList().CountName(name);
}

class LootSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadLootTestDefinitions(); }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    void SetUp() override
    {
        m_campaign = std::make_shared<Persistent>();
        m_context = std::make_unique<GameContext>(m_campaign);
        StartWorld();
        m_campaign->GetLootDecks().Reset();
        m_campaign->GetInventory().GetItemList().SetCapacity(20);
    }

    void TearDown() override
    {
        m_simulator.reset();
        m_world.reset();
    }

    // A fresh mission over the same campaign.
    void StartWorld()
    {
        m_simulator.reset();
        m_world = std::make_unique<WorldState>(m_context.get());
        m_simulator = std::make_unique<Simulator>(*m_world, m_ui);
        m_simulator->Init();
    }

    void EnterEncounter()
    {
        test::Encounter(*m_world).m_encounter = EncounterDefinition::GetTable().FindShared("lt_encounter");
    }

    LootSimulator& Loot() { return m_simulator->GetLootSimulator(); }

    // Rolls and returns the count the callback got, if it ran.
    std::optional<int32_t>& Roll()
    {
        m_counted.reset();
        Loot().RollRewards([this](int32_t count) { m_counted = count; });
        return m_counted;
    }

    const LootTableEntry& Object(const char* name) { return LootTableLookup::Get().FindLootObject(name); }

    test::RecordingUserInterface m_ui;
    std::shared_ptr<Persistent> m_campaign;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<Simulator> m_simulator;
    std::optional<int32_t> m_counted;
};

TEST_F(LootSimulatorTest, RewardRollListsCollectedLootThenDeathLootAndGrantsOnlyTheCollected)
{
    test::Loot(*m_world).m_collectedLoot = {{"lt_crate", -1}, {"lt_hat", -1}, {"not_loot", -1}};
    test::Roster(*m_world).m_lostCrew = {"lt_lost"};

    const std::optional<int32_t>& counted = Roll();

    ASSERT_EQ(m_ui.m_lootMenuShown, 1);
    const LootList& list = *m_ui.m_lootList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "lt_crate");
    // The container's money comes first and is left for the menu to credit.
    ASSERT_EQ(list[0].contents.size(), 2u);
    EXPECT_EQ(list[0].contents[0].amount, 30);
    EXPECT_EQ(list[0].contents[1].name, "lt_idol");
    EXPECT_EQ(list[1].name, "lt_hat");
    EXPECT_EQ(list[2].name, "lt_death");
    EXPECT_TRUE(list[2].contents.empty());

    EXPECT_EQ(m_campaign->GetMoney(), 0);
    EXPECT_EQ(CountItem(*m_campaign, "lt_idol"), 1);
    EXPECT_TRUE(m_campaign->GetInventory().GetHatList().ContainsName("lt_hat"));
    // The death loot is shown only: its money and quest item are not granted.
    EXPECT_TRUE(m_campaign->GetQuestLoot().empty());
    EXPECT_EQ(test::Loot(*m_world).m_collectedLoot.size(), 3u);

    EXPECT_FALSE(counted.has_value());
    m_ui.m_lootClosed();
    EXPECT_EQ(counted, 0);
}

TEST_F(LootSimulatorTest, MasterLootIsGrantedOncePerLocationAndStillListedAndCounted)
{
    EnterEncounter();
    test::Loot(*m_world).m_collectedLoot = {{"lt_crate", 0}};
    Roll();
    ASSERT_EQ(m_ui.m_lootMenuShown, 1);
    ASSERT_EQ(m_ui.m_lootList->size(), 1u);
    const LootRecord& first = m_ui.m_lootList->front();
    EXPECT_EQ(first.name, "lt_crate");
    ASSERT_EQ(first.contents.size(), 1u);
    EXPECT_EQ(first.contents[0].name, "lt_master_idol");
    m_ui.m_lootClosed();
    EXPECT_EQ(m_counted, 1);

    StartWorld();
    EnterEncounter();
    test::Loot(*m_world).m_collectedLoot = {{"lt_crate", 0}};
    Roll();
    ASSERT_EQ(m_ui.m_lootMenuShown, 2);
    ASSERT_EQ(m_ui.m_lootList->size(), 1u);
    EXPECT_EQ(m_ui.m_lootList->front().name, "lt_crate");
    EXPECT_TRUE(m_ui.m_lootList->front().contents.empty());
    m_ui.m_lootClosed();
    EXPECT_EQ(m_counted, 1);
    EXPECT_EQ(CountItem(*m_campaign, "lt_master_idol"), 1);
    // Neither roll opened the crate's own content.
    EXPECT_EQ(CountItem(*m_campaign, "lt_idol"), 0);
}

TEST_F(LootSimulatorTest, MasterLootIndexOutsideTheListGrantsAndListsNothing)
{
    test::LogCapture log;
    EnterEncounter();
    test::Loot(*m_world).m_collectedLoot = {{"lt_crate", 1}, {"lt_crate", 1000}};

    const std::optional<int32_t>& counted = Roll();

    EXPECT_EQ(m_ui.m_lootMenuShown, 0);
    EXPECT_EQ(counted, 0);
    EXPECT_TRUE(m_campaign->GetInventory().GetItemList().GetEntries().empty());
    EXPECT_TRUE(m_campaign->GetLocationState("lt_location").m_boughtShopEntries.empty());
    const bool logged = std::any_of(log.m_lines.begin(), log.m_lines.end(), [](const std::string& line) {
        return line.find("lt_encounter") != std::string::npos && line.find("index 1") != std::string::npos;
    });
    EXPECT_TRUE(logged);
}

TEST_F(LootSimulatorTest, ContentRollPicksByRunningWeight)
{
    struct Case
    {
        const char* container;
        const char* granted;
        const char* notGranted;
    };
    // All weights 0: the running sum 0 already reaches the roll 0, so the first entry wins.
    // A first group without any table yields nothing, so the fallback content rolls.
    const Case cases[] = {
        {"lt_zero_weights", "lt_gem_first", "lt_gem_second"},
        {"lt_empty_group", "lt_idol", "lt_gem_first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container);
        m_campaign->GetInventory().GetItemList().Clear();
        LootList records;
        Loot().GiveItem(Object(c.container), &records, 0.0f);
        ASSERT_EQ(records.size(), 1u);
        ASSERT_EQ(records[0].contents.size(), 1u);
        EXPECT_EQ(records[0].contents[0].name, c.granted);
        EXPECT_EQ(CountItem(*m_campaign, c.granted), 1);
        EXPECT_EQ(CountItem(*m_campaign, c.notGranted), 0);
    }
}

TEST_F(LootSimulatorTest, GrantsWithoutRecordsCreditMoneyAtOnceWithinThePurse)
{
    struct Case
    {
        int32_t startMoney;
        bool withRecords;
        int32_t expectedMoney;
    };
    const Case cases[] = {
        {100, false, 130},
        {999990, false, 999999},
        // A reward roll leaves the crediting to the loot menu.
        {100, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMoney);
        m_campaign->SetMoney(c.startMoney);
        LootList records;
        Loot().GiveItem(Object("lt_crate"), c.withRecords ? &records : nullptr, 0.0f);
        EXPECT_EQ(m_campaign->GetMoney(), c.expectedMoney);
        EXPECT_EQ(records.empty(), !c.withRecords);
    }
}

TEST_F(LootSimulatorTest, InventoryOverLimitIsClearedBeforeTheCallback)
{
    struct Case
    {
        int32_t capacity;
        int overLimitMenus;
    };
    // The roll adds one item: over a capacity of 0, within one of 1.
    const Case cases[] = {{0, 1}, {1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        m_campaign->GetInventory().GetItemList().Clear();
        m_campaign->GetInventory().GetItemList().SetCapacity(c.capacity);
        m_ui.m_overLimitShown = 0;
        test::Loot(*m_world).m_collectedLoot = {{"lt_crate", -1}};
        const std::optional<int32_t>& counted = Roll();
        m_ui.m_lootClosed();
        EXPECT_EQ(m_ui.m_overLimitShown, c.overLimitMenus);
        if (c.overLimitMenus > 0) {
            EXPECT_FALSE(counted.has_value());
            m_ui.m_overLimitClosed();
        }
        EXPECT_EQ(counted, 0);
    }
}

TEST_F(LootSimulatorTest, LootMenuClosingAfterTheMissionWentAwayDoesNothing)
{
    test::Loot(*m_world).m_collectedLoot = {{"lt_crate", -1}};
    const std::optional<int32_t>& counted = Roll();
    ASSERT_EQ(m_ui.m_lootMenuShown, 1);
    m_simulator.reset();
    m_ui.m_lootClosed();
    EXPECT_FALSE(counted.has_value());
}

TEST_F(LootSimulatorTest, LootLeftCountsOnlyObjectsWhoseLootIsStillToCollect)
{
    std::vector<std::unique_ptr<GameObject>> objects;
    for (const char* name : {"lt_crate_object", "lt_barrel_object", "lt_crate_object"}) {
        objects.push_back(CreateGameObject(GameObjectDefinition::GetTable().FindShared(name)));
        objects.back()->m_id = ++test::EntityIds(*m_world).m_nextEntityId;
        m_world->GetRegistry().Insert(*objects.back());
    }
    EXPECT_EQ(Loot().CountLootLeft(), 2);
    for (const std::unique_ptr<GameObject>& object : objects) {
        m_world->GetRegistry().Erase(*object);
    }
    EXPECT_EQ(Loot().CountLootLeft(), 0);
}

TEST_F(LootSimulatorTest, ContainersThatYieldThemselvesStopAtTheDepthBound)
{
    test::LogCapture log;
    LootList records;
    Loot().GiveItem(Object("lt_nest"), &records, 0.0f);

    int32_t depth = 0;
    const LootList* level = &records;
    while (!level->empty()) {
        ASSERT_EQ(level->front().name, "lt_nest");
        level = &level->front().contents;
        ++depth;
    }
    EXPECT_EQ(depth, LootSimulator::kMaxContainerDepth + 1);
    const bool logged = std::any_of(log.m_lines.begin(), log.m_lines.end(),
                                    [](const std::string& line) { return line.find("lt_nest") != std::string::npos; });
    EXPECT_TRUE(logged);
}

} // namespace
} // namespace zov
