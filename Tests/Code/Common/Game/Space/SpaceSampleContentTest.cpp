/*
 * Checks the shipped definitions and space maps against each other, so that a name misspelt in the
 * data fails a test. The definition tables are shared state: they are filled once for the suite,
 * only read by the tests and emptied at the end. Map graphs are built on demand through Map(),
 * which turns anything logged during a load into a failure. Each test walks a table by index,
 * fetches the graph of the territory concerned and looks its names up in the other tables. EXPECT
 * lets one run report many broken names, while ASSERT stands before pointers that are dereferenced
 * afterwards.
 */
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GameDefinitions.h"
#include "GameDefinitionsReset.h"
#include "LanguageTextKeys.h"
#include "LogCapture.h"
#include "PointerDefinition.h"
#include "QuestDefinition.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "TempBundle.h"
#include "TerritoryDefinition.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace zov {
namespace {

// The shipped space map: every territory's map loads without a report, its start and
// exit nodes exist and lead to nodes that exist, and every name the map's pieces use
// (characters, encounters, quests, pointers, texts) names something that is there.
class SpaceSampleContent : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The mount comes first because the groups loaded below are read from the shipped
        // Resources folder; the user folder is a fresh temporary one.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                      test::FreshTempDir("SpaceSampleContent") / "User");
        RegisterGameDefinitions();
        // Emptied before loading, so that entries left by an earlier suite in the same process
        // cannot satisfy a lookup here.
        test::ClearGameDefinitions();
        LoadDefinitionGroup(1);
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    // Each territory's graph, loaded once.
    SpaceMapGraph& Map(const TerritoryDefinition& territory)
    {
        // For a name not seen yet, operator[] inserts a null pointer, which the check below takes
        // as "not loaded". Being a reference, it also stores the new graph straight into the map.
        std::unique_ptr<SpaceMapGraph>& graph = m_maps[territory.GetName().c_str()];
        if (!graph) {
            graph = std::make_unique<SpaceMapGraph>();
            // The capture must exist before Load() to see its reports. It lives only for this
            // first load, so a graph taken from the cache is not checked again.
            test::LogCapture log;
            graph->Load(territory.m_map.c_str());
            // EXPECT rather than ASSERT, which cannot be used in a function returning a value. The
            // message is evaluated only on failure, so front() is never called on an empty list.
            EXPECT_TRUE(log.m_lines.empty()) << territory.GetName().c_str() << ": " << log.m_lines.front();
        }
        return *graph;
    }

    static bool CharacterExists(const mapped_const_string_ref& name)
    {
        return SpaceCharacterDefinition::GetTable().Find(name) != nullptr;
    }

    // Keyed by territory name. GoogleTest makes a new fixture object for each test, so the graphs
    // are shared within a test but not between tests. References returned by Map() stay valid
    // while other territories are added, since each graph is held by its own pointer.
    std::map<std::string, std::unique_ptr<SpaceMapGraph>> m_maps;
};

