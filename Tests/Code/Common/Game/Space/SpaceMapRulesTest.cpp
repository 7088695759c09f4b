#include "SpaceMapRules.h"

#include "LogCapture.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceRulesFixture.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

struct ShownPointer
{
    std::string quest;
    fpVector2 position;
    std::string pointer;
};

class SpaceMapRulesTest : public test::SpaceRulesFixture
{
protected:
    SpaceMapRulesTest()
    {
        test::LoadDefinitionText(SpaceActorDefinition::GetTable(), "space_actors.xml",
                                 "<Root><SpaceActor><Name>player_ship</Name></SpaceActor></Root>");
        m_rules.SetShowQuestPointer(
            [this](const std::string& quest, const fpVector2& position, const std::string& pointer) {
                m_pointers.push_back({quest, position, pointer});
            });
    }

    void PlaceShip(const fpVector2& position)
    {
        m_world->SetPlayerShip(m_world->CreateActor(position, "player_ship").GetId());
    }

    static size_t CountLines(const test::LogCapture& log, const std::string& part)
    {
        return static_cast<size_t>(std::count_if(log.m_lines.begin(), log.m_lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    SpaceMapRules m_rules{nullptr, nullptr, m_world.get()};
    std::vector<ShownPointer> m_pointers;
};

using Points = std::vector<fpVector2>;

TEST_F(SpaceMapRulesTest, BoundsHoldTheNodesAndTheOriginWithAMargin)
{
    const struct
    {
        std::vector<NodeText> nodes;
        fpRect bounds;
    } cases[] = {
        {{}, {-1440, -960, 2880, 1920}},
        {{{1, "a", 100, 50}, {2, "b", -200, 300}}, {-1640, -960, 3180, 2220}},
        {{{1, "a", 500, 400}}, {-1440, -960, 3380, 2320}},
    };
    for (const auto& c : cases) {
        LoadMap(c.nodes, {});
        m_rules.ComputeBounds();
        EXPECT_EQ(m_world->GetBounds().x, c.bounds.x);
        EXPECT_EQ(m_world->GetBounds().y, c.bounds.y);
        EXPECT_EQ(m_world->GetBounds().w, c.bounds.w);
        EXPECT_EQ(m_world->GetBounds().h, c.bounds.h);
    }

    // Setting the territory loads its map and fits the bounds to it.
    m_bundle.Write("SpaceMaps/away.ge", test::SpaceMapFileText({{1, "far", 2000, -100}}, {}));
    m_bundle.Mount();
    m_rules.SetTerritoryMap("away");
    EXPECT_EQ(GetMap().GetMapName(), "away");
    EXPECT_EQ(m_world->GetBounds().x, -1440.0f);
    EXPECT_EQ(m_world->GetBounds().y, -1060.0f);
    EXPECT_EQ(m_world->GetBounds().w, 4880.0f);
}

// Earned reputation rising from 3 to 6 tours the known gates needing 4, 5 and 6 (in node
// order, after the ship), not 3 or 7 nor an unknown one.
TEST_F(SpaceMapRulesTest, RisingReputationToursTheGatesItOpens)
{
    LoadMap({{1, "mission", 0, 0, "raid"},
             {2, "g3", 30, 0, "", 3},
             {3, "g4", 40, 0, "", 4},
             {4, "g5", 50, 0, "", 5},
             {5, "hidden", 55, 0, "", 5},
             {6, "g6", 60, 0, "", 6},
             {7, "g7", 70, 0, "", 7}},
            {});
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        node.reachable = node.name != "hidden";
    }
    PlaceShip({-5, 8});
    GetCampaign().GetLocationState("raid_site").m_bestReputation = 6;
    m_context->m_reputationPair[0] = 3;

    // Without announcing nothing tours and the pair stays.
    m_rules.ComputeReputation(false, false);
    EXPECT_TRUE(m_world->GetFocusPoints().empty());
    EXPECT_EQ(m_context->m_reputationPair[0], 3);
    // Objectives 3 + 2 and one master loot.
    EXPECT_EQ(GetCampaign().GetLocationState("raid_site").m_attainableReputation, 6);

    m_rules.ComputeReputation(false, true);
    EXPECT_EQ(m_world->GetFocusPoints(), (Points{{-5, 8}, {40, 0}, {50, 0}, {60, 0}}));
    EXPECT_TRUE(m_world->IsBusy());
    EXPECT_EQ(m_context->m_reputationPair[0], 6);
    EXPECT_EQ(m_context->m_reputationPair[1], 6);

    // Once stored, the same total announces nothing.
    test::SpaceWorldAccess::FocusPoints(*m_world).clear();
    m_rules.ComputeReputation(false, true);
    EXPECT_TRUE(m_world->GetFocusPoints().empty());
}

TEST_F(SpaceMapRulesTest, GatesOpenedInTheTerritoryStayOpen)
{
    LoadMap({{1, "g4", 0, 0, "", 4}, {2, "g5", 10, 0, "", 5}}, {});
    GetCampaign().GetUnlockedNodes()["home"] = {2, 77};
    GetCampaign().GetUnlockedNodes()["away"] = {1};
    m_rules.ComputeReputation(false, false);
    EXPECT_TRUE(Node("g4").requiresReputation);
    EXPECT_FALSE(Node("g5").requiresReputation);
}

// A stored mission score recounts the locations' attainable reputation through the
// context's event; the pair shown on the map waits for the next announcement.
TEST_F(SpaceMapRulesTest, AStoredScoreRecountsTheReputation)
{
    LoadMap({{1, "mission", 0, 0, "raid"}, {2, "other", 10, 0, "raid_two"}}, {});
    GetCampaign().GetLocationState("raid_site").m_bestReputation = 4;
    GetCampaign().GetLocationState("raid_two").m_bestReputation = 1;
    m_context->ScoreChanged.Emit(true);
    EXPECT_EQ(GetCampaign().GetLocationState("raid_site").m_attainableReputation, 6);
    // "raid_two" counts its one known objective.
    EXPECT_EQ(GetCampaign().GetLocationState("raid_two").m_attainableReputation, 2);
    EXPECT_EQ(m_context->m_reputationPair[0], 0);

    m_rules.ComputeReputation(false, true);
    EXPECT_EQ(m_context->m_reputationPair[0], 5);
    EXPECT_EQ(m_context->m_reputationPair[1], 8);
}

// An encounter naming an objective that has no definition is counted without it and
// reported once, however often the totals are recomputed.
TEST_F(SpaceMapRulesTest, AMissingObjectiveIsReportedOnceAndSkipped)
{
    test::LogCapture log;
    LoadMap({{1, "other", 10, 0, "raid_two"}}, {});
    m_rules.ComputeReputation(false, true);
    m_rules.ComputeReputation(true, true);
    EXPECT_EQ(GetCampaign().GetLocationState("raid_two").m_attainableReputation, 2);
    EXPECT_EQ(CountLines(log, "forgotten"), 1u);
}

TEST_F(SpaceMapRulesTest, NodeStatesFollowTheQuests)
{
    LoadMap({{1, "mission", 0, 0, "raid"}, {2, "vault"}, {3, "cellar"}, {4, "bar", 0, 0, "tavern"}, {5, "plain"}}, {});
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        node.pointerShown = true;
    }
    m_rules.UpdateNodeStates();
    EXPECT_EQ(Node("mission").encounter, "raid");
    EXPECT_TRUE(Node("vault").questLocked);  // its only quest is ActiveLocked
    EXPECT_TRUE(Node("cellar").questLocked); // its quest waits for "quest_done"
    EXPECT_FALSE(Node("bar").questLocked);   // an open quest
    EXPECT_FALSE(Node("plain").questLocked); // no quest at all
    EXPECT_FALSE(Node("bar").pointerShown);

    QuestState& quests = GetCampaign().GetQuestState();
    quests.CompleteQuest("quest_done");
    quests.CompleteQuest("quest_closed");
    m_rules.UpdateNodeStates();
    EXPECT_EQ(Node("mission").encounter, "raid_after");
    EXPECT_EQ(Node("mission").fileEncounter, "raid");
    EXPECT_FALSE(Node("vault").questLocked);
    EXPECT_FALSE(Node("cellar").questLocked);
}

TEST_F(SpaceMapRulesTest, OpenQuestsPointAtTheirNodesAndTourThemOnce)
{
    test::LogCapture log;
    LoadMap({{1, "start"}, {2, "bar", 300, 40, "tavern"}}, {{1, 2}});
    PlaceShip({0, 0});

    m_rules.Update(0.1f);
    ASSERT_EQ(m_pointers.size(), 1u);
    EXPECT_EQ(m_pointers[0].quest, "quest_open");
    // Aimed by the bar's character, the tour looking at the character itself.
    EXPECT_EQ(m_pointers[0].position, (fpVector2{305, -20}));
    EXPECT_EQ(m_pointers[0].pointer, "arrow");
    EXPECT_TRUE(Node("bar").pointerShown);
    EXPECT_EQ(m_world->GetFocusPoints(), (Points{{0, 0}, {300, 20}}));
    EXPECT_TRUE(m_world->IsBusy());
    EXPECT_STREQ(GetCampaign().GetPendingConversation().c_str(), "talk_open");
    EXPECT_EQ(GetCampaign().GetQuestState().Find("quest_open")->m_presentationState, 2);

    // Every update aims the pointer again; the tour and the talk come only once. The
    // quest whose pointer has no definition is reported once and shows nothing.
    test::SpaceWorldAccess::FocusPoints(*m_world).clear();
    GetCampaign().SetPendingConversation(mapped_const_string_ref());
    m_rules.Update(0.1f);
    EXPECT_EQ(m_pointers.size(), 2u);
    EXPECT_TRUE(m_world->GetFocusPoints().empty());
    EXPECT_TRUE(GetCampaign().GetPendingConversation().empty());
    EXPECT_EQ(CountLines(log, "no_such_pointer"), 1u);

    // Nothing while fading out of the territory.
    test::SpaceWorldAccess::TravelState(*m_world) = SpaceWorld::kTravelFadeOut;
    m_rules.Update(0.1f);
    EXPECT_EQ(m_pointers.size(), 2u);
}

// A quest placed in another territory points at the exit that leads there.
TEST_F(SpaceMapRulesTest, AQuestElsewherePointsAtTheExitThere)
{
    QuestState& quests = GetCampaign().GetQuestState();
    quests.CompleteQuest("quest_lost");
    LoadMap({{1, "start"}, {2, "exit_away", 90, 10}, {3, "bar", 300, 40, "tavern"}}, {});
    GetMap().BuildExits({{"exit_away", "start", "away", false}});
    test::LoadDefinitionText(QuestDefinition::GetTable(), "quests_away.xml",
                             "<Root><Quest><Name>quest_away</Name><Encounter>tavern</Encounter>"
                             "<Territory>away</Territory><Pointer>arrow</Pointer></Quest></Root>");
    quests.EnsureEntry(InternString("quest_away"));
    quests.CompleteQuest("quest_open");

    m_rules.UpdateQuestMarkers();
    ASSERT_EQ(m_pointers.size(), 1u);
    EXPECT_EQ(m_pointers[0].quest, "quest_away");
    // The exit's location character places the pointer.
    EXPECT_EQ(m_pointers[0].position, (fpVector2{90, -20}));
}

TEST_F(SpaceMapRulesTest, NodesAreFoundByNameEncounterOrLocation)
{
    LoadMap({{1, "start"}, {2, "raid"}, {3, "mission", 0, 0, "raid"}, {4, "bar", 0, 0, "tavern"}}, {});
    const struct
    {
        const char* name;
        const char* node; // null: none
    } cases[] = {
        {"start", "start"}, {"raid", "raid"}, {"raid_site", "mission"}, {"tavern", "bar"}, {"nowhere", nullptr},
    };
    for (const auto& c : cases) {
        const SpaceMapNode* found = m_rules.FindNodeForName(c.name);
        if (c.node == nullptr) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->name, c.node) << c.name;
        }
    }
}

