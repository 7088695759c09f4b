/*
 * Exercises the simulator's debug-menu functions: listing spawnable definitions, replacing the
 * captain, equipping weapons and hats, and spawning actors and objects. Small extra definitions
 * are loaded over the sample campaign first, because that content flags nothing for these menus.
 * One fixture builds a bare world and adds its own actors; the other runs a prepared ship mission
 * and feeds it input step by step. Adds and removals are queued in the entity simulator, so many
 * checks flush them before looking an actor up again. The debug requests, the debug draw and the
 * random generator are global, so the fixtures set them per test.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "Inventory.h"
#include "ItemList.h"
#include "CrewRoster.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Random.h"
#include "RecordingDebugDraw.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMapSimulator.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A few entries of our own over the sample campaign in the program's tables (the
// sample content flags nothing for the debug menus); again after the tables were emptied.
void LoadDebugEntries()
{
    // Remembers which generation of the definition tables received the entries. Both suites call
    // this function, so without the check the second call would load the same names again into
    // tables that still hold them.
    static uint64_t loadedIn = test::kNotLoaded;
    if (test::StillLoaded(loadedIn)) {
        return;
    }
    loadedIn = test::DefinitionTablesGeneration();
    struct Extra
    {
        DefinitionTableBase& table;
        const char* xml;
    };
    // Static, so the parsed trees outlive the call. There is one document for each entry of
    // extras, so another table needs a larger array here. On a reload, load_string discards the
    // tree the document held before.
    static pugi::xml_document documents[4];
    // Most lists get an entry that must appear and one that must not: an actor with CanDebugSpawn
    // true beside one with false, a persona with a conversation beside one without.
    const Extra extras[] = {
        {ActorDefinition::GetTable(), R"(<ActorDefinitions>
            <Actor><Name>debug_spawnable</Name><Template>crew_base</Template><CanDebugSpawn>true</CanDebugSpawn></Actor>
            <Actor><Name>debug_hidden</Name><Template>crew_base</Template><CanDebugSpawn>false</CanDebugSpawn></Actor>
            </ActorDefinitions>)"},
        {GameObjectDefinition::GetTable(), R"(<GameObjectDefinitions>
            <GameObject><Name>debug_crate</Name><CanDebugSpawn>true</CanDebugSpawn></GameObject>
            </GameObjectDefinitions>)"},
        {PersonaDefinition::GetTable(), R"(<Personas>
            <Persona><Name>debug_talker</Name>
              <Conversations><Conversation Type="Personal">c_debug</Conversation></Conversations></Persona>
            <Persona><Name>debug_silent</Name></Persona>
            <Persona><Name>debug_spawnable</Name></Persona>
            </Personas>)"},
        {EncounterDefinition::GetTable(), R"(<EncounterDefinitions>
            <Encounter><Name>debug_ending</Name><EndConversation>c_debug</EndConversation></Encounter>
            </EncounterDefinitions>)"},
    };
    for (size_t i = 0; i < std::size(extras); ++i) {
        // A failed ASSERT returns from this function only, which is why it has to return void.
        ASSERT_TRUE(documents[i].load_string(extras[i].xml));
        LoadDefinitionEntries(extras[i].table, documents[i].document_element(), "debug_test.xml");
    }
    // PostLoad runs after the loop, once every extra entry is in its table. Both actors build on
    // the crew_base template, which comes from the sample campaign.
    for (const char* name : {"debug_spawnable", "debug_hidden"}) {
        ActorDefinition::GetTable().Get(name).PostLoad();
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Fixture over a world without a ship or actors; each test adds what it needs. The members are
// built in declaration order and each takes the one before it: campaign, context, world, then the
// simulator. Reordering them would hand out objects that are not built yet.
class SimulatorDebugTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The sample campaign comes first, since the extra actors name one of its templates.
        test::LoadTestWorldDefinitions();
        LoadDebugEntries();
    }

    SimulatorDebugTest()
    {
        // A fixed seed makes each test draw the same random sequence, whatever ran before it.
        CreateGlobalRandom(5);
        m_campaign->SetDifficultyName("Regular");
        m_simulator.Init();
    }

    // Adds an actor of the named definition at a position, with its id assigned before it is
    // handed over. The entity simulator owns the actor from then on, so the returned reference is
    // good only until the actor is removed and the removal flushed.
    Actor& AddActor(const char* name, const fpVector2& position)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        actor->m_physics.SetPosition(position);
        m_simulator.GetEntitySimulator().AssignId(*actor);
        return static_cast<Actor&>(m_simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
    }

    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

TEST_F(SimulatorDebugTest, ListsAppendOnlyTheFlaggedAndTalkingDefinitions)
{
    // An entry already in the vector shows whether the function clears its argument; the later
    // lists start from a cleared vector instead.
    std::vector<std::string> names{"kept"};
    Simulator::ListSpawnableActors(names);
    EXPECT_EQ(names.front(), "kept") << "the lists append";
    EXPECT_TRUE(Contains(names, "debug_spawnable"));
    EXPECT_FALSE(Contains(names, "debug_hidden"));
    EXPECT_FALSE(Contains(names, Constants::GetDefault().m_captain.c_str()));

    names.clear();
    Simulator::ListSpawnableGameObjects(names);
    // Compares the whole list, which works only while no game object of the sample campaign
    // carries the flag. The actor lists above are checked by name instead.
    EXPECT_EQ(names, std::vector<std::string>{"debug_crate"}) << "actors are not game-object definitions";

    names.clear();
    Simulator::ListConversationPersonas(names);
    EXPECT_TRUE(Contains(names, "debug_talker"));
    EXPECT_FALSE(Contains(names, "debug_silent"));

    names.clear();
    Simulator::ListConversationEncounters(names);
    // This encounter has an EndConversation and nothing else, so an ending conversation alone is
    // enough to be listed.
    EXPECT_TRUE(Contains(names, "debug_ending"));
    // Makes sure the encounter exists; otherwise its absence from the list would prove nothing.
    ASSERT_NE(EncounterDefinition::GetTable().Find("encounter_fixed"), nullptr) << "a loaded encounter without any";
    EXPECT_FALSE(Contains(names, "encounter_fixed"));
}

TEST_F(SimulatorDebugTest, ReplacedCaptainGivesItsPlaceCrewAndTurnSlotToTheNewOne)
{
    Actor& old = AddActor(Constants::GetDefault().m_captain.c_str(), fpVector2(300.0f, 120.0f));
    Actor& other = AddActor("crew_robot", fpVector2(60.0f, 120.0f));
    test::Roster(m_world).m_captainId = old.m_id;
    // Copied now, because the old actor is destroyed by the flush below and its id is still needed
    // afterwards.
    const uint32_t oldId = old.m_id;
    // The captain takes the second slot, so the expected order afterwards is the other actor first
    // and the new id in slot 1.
    test::Turns(m_world).m_activeActors = {other.m_id, oldId};

    m_simulator.DebugReplaceCaptain("debug_spawnable");
    const uint32_t newId = test::Roster(m_world).m_captainId;
    ASSERT_NE(newId, oldId);
    Actor* captain = m_world.FindActor(newId);
    ASSERT_NE(captain, nullptr) << "the new captain is in the world at once";
    // GetCaptain spawns a captain when it finds none, so getting the same actor back shows that
    // the roster id already leads to the new one.
    EXPECT_EQ(&m_simulator.GetCaptain(), captain) << "no other captain is spawned meanwhile";
    EXPECT_EQ(std::string(captain->GetActorDefinition().GetName().c_str()), "debug_spawnable");
    EXPECT_FLOAT_EQ(captain->m_physics.GetPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(captain->m_physics.GetPosition().y, 120.0f);
    EXPECT_EQ(test::Turns(m_world).m_activeActors, (std::vector<uint32_t>{other.m_id, newId}));
    EXPECT_TRUE(m_campaign->GetInventory().GetCrewList().ContainsName("debug_spawnable"));

    // The old captain is only queued for removal until here. The roster is checked again after the
    // flush, since removing an actor could otherwise reset the captain id that now belongs to his
    // successor.
    m_simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_EQ(m_world.FindActor(oldId), nullptr) << "the old captain left";
    EXPECT_EQ(test::Roster(m_world).m_captainId, newId) << "its leaving does not clear the new captain";
}

TEST_F(SimulatorDebugTest, ReplacingTheCaptainWithAnUnknownNameChangesNothing)
{
    Actor& old = AddActor(Constants::GetDefault().m_captain.c_str(), fpVector2(300.0f, 120.0f));
    test::Roster(m_world).m_captainId = old.m_id;
    m_simulator.DebugReplaceCaptain("no_such_actor");
    // A removal queued by mistake would show only after a flush, so the flush comes before the
    // checks.
    m_simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_EQ(test::Roster(m_world).m_captainId, old.m_id);
    // Compares addresses, so a new actor under the same id would fail too.
    EXPECT_EQ(m_world.FindActor(old.m_id), &old);
    EXPECT_FALSE(m_campaign->GetInventory().GetCrewList().ContainsName("no_such_actor"));
}

TEST_F(SimulatorDebugTest, WeaponAndHatEquipTheCurrentActorAndACrewMembersLoadout)
{
    const std::string captainName = Constants::GetDefault().m_captain.c_str();
    Actor& crew = AddActor(captainName.c_str(), fpVector2(300.0f, 120.0f));
    Actor& stranger = AddActor("enemy_gunner", fpVector2(420.0f, 120.0f));
    Inventory& inventory = m_campaign->GetInventory();
    // Roster membership is what separates the two actors here: both get a crew-list id and a
    // loadout below, but only the captain becomes a CrewMember.
    m_campaign->GetCrewRoster().GetMembers()[captainName] = CrewMember(PersonaDefinition::GetTable().Find(captainName));
    const int32_t gunId = inventory.GetItemList().GetOrAddId("gun_plain");
    const int32_t capId = inventory.GetHatList().GetOrAddId("Crew_Cap");
    // Loadouts are kept by crew-list id.
    for (const std::string& name : {captainName, std::string("enemy_gunner")}) {
        inventory.GetCrewList().GetOrAddId(name);
        inventory.GetOrAddLoadout(name);
    }
    // Later checks dereference FindLoadout directly, so both loadouts must exist before going on.
    ASSERT_NE(inventory.FindLoadout(captainName), nullptr);
    ASSERT_NE(inventory.FindLoadout("enemy_gunner"), nullptr);
    // Index 0 of the turn order is the crew member and index 1 the stranger; the debug functions
    // act on whichever the current index selects.
    test::Turns(m_world).m_activeActors = {crew.m_id, stranger.m_id};

    // The crew member: the actor and its loadout, with the ids of the campaign's lists.
    test::Turns(m_world).m_currentActorIndex = 0;
    m_simulator.DebugSetWeapon("gun_plain");
    m_simulator.DebugSetHat("Crew_Cap");
    EXPECT_EQ(std::string(crew.m_weaponOverride.c_str()), "gun_plain");
    EXPECT_EQ(std::string(crew.m_hat.c_str()), "Crew_Cap");
    // The actor stores the item by name, the loadout by the id of the campaign's list, so both
    // sides are checked.
    EXPECT_EQ(inventory.FindLoadout(captainName)->m_weaponId, gunId);
    EXPECT_EQ(inventory.FindLoadout(captainName)->m_hatId, capId);
    // A hat the campaign does not hold: worn, and the loadout holds none.
    m_simulator.DebugSetHat("Crew_Helmet");
    EXPECT_EQ(std::string(crew.m_hat.c_str()), "Crew_Helmet");
    // Id 0 means no hat. Crew_Helmet was never added to the hat list, so the loadout drops from
    // capId to 0 instead of keeping the cap the actor no longer wears.
    EXPECT_EQ(inventory.FindLoadout(captainName)->m_hatId, 0);
    // An unknown weapon changes nothing.
    m_simulator.DebugSetWeapon("no_such_weapon");
    EXPECT_EQ(std::string(crew.m_weaponOverride.c_str()), "gun_plain");
    EXPECT_EQ(inventory.FindLoadout(captainName)->m_weaponId, gunId);

    // Not a crew member: only the actor changes, even with a loadout of its name.
    test::Turns(m_world).m_currentActorIndex = 1;
    m_simulator.DebugSetWeapon("gun_plain");
    m_simulator.DebugSetHat("Crew_Cap");
    EXPECT_EQ(std::string(stranger.m_weaponOverride.c_str()), "gun_plain");
    EXPECT_EQ(std::string(stranger.m_hat.c_str()), "Crew_Cap");
    // The loadout still has its initial ids of 0, although the actor itself now carries both
    // items.
    EXPECT_EQ(inventory.FindLoadout("enemy_gunner")->m_weaponId, 0);
    EXPECT_EQ(inventory.FindLoadout("enemy_gunner")->m_hatId, 0);

    // No current actor: nothing to equip.
    test::Turns(m_world).m_currentActorIndex = 2;
    // Index 2 is one past the two active actors, so the call must cope with an index that selects
    // nobody. The stranger, equipped last, keeps the cap.
    m_simulator.DebugSetHat("Crew_Helmet");
    EXPECT_EQ(std::string(stranger.m_hat.c_str()), "Crew_Cap");
}

// Debug spawns on the fixture ship: the captain stands on the floor at (1, 6); the
// deck's cells on row 2 are the first standable ones of the 10 x 10 window around him.
class DebugSpawnTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadActorTestShipDefinitions();
        LoadDebugEntries();
    }

    DebugSpawnTest()
    {
        CreateGlobalRandom(5);
        m_mission.fixture.Base().Campaign().SetDifficultyName("Regular");
        // Makes the simulator draw into the recorder, which the tests read through CountOutlines.
        SetGameDebugDraw(&m_draw);
        Simulator::s_debugRequests.m_spawnManual = false;
    }

    ~DebugSpawnTest() override
    {
        // The request flag and the draw pointer outlive the fixture. A flag left set would turn
        // later spawns into manual placements, and the pointer would refer to a destroyed
        // recorder.
        Simulator::s_debugRequests.m_spawnManual = false;
        SetGameDebugDraw(nullptr);
        DestroyGlobalRandom();
    }

    Simulator& Sim() { return m_mission.simulator; }
    WorldState& World() { return m_mission.World(); }

    // The actor spawned last, once the adds are flushed.
    Actor* Spawn(const char* name)
    {
        // Finds the new actor by comparing the highest id before and after, which relies on new
        // ids being larger than those in use. The flush is needed because a spawned actor is only
        // queued at first. Returns null when no actor was added.
        const uint32_t before = LastActorId();
        Sim().DebugSpawnActor(name);
        Sim().GetEntitySimulator().FlushAdds();
        const uint32_t after = LastActorId();
        return after != before ? World().FindActor(after) : nullptr;
    }

    uint32_t LastActorId()
    {
        // Stays 0 when the world holds no actors.
        uint32_t last = 0;
        for (const auto& [id, entity] : World().GetRegistry().GetActorView()) {
            last = std::max(last, id);
        }
        return last;
    }

    // One step of play with these inputs held down (and repeating) this step.
    void Step(const std::vector<std::string>& pressed)
    {
        // A new UserInput each time, so a press lasts for this step only. Input is handled before
        // the update, so its effect is already part of the same step.
        UserInput input;
        for (const std::string& action : pressed) {
            input.Press(action, true);
        }
        Sim().HandleInput(input);
        FrameTime frame;
        frame.m_step = 1.0f / 30.0f;
        Sim().Update(frame);
    }

    int CountOutlines() const
    {
        int count = 0;
        // Counts only outlines of the one colour compared here, so rectangles drawn in other
        // colours do not disturb the result.
        for (const auto& shape : m_draw.GetShapes(test::RecordingDebugDraw::Kind::RectOutline)) {
            count += shape.color == 0xff0000ffu ? 1 : 0;
        }
        return count;
    }

    // Declared before the mission, so it is built first and destroyed last.
    test::RecordingDebugDraw m_draw;
    test::ActorTestShipMission m_mission;
};

TEST_F(DebugSpawnTest, ActorLandsOnTheFirstFreeStandableTileReadyToAct)
{
    Actor* crew = Spawn("debug_spawnable");
    ASSERT_NE(crew, nullptr);
    // The deck's first cell, column 1 of row 2, converted from ship coordinates to a world tile.
    const iVector2 deck = test::ActorTestShip::Tile({1, 2});
    EXPECT_EQ(crew->GetTile(), deck);
    EXPECT_TRUE(crew->m_activated);
    EXPECT_EQ(crew->m_actionsLeft, crew->GetActorDefinition().m_actionsPerTurn);
    EXPECT_TRUE(crew->GetTurnRecord().m_newTurn);
    EXPECT_EQ(std::string(crew->m_faction.c_str()), World().GetPlayerFaction());
    Inventory& inventory = m_mission.fixture.Base().Campaign().GetInventory();
    const int32_t crewId = inventory.GetCrewList().FindId("debug_spawnable");
    // FindId gives 0 for a name that is not in the list, and counting party members with id 0
    // would mean nothing.
    ASSERT_NE(crewId, 0);
    EXPECT_EQ(std::count(inventory.GetParty().begin(), inventory.GetParty().end(), crewId), 1);

    // The tile is taken now: the next spawn stands elsewhere, on a standable node.
    Actor* enemy = Spawn("ats_enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->GetTile(), deck);
    EXPECT_GE(enemy->GetTile().y, deck.y) << "the window is scanned row by row";
    EXPECT_TRUE(ActorMovementSimulator::IsStandable(Sim().GetTileMapSimulator().GetNode(enemy->GetTile())));
    EXPECT_EQ(std::string(enemy->m_faction.c_str()), "enemy") << "another faction keeps its own";
    EXPECT_TRUE(enemy->m_activated);
    EXPECT_EQ(std::count(inventory.GetParty().begin(), inventory.GetParty().end(), crewId), 1);
    EXPECT_EQ(inventory.GetCrewList().FindId("ats_enemy"), 0) << "nor joins the party";

    // An object looks for a tile no actor stands on as well.
    Sim().DebugSpawnGameObject("ats_crate");
    // The object is queued like an actor and would be missing from the registry view without this
    // flush.
    Sim().GetEntitySimulator().FlushAdds();
    const GameObject* crate = nullptr;
    for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::GameObject)) {
        const auto* object = static_cast<const GameObject*>(entity);
        if (std::string_view(object->GetDefinition().GetName().c_str()) == "ats_crate") {
            crate = object;
        }
    }
    ASSERT_NE(crate, nullptr);
    EXPECT_NE(crate->GetTile(), deck);
    EXPECT_NE(crate->GetTile(), enemy->GetTile());
}

TEST_F(DebugSpawnTest, ManualPlacementStepsShowsAndConfirmsOrDropsTheSpawn)
{
    Simulator::s_debugRequests.m_spawnManual = true;
    struct Case
    {
        // Each inner list of steps holds the actions pressed during one step, so a case with two
        // lists moves first and confirms one step later.
        const char* label;
        std::vector<std::vector<std::string>> steps;
        // Compared only when the actor is kept; at 120 units a tile, a value of 1 expects the
        // actor 120 units to the right of where it started.
        int32_t tilesRight;
        bool kept;
    };
    // From the deck's first cell: one step right stays on the deck; a step left puts it
    // into the hull's wall, where the confirmed actor cannot stand.
    const Case cases[] = {
        {"stepped and confirmed", {{"move_right"}, {"activate"}}, 1, true},
        {"confirmed in the wall", {{"move_left"}, {"activate"}}, -1, false},
        {"skipped", {{"move_right"}, {"skip"}}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sim().DebugSpawnActor("ats_enemy");
        m_draw.Clear();
        // A step without input brings the spawn into the registry and draws its outline, and
        // leaves it at its starting tile. The recorder is cleared first, so exactly one outline is
        // expected.
        Step({});
        Actor* placed = World().FindActor(LastActorId());
        ASSERT_NE(placed, nullptr);
        // Kept by value, since a dropped spawn is destroyed by the flush and the pointer cannot be
        // used after it.
        const uint32_t id = placed->m_id;
        const fpVector2 start = placed->m_physics.GetPosition();
        EXPECT_EQ(CountOutlines(), 1) << "the placed spawn is outlined";
        for (const auto& pressed : c.steps) {
            Step(pressed);
        }
        Sim().GetEntitySimulator().FlushRemovals();
        Actor* after = World().FindActor(id);
        EXPECT_EQ(after != nullptr, c.kept);
        if (after != nullptr) {
            EXPECT_FLOAT_EQ(after->m_physics.GetPosition().x, start.x + 120.0f * c.tilesRight);
            EXPECT_EQ(after->m_facing.x, 1.0f);
        }
        // The recorder accumulates shapes, so without clearing it the outlines of the placement
        // steps would still be counted.
        m_draw.Clear();
        Step({});
        EXPECT_EQ(CountOutlines(), 0) << "placement is over";
        if (after != nullptr) {
            // A kept actor would occupy its tile in the next case, so it is removed to let every
            // case start from the same free cells.
            Sim().GetEntitySimulator().RemoveEntity(*after, EntitySimulator::kRemoveSilent);
            Sim().GetEntitySimulator().FlushRemovals();
        }
    }
}

} // namespace
} // namespace zov