TEST_F(SpaceSampleContent, TerritoriesMapsAndExitsLeadSomewhere)
{
    const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
    const std::set<std::string> keys = test::AllLanguageTextKeys();
    ASSERT_NE(territories.Find("sector_one"), nullptr);
    ASSERT_NE(territories.Find("citadel_territory"), nullptr);
    bool offersNewGamePlus = false;
    for (size_t i = 0; i < territories.GetCount(); ++i) {
        const TerritoryDefinition& territory = territories.GetAt(i);
        const char* name = territory.GetName().c_str();
        SpaceMapGraph& map = Map(territory);
        EXPECT_FALSE(map.GetNodes().empty()) << name;
        EXPECT_NE(map.FindNodeByName(territory.m_startNode.c_str()), nullptr) << name;
        EXPECT_TRUE(keys.count(territory.m_localizedNameId.c_str())) << territory.m_localizedNameId.c_str();
        EXPECT_FALSE(territory.m_exitDestinations.empty()) << name;
        for (const TerritoryDefinition::ExitDestination& exit : territory.m_exitDestinations) {
            EXPECT_NE(map.FindNodeByName(exit.m_fromNode), nullptr) << exit.m_fromNode;
            const TerritoryDefinition* destination = territories.Find(exit.m_toTerritory);
            // A missing destination ends the whole test, because the next check needs its graph.
            ASSERT_NE(destination, nullptr) << exit.m_toTerritory;
            // An exit may lead to a territory the loop has not reached yet; its graph is then
            // loaded here, while "map" is still in use, and reused when its turn comes.
            EXPECT_NE(Map(*destination).FindNodeByName(exit.m_toNode), nullptr)
                << exit.m_toNode;
            offersNewGamePlus = offersNewGamePlus || exit.m_resetProgress;
        }
        // Every node is joined to the map.
        for (const SpaceMapNode& node : map.GetNodes()) {
            EXPECT_FALSE(map.GetEdges(node.id).empty()) << name << " " << node.name;
        }
    }
    // Gathered over all territories: a single exit that resets progress is enough.
    EXPECT_TRUE(offersNewGamePlus);
    // The last exit asks before it ends the voyage, in words of its own.
    for (const char* key : {"popup_new_game_plus_ingame_title", "popup_new_game_plus_ingame_text"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }

    SpaceMapGraph& sector = Map(territories.Get("sector_one"));
    for (const char* node : {"node_start", "node_first_mission", "node_exit", "node_bar", "node_fixed", "node_gate"}) {
        EXPECT_NE(sector.FindNodeByName(node), nullptr) << node;
    }
}

TEST_F(SpaceSampleContent, ShipsNodesAndLocationsNameCharactersThatExist)
{
    const Constants& constants = Constants::GetDefault();
    const SpaceActorDefinition* ship = SpaceActorDefinition::GetTable().Find(constants.m_spaceShip);
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(CharacterExists(ship->m_spaceCharacter)) << ship->m_spaceCharacter.c_str();
    EXPECT_GT(ship->m_maxSpeed, 0.0f);
    EXPECT_LT(constants.m_spaceCameraMinMaxZoom.x, constants.m_spaceCameraMinMaxZoom.y);

    const DefinitionTable<TerritoryDefinition>& territories = TerritoryDefinition::GetTable();
    for (size_t i = 0; i < territories.GetCount(); ++i) {
        for (const SpaceMapNode& node : Map(territories.GetAt(i)).GetNodes()) {
            if (!node.encounter.empty()) {
                const EncounterDefinition& encounter = EncounterDefinition::GetTable().Get(node.encounter);
                EXPECT_TRUE(CharacterExists(encounter.m_spaceCharacter)) << node.name;
            }
            // Locations are looked up by node name and are optional: a node without one passes,
            // and only a definition that is found must name a known character.
            if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node.name)) {
                EXPECT_TRUE(CharacterExists(location->m_spaceCharacter)) << node.name;
            }
        }
    }

    // The three looks and a plain one: one without a character, and the bar's dropping
    // the mission's effects.
    const DefinitionTable<SpaceCharacterDefinition>& characters = SpaceCharacterDefinition::GetTable();
    for (const char* drawn : {"char_player_ship", "char_mission_node", "char_bar_location"}) {
        EXPECT_FALSE(characters.Get(drawn).m_rigidCharacter.empty()) << drawn;
    }
    EXPECT_TRUE(characters.Get("char_plain_node").m_rigidCharacter.empty());
    EXPECT_FALSE(characters.Get("char_mission_node").m_effects.empty());
    EXPECT_TRUE(characters.Get("char_bar_location").m_effects.empty());
}

TEST_F(SpaceSampleContent, QuestsPointAtNodesOfTheirTerritory)
{
    const DefinitionTable<QuestDefinition>& quests = QuestDefinition::GetTable();
    bool anyPointer = false;
    for (size_t i = 0; i < quests.GetCount(); ++i) {
        const QuestDefinition& quest = quests.GetAt(i);
        const char* name = quest.GetName().c_str();
        // A quest without an encounter has no place on a map, so it is skipped before its
        // territory is required.
        if (quest.m_encounter.empty()) {
            continue;
        }
        const TerritoryDefinition* territory = TerritoryDefinition::GetTable().Find(quest.m_territory);
        ASSERT_NE(territory, nullptr) << name;
        bool placed = false;
        for (const SpaceMapNode& node : Map(*territory).GetNodes()) {
            // Compares with the encounter as written in the map file. "encounter" can be swapped
            // as quests complete, as when "raid" becomes "raid_after" while fileEncounter remains
            // "raid".
            placed = placed || node.fileEncounter == quest.m_encounter.c_str();
        }
        EXPECT_TRUE(placed) << name;
        EXPECT_TRUE(quest.m_pointer.empty() || PointerDefinition::GetTable().Find(quest.m_pointer)) << name;
        anyPointer = anyPointer || !quest.m_pointer.empty();
    }
    // Without this, the pointer check above would pass even if no placed quest had a pointer at
    // all.
    EXPECT_TRUE(anyPointer);
}

} // namespace
} // namespace zov