TEST_F(SpaceMapRulesTest, TheInitialFacingLooksAlongTheFirstEdge)
{
    LoadMap({{1, "a"}, {2, "b", 0, 50}, {3, "c", 30, 40}, {4, "alone", 9, 9}, {5, "dangling", 5, 5}},
            {{2, 1}, {1, 3}, {5, 42}, {5, 1}});
    const struct
    {
        const char* node;
        fpVector2 facing;
    } cases[] = {
        {"a", {0, 1}},
        {"c", {-0.6f, -0.8f}},
        {"alone", {0, 0}},
        {"dangling", {0, 0}},
    };
    for (const auto& c : cases) {
        const fpVector2 facing = m_rules.GetInitialFacing(&Node(c.node));
        EXPECT_NEAR(facing.x, c.facing.x, 1e-6f) << c.node;
        EXPECT_NEAR(facing.y, c.facing.y, 1e-6f) << c.node;
    }
    EXPECT_EQ(m_rules.GetInitialFacing(nullptr), (fpVector2{0, 0}));
}

// A ship placed on a misspelt node goes to the territory's start node, else to the map's
// first node, and the name is logged.
TEST_F(SpaceMapRulesTest, AMisspeltPlacementFallsBackAndIsLogged)
{
    test::LogCapture log;
    LoadMap({{1, "first"}, {2, "start"}}, {});
    EXPECT_EQ(m_rules.FindPlacementNode("first"), &Node("first"));
    EXPECT_TRUE(log.m_lines.empty());
    EXPECT_EQ(m_rules.FindPlacementNode("strat"), &Node("start"));
    EXPECT_EQ(CountLines(log, "strat"), 1u);

    // "away" names no start node.
    GetCampaign().SetCurrentTerritory("away");
    EXPECT_EQ(m_rules.FindPlacementNode("strat"), &Node("first"));
    LoadMap({}, {}, "away");
    EXPECT_EQ(m_rules.FindPlacementNode("strat"), nullptr);
}

} // namespace
} // namespace zov
