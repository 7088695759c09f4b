#pragma once

#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "GameDefinitionsReset.h"
#include "LocationState.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "PointerDefinition.h"
#include "QuestDefinition.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceMapText.h"
#include "SpaceWorld.h"
#include "TempBundle.h"
#include "TerritoryDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov::test {

// A small campaign for the space map's rules: a few encounters, quests, objectives,
// pointers and locations, a territory "home" whose map each test writes, and the game
// context with its space world. Header-only: the test links GameSpace, TestSupport and
// FrameworkEngine itself.
//
// Encounters: "raid" and "raid_two" are missions (tarvo) at locations "raid_site" and
// "raid_two"; "tavern" is a bar; "raid_after" replaces "raid" once "quest_done" is
// completed. Quests: "quest_done" (no place); "quest_open" at "tavern" with the pointer
// "arrow" and the map talk "talk_open"; "quest_closed" at "vault", ActiveLocked;
// "quest_later" at "cellar", unlocked by "quest_done"; "quest_lost" at "tavern" with the
// pointer "no_such_pointer".
class SpaceRulesFixture : public ::testing::Test
{
protected:
    SpaceRulesFixture()
    {
        LoadDefinitionText(MissionObjectiveDefinition::GetTable(), "mission_objectives.xml", R"(<Root>
            <Objective><Name>reach</Name><Type>wait</Type><Reputation>3</Reputation></Objective>
            <Objective><Name>hold</Name><Type>wait</Type><Reputation>2</Reputation></Objective>
        </Root>)");
        LoadDefinitionText(EncounterDefinition::GetTable(), "encounters.xml", R"(<Root>
            <Encounter><Name>raid</Name><MissionType>tarvo</MissionType>
                <SharedLocationName>raid_site</SharedLocationName>
                <QuestReplacement Encounter="raid_after">quest_done</QuestReplacement>
                <MissionObjectives><Group><Objective Name="reach"/><Objective Name="hold"/></Group></MissionObjectives>
                <MasterLoot><Loot>chest</Loot></MasterLoot></Encounter>
            <Encounter><Name>raid_after</Name><MissionType>tarvo</MissionType>
                <SharedLocationName>raid_site</SharedLocationName></Encounter>
            <Encounter><Name>raid_two</Name><MissionType>tarvo</MissionType>
                <MissionObjectives><Group><Objective Name="hold"/><Objective Name="forgotten"/></Group></MissionObjectives>
            </Encounter>
            <Encounter><Name>tavern</Name><MissionType>bar</MissionType></Encounter>
        </Root>)");
        LoadDefinitionText(QuestDefinition::GetTable(), "quests.xml", R"(<Root>
            <Quest><Name>quest_done</Name></Quest>
            <Quest><Name>quest_open</Name><Encounter>tavern</Encounter><Pointer>arrow</Pointer>
                <MapConversation>talk_open</MapConversation></Quest>
            <Quest><Name>quest_closed</Name><Encounter>vault</Encounter><ActiveLocked>true</ActiveLocked></Quest>
            <Quest><Name>quest_later</Name><Encounter>cellar</Encounter><UnlockedBy>quest_done</UnlockedBy></Quest>
            <Quest><Name>quest_lost</Name><Encounter>tavern</Encounter><Pointer>no_such_pointer</Pointer></Quest>
        </Root>)");
        LoadDefinitionText(PointerDefinition::GetTable(), "pointers.xml",
                           "<Root><Pointer><Name>arrow</Name></Pointer></Root>");
        LoadDefinitionText(TerritoryDefinition::GetTable(), "territories.xml", R"(<Root>
            <Territory><Name>home</Name><Map>home</Map><StartNode>start</StartNode></Territory>
            <Territory><Name>away</Name><Map>away</Map></Territory>
        </Root>)");
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_context->GetCampaign().SetCurrentTerritory("home");
        m_world = std::make_unique<SpaceWorld>(m_context.get());
    }

    using NodeText = SpaceMapNodeText;

    // Writes SpaceMaps/<map>.ge with these nodes and edges (pairs of ids) and loads it
    // into the context's map.
    void LoadMap(const std::vector<NodeText>& nodes, const std::vector<std::pair<int32_t, int32_t>>& edges,
                 const std::string& map = "home")
    {
        m_bundle.Write("SpaceMaps/" + map + ".ge", SpaceMapFileText(nodes, edges));
        m_bundle.Mount();
        GetMap().Load(map);
    }

    SpaceMapGraph& GetMap() { return m_context->GetSpaceMap(); }
    Persistent& GetCampaign() { return m_context->GetCampaign(); }
    SpaceMapNode& Node(const std::string& name)
    {
        SpaceMapNode* node = GetMap().FindNodeByName(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    std::vector<std::string> ReachableNames()
    {
        std::vector<std::string> names;
        for (const SpaceMapNode& node : GetMap().GetNodes()) {
            if (node.reachable) {
                names.push_back(node.name);
            }
        }
        return names;
    }
    void CompleteLocation(const std::string& location)
    {
        GetCampaign().GetLocationState(location).m_conversationsSeen = true;
    }

    // First, so that the tables are emptied after everything pointing into them.
    ScopedGameDefinitions m_definitions;
    TempBundle m_bundle{"SpaceRules"};
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<SpaceWorld> m_world;
};

} // namespace zov::test
