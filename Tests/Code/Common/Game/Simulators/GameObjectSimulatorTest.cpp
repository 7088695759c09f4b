/*
 * Exercises the per-update rules of game objects against a populated test mission: lifetimes,
 * hit-point and death triggers, spreading oil, scripted steps and the debug switches. A test
 * spawns objects from the definitions below, changes their state or the sequence queue by hand,
 * then calls Step, which runs the object simulator and the trigger-action simulator with a chosen
 * time. Results are read back from the world and from the mission context, where sound requests,
 * music and the mission's end are recorded. The context's requests pile up over a test, so later
 * counts include earlier ones. The debug switches and the debug drawer are global and are put back
 * when the fixture is destroyed.
 */
#include "Actor.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "CollectedLoot.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "Projectile.h"
#include "Random.h"
#include "RecordingDebugDraw.h"
#include "RecordingUserInterface.h"
#include "ReleaseErrorText.h"
#include "SequenceKinds.h"
#include "SoundRequest.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TriggerActionSimulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapSimulator.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// The crate's thresholds are listed as 0.25, 0.75, 0.5 on purpose out of order, so a test can tell
// running them by falling health from running them in file order. Objects with zero HitPoints
// cannot be destroyed by damage. The plate, chest and switch differ in interaction type and
// function, so that only the plate is both automatic and loot.
constexpr const char* kObjectRulesDefinitions = R"(<Root>
    <GameObject><Name>gos_smoke</Name><HitPoints>0</HitPoints><TurnsAlive>2</TurnsAlive></GameObject>
    <GameObject><Name>gos_pillar</Name><HitPoints>0</HitPoints></GameObject>
    <GameObject><Name>gos_ember</Name><HitPoints>0</HitPoints><Fade Time="1"/></GameObject>
    <GameObject><Name>gos_crate</Name><HitPoints>10</HitPoints>
        <HitpointTriggers>
            <Trigger Health="0.25"><PlaySound Name="gos_quarter"/></Trigger>
            <Trigger Health="0.75"><PlaySound Name="gos_three_quarters"/></Trigger>
            <Trigger Health="0.5"><PlaySound Name="gos_half"/></Trigger>
        </HitpointTriggers>
        <OnDeathTriggers><PlaySound Name="gos_break"/></OnDeathTriggers>
        <SpawnOnDestruction>bullet_plain</SpawnOnDestruction>
        <SpawnOnDestructionDir>0;-1</SpawnOnDestructionDir>
    </GameObject>
    <GameObject><Name>gos_statue</Name><HitPoints>0</HitPoints>
        <HitpointTriggers><Trigger Health="0.5"><PlaySound Name="gos_never"/></Trigger></HitpointTriggers>
    </GameObject>
    <GameObject><Name>gos_popup</Name><SpecialType>CoverPopup</SpecialType><HitPoints>0</HitPoints>
        <CollisionType>cover_hard</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
    <GameObject><Name>gos_spawner</Name><HitPoints>0</HitPoints><SpawnPointHoldTime>1</SpawnPointHoldTime></GameObject>
    <GameObject><Name>gos_plate</Name><SpecialType>Loot</SpecialType><LootDefinition>gos_coins</LootDefinition>
        <Interactable Type="auto" Function="loot"/></GameObject>
    <GameObject><Name>gos_chest</Name><SpecialType>Loot</SpecialType><LootDefinition>gos_gems</LootDefinition>
        <Interactable Type="use" Function="loot"/></GameObject>
    <GameObject><Name>gos_switch</Name><Interactable Type="auto" Function="button"/></GameObject>
</Root>)";

// The fight of TestMission in tactics, with objects of the game-object rules' own.
class GameObjectSimulatorTest : public ::testing::Test
{
protected:
    // The definition tables outlive the suite, so the static generation number guards against
    // loading these entries a second time. It is read after the entries are in, and the entries
    // are loaded again only when StillLoaded says that generation is gone.
    static void SetUpTestSuite()
    {
        test::LoadTestMissionDefinitions();
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            pugi::xml_document document;
            document.load_string(kObjectRulesDefinitions);
            LoadDefinitionEntries(GameObjectDefinition::GetTable(), document.document_element(), "objects_test.xml");
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    // The order matters: the simulator is initialised before the mission is populated through its
    // entity simulator, and the tile graphs of both ships are built once the ships are there.
    // Tactics is entered last, and the sequence queue is then emptied because a step left in it
    // would hold back the hit-point triggers.
    GameObjectSimulatorTest()
    {
        CreateGlobalRandom(7);
        m_simulator.Init();
        m_mission.Populate(Entities());
        TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
        tileMaps.BuildGraph(*m_mission.Base().playerShip);
        tileMaps.BuildGraph(*m_mission.Base().ship);
        tileMaps.RebuildGraphs();
        m_mission.Context().SetState(GameState::Tactics);
        // No scripted step plays: the triggers run.
        World().m_sequenceQueue.m_sequences.clear();
    }

    // Both are global state: switches left on would leak into the next test, and a drawer set by a
    // test is a local of that test's body, so the pointer must not outlive it.
    ~GameObjectSimulatorTest() override
    {
        GameObjectSimulator::s_debug = {};
        SetGameDebugDraw(nullptr);
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    GameObjectSimulator& Objects() { return m_simulator.GetGameObjectSimulator(); }
    WorldState& World() { return m_mission.World(); }

    // World position of the floor of a cell of the 12 x 6 ship.
    static fpVector2 CellFloor(const iVector2& cell)
    {
        // Tiles are 120 wide and 60 high. The result is the middle of the tile's lower edge: ship
        // tile (2, 3) gives x = 2 * 120 + 60 = 300 and y = 3 * 60 + 60 = 240.
        const iVector2 tile = test::TestWorld::ShipTile(cell);
        return fpVector2(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 60.0f);
    }

    // The name must be that of a loaded definition, since the result is dereferenced. Tests that
    // need two objects apart pass a second cell, as the default puts them on the same one.
    GameObject& Spawn(const char* name, const iVector2& cell = {5, 4})
    {
        GameObject* object = Entities().SpawnGameObject(CellFloor(cell), name, false);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // Only these two simulators run, not the whole Simulator, so turns, actors and the camera stay
    // where the test put them. The trigger actions come second so that what an object's trigger
    // starts is played within the same Step.
    void Step(float seconds)
    {
        FrameTime time;
        time.m_step = seconds;
        Objects().Update(time);
        // The triggers' actions play as "event" steps.
        m_simulator.GetTriggerActionSimulator().Update(time);
    }

    // The trigger sounds ("gos_" names) the event lists have played so far, in order.
    std::vector<std::string> QueuedSounds()
    {
        // The prefix keeps out sounds the mission or the game requests by itself. Nothing in this
        // fixture clears the requests, so the list grows through a test.
        std::vector<std::string> sounds;
        for (const SoundRequest& sound : m_mission.Context().m_soundRequests) {
            if (std::string_view(sound.m_name.c_str()).starts_with("gos_")) {
                sounds.push_back(sound.m_name.c_str());
            }
        }
        return sounds;
    }

    // Matches the definition's name, not the level name in m_name. The view holds entities of type
    // GameObject, which is what makes the downcast valid.
    std::vector<GameObject*> ObjectsNamed(const std::set<std::string>& names)
    {
        std::vector<GameObject*> found;
        for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::GameObject)) {
            auto* object = static_cast<GameObject*>(entity);
            if (names.count(object->GetDefinition().GetName().c_str()) != 0) {
                found.push_back(object);
            }
        }
        return found;
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_userInterface;
    // Built from the world and the user interface above, so it has to be declared after them; it
    // is then also destroyed before them.
    Simulator m_simulator{m_mission.World(), m_userInterface};
};

// The count falls in OnNewRound but is acted on in Update. The smoke has TurnsAlive 2: one round
// leaves 1 and the Step keeps it, two rounds leave none and the Step removes it. The pillar sets
// no TurnsAlive and outlasts five rounds.
TEST_F(GameObjectSimulatorTest, TurnsAliveRunOutAtTheUpdateAfterTheLastNewRound)
{
    const struct
    {
        const char* name;
        int32_t rounds;
        bool removed;
    } cases[] = {
        {"gos_smoke", 1, false}, {"gos_smoke", 2, true}, {"gos_pillar", 5, false}, // -1 turns: never
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " after " << c.rounds);
        GameObject& object = Spawn(c.name);
        for (int32_t round = 0; round < c.rounds; ++round) {
            Objects().OnNewRound();
            EXPECT_EQ(object.GetRemovalState(), 0) << "a new round only counts down";
        }
        Step(0.1f);
        EXPECT_EQ(object.GetRemovalState() != 0, c.removed);
        // Clears the case's object whether or not the Step has already begun to remove it, so the
        // next case starts without it.
        Entities().RemoveEntity(object, EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

// The ember fades over 1 second. Five seconds in tactics take nothing off; then 0.6 while roaming
// leaves 0.4, and a second 0.6 runs past the end. Had the tactics step counted, the first roaming
// step would already have removed it.
TEST_F(GameObjectSimulatorTest, AFadingObjectCountsDownOnlyWhileRoaming)
{
    GameObject& ember = Spawn("gos_ember");
    ASSERT_TRUE(ember.m_fadeTimer.IsStarted());
    Step(5.0f);
    EXPECT_EQ(ember.GetRemovalState(), 0) << "tactics holds the fade";

    m_mission.Context().SetState(GameState::Roaming);
    Step(0.6f);
    EXPECT_EQ(ember.GetRemovalState(), 0);
    Step(0.6f);
    EXPECT_NE(ember.GetRemovalState(), 0);
}

TEST_F(GameObjectSimulatorTest, APopupCoverAsksForItsLookEveryUpdate)
{
    // Its character is animated off screen too, so it rises or sinks unseen. Out of the
    // fog, or it is left alone.
    for (uint32_t& word : m_mission.Base().ship->m_layers[0]->m_cells) {
        // Sets the one bit in every cell of the ship's first layer and leaves the rest of each
        // word as it was.
        word |= TileWord::kRevealed;
    }
    GameObject& cover = Spawn("gos_popup");
    ASSERT_FALSE(World().IsTileHiddenUnder(cover, false));
    for (int update = 0; update < 2; ++update) {
        // Reset before each Step, so a true value afterwards was set by that Step and is not left
        // over from the one before.
        cover.m_animationRefresh = false;
        Step(0.1f);
        EXPECT_TRUE(cover.m_animationRefresh) << "update " << update;
    }
}

// A threshold is compared with the share of health left. With 4 of 10 points the share is 0.4,
// below 0.75 and 0.5 but above 0.25, so two triggers run, the higher threshold first.
TEST_F(GameObjectSimulatorTest, OneHitPastTwoThresholdsRunsBothTriggersOnce)
{
    GameObject& crate = Spawn("gos_crate");
    Step(0.1f);
    EXPECT_TRUE(QueuedSounds().empty()) << "full health";

    crate.m_hitPoints = 4;
    Step(0.1f);
    // The second Step proves that a passed threshold does not run again: the list still holds two
    // sounds, and m_hitPointTriggersFired stands at 2.
    Step(0.1f);
    EXPECT_EQ(QueuedSounds(), (std::vector<std::string>{"gos_three_quarters", "gos_half"}));
    EXPECT_EQ(crate.m_hitPointTriggersFired, 2u);

    // While a scripted step plays the triggers wait for it.
    crate.m_hitPoints = 2;
    World().m_sequenceQueue.m_sequences.push_back(std::make_shared<SequenceWait>());
    Step(0.1f);
    EXPECT_EQ(QueuedSounds().size(), 2u);
    // Emptying the queue lets the held trigger run on the next Step: waiting delays a threshold
    // and does not lose it.
    World().m_sequenceQueue.m_sequences.clear();
    Step(0.1f);
    EXPECT_EQ(QueuedSounds().back(), "gos_quarter");

    // An indestructible object has no health to lose: its triggers never run.
    Spawn("gos_statue", {7, 4});
    Step(0.1f);
    // Still the crate's three sounds; the statue's trigger at 0.5 added none.
    EXPECT_EQ(QueuedSounds().size(), 3u);
}

// The way of removal decides: kRemoveSilent skips both the death triggers and SpawnOnDestruction,
// kRemoveDestroy runs both. No Step is needed, so the sound and the new projectile come from
// within RemoveEntity.
TEST_F(GameObjectSimulatorTest, ADestroyedObjectRunsItsDeathAndLeavesItsProjectileButASilentOneDoesNot)
{
    GameObject& silent = Spawn("gos_crate");
    Entities().RemoveEntity(silent, EntitySimulator::kRemoveSilent);
    EXPECT_TRUE(QueuedSounds().empty());
    EXPECT_TRUE(World().m_pendingAdditions.empty());

    GameObject& crate = Spawn("gos_crate", {7, 4});
    Entities().RemoveEntity(crate, EntitySimulator::kRemoveDestroy);
    EXPECT_EQ(QueuedSounds(), (std::vector<std::string>{"gos_break"}));
    // The projectile waits in the pending additions and is not in the registry yet. Asserted,
    // because front() of an empty list is undefined.
    ASSERT_EQ(World().m_pendingAdditions.size(), 1u);
    EXPECT_EQ(World().m_pendingAdditions.front()->GetType(), EntityType::Projectile);
    // Losing an object, unlike losing the crew, leaves the mission running.
    EXPECT_EQ(m_mission.Context().m_missionEnd.m_state, GameContext::MissionEnd::kNone);
}

// Defeat is decided as the actor is removed, with no update in between. One of the two crew
// members going changes nothing; the second sets the state and starts the delay, which still
// equals its total because no time has passed.
TEST_F(GameObjectSimulatorTest, TheLastCrewActorGoingLosesTheMission)
{
    Entities().RemoveEntity(*m_mission.crew[0], EntitySimulator::kRemoveDestroy);
    EXPECT_EQ(m_mission.Context().m_missionEnd.m_state, GameContext::MissionEnd::kNone);
    Entities().RemoveEntity(*m_mission.crew[1], EntitySimulator::kRemoveDestroy);
    EXPECT_EQ(m_mission.Context().m_missionEnd.m_state, GameContext::MissionEnd::kDefeat);
    EXPECT_EQ(m_mission.Context().m_missionEnd.m_delay, 2.0f);
    EXPECT_EQ(m_mission.Context().m_missionEnd.m_delayTotal, 2.0f);
}

// The lookup compares m_name, which is given to a placed object, so several objects of one
// definition can be told apart.
TEST_F(GameObjectSimulatorTest, FindObjectByNameTakesTheLevelName)
{
    GameObject& crate = Spawn("gos_crate");
    crate.m_name = InternString("gos_left_crate");
    EXPECT_EQ(Objects().FindObjectByName("gos_left_crate"), &crate);
    EXPECT_EQ(Objects().FindObjectByName("gos_crate"), nullptr) << "not the definition's name";
}

TEST_F(GameObjectSimulatorTest, CreateOnEndSpreadsOilOncePerFreeReachableTile)
{
    // CellFloor lies on the tile's lower edge; taking off 30, half a tile's height, moves the
    // point to the middle of the tile, clear of the border with the tile below.
    const fpVector2 at = CellFloor({9, 4}) - fpVector2(0.0f, 30.0f);
    Objects().CreateOnEnd("gos_no_such_object", at, 2, true, 0);
    EXPECT_TRUE(Objects().GetDeferredSpawns().empty()) << "an unknown type does nothing";

    // The call only records a request. The patches themselves are made by the next update, which
    // empties the list again.
    Objects().CreateOnEnd("oil_patch", at, 2, true, 0);
    ASSERT_EQ(Objects().GetDeferredSpawns().size(), 1u);
    EXPECT_TRUE(ObjectsNamed({"oil_patch", "oil_patch_slope"}).empty()) << "deferred to the next update";

    Step(0.1f);
    EXPECT_TRUE(Objects().GetDeferredSpawns().empty());
    const std::vector<GameObject*> patches = ObjectsNamed({"oil_patch", "oil_patch_slope"});
    ASSERT_FALSE(patches.empty());
    std::set<std::pair<int32_t, int32_t>> tiles;
    bool slopeMirrored = false;
    for (const GameObject* patch : patches) {
        const iVector2 tile = patch->GetTile();
        // The second member of insert's result is false when the tile is already in the set, so a
        // second patch on one tile fails here.
        EXPECT_TRUE(tiles.insert({tile.x, tile.y}).second) << "one patch per tile";
        // The spread picks the definition by the ground: the sloped cell takes the slope variant,
        // the other tiles the flat one. A negative horizontal scale is how a mirrored patch shows.
        if (tile == test::TestWorld::ShipTile(test::TestWorld::kSlopeCell)) {
            EXPECT_STREQ(patch->GetDefinition().GetName().c_str(), "oil_patch_slope");
            slopeMirrored = patch->GetAppearance().m_scale.x < 0.0f;
        } else {
            EXPECT_STREQ(patch->GetDefinition().GetName().c_str(), "oil_patch");
        }
    }
    // The tile the oil was dropped on gets a patch too, not just its neighbours.
    EXPECT_EQ(tiles.count({test::TestWorld::ShipTile({9, 4}).x, test::TestWorld::ShipTile({9, 4}).y}), 1u);
    EXPECT_FALSE(slopeMirrored) << "a slope rising to the right is not mirrored";

    // Oil already lying there keeps the tiles taken.
    Objects().CreateOnEnd("oil_patch", at, 2, false, 0);
    EXPECT_EQ(ObjectsNamed({"oil_patch", "oil_patch_slope"}).size(), patches.size());
}

// An unknown type is ignored, as the test above shows. This call is expected to raise an error
// instead, and ReleaseErrorText hands back its text for the comparison.
TEST_F(GameObjectSimulatorTest, AnEmptyCreateOnEndTypeIsAnError)
{
    EXPECT_EQ(test::ReleaseErrorText([&] {
                  Objects().CreateOnEnd("", {0.0f, 0.0f}, 2, false, 0);
              }),
              "Invalid CreateOnEndType: ");
}

// A spawn step normally brings its actors in over time. When it is skipped, or when its spawner
// lies in fog, it must finish at once and leave its actors fully shown with no hold time.
TEST_F(GameObjectSimulatorTest, ASkippedOrHiddenSpawnStepShowsItsActorsAtOnce)
{
    GameObject& spawner = Spawn("gos_spawner");
    Actor& arrival = *m_mission.enemies[0];
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped ? "skipped" : "hidden");
        // Set anew in both rounds, because the first round has already cleared these three fields.
        arrival.m_fading = true;
        arrival.m_fadeAmount = 1.0f;
        arrival.m_holdTimer = 3.0f;
        auto step = std::make_shared<SequenceSpawn>();
        step->m_type = SequenceSpawn::kTypeName;
        step->m_spawnerId = static_cast<int32_t>(spawner.m_id);
        step->m_actorIds = {static_cast<int32_t>(arrival.m_id)};
        step->m_skipped = skipped;
        // Replaces the whole queue, so the finished step of the first round is gone.
        World().m_sequenceQueue.m_sequences = {step};
        if (!skipped) {
            ASSERT_TRUE(World().IsTileHiddenUnder(spawner, false)) << "the fixture's rooms start in fog";
        }
        // A step of zero seconds: the fade and the 3 second hold cannot have run out by
        // themselves, so the values checked below were reset by the step.
        Step(0.0f);
        EXPECT_TRUE(step->m_finished);
        EXPECT_FALSE(arrival.m_fading);
        EXPECT_EQ(arrival.m_fadeAmount, 0.0f);
        EXPECT_EQ(arrival.m_holdTimer, 0.0f);
    }
    World().m_sequenceQueue.m_sequences.clear();
}

TEST_F(GameObjectSimulatorTest, AVictoryStepPlaysItsFanfareBannerAndMusicOnTheirDelays)
{
    auto step = std::make_shared<SequenceVictory>();
    step->m_type = SequenceVictory::kTypeName;
    step->m_music = "gos_anthem";
    step->m_banner = "banner_victory";
    step->m_bannerTitle = "gos_no_such_key_is_kept";
    step->m_completeTimer = 1.0f;
    step->m_fanfareTimer = 0.2f;
    step->m_bannerTimer = 0.4f;
    step->m_musicTimer = 0.4f;
    step->m_shake = true;
    World().m_sequenceQueue.m_sequences = {step};
    // A longer shake under way keeps its time and takes the larger amplitude.
    test::SetCameraShake(World().m_tacticsCamera.m_shake, 2.0f, 0.0f, 4.0f);

    // Counts and does not just search, so that a fanfare played again by a later update would be
    // noticed.
    auto fanfares = [&] {
        return std::count_if(
            m_mission.Context().m_soundRequests.begin(), m_mission.Context().m_soundRequests.end(),
            [](const SoundRequest& sound) { return std::string_view(sound.m_name.c_str()) == "victory_fanfare"; });
    };
    Step(0.25f);
    // The flag is a one-time request and is cleared once the shake has been handed to the camera.
    EXPECT_FALSE(step->m_shake);
    // The remaining time still reads 2 after a step of 0.25, as nothing that Step runs counts the
    // shake down. Only the amplitude is raised, to 10.
    EXPECT_EQ(World().m_tacticsCamera.m_shake.GetRemaining(), 2.0f);
    EXPECT_EQ(World().m_tacticsCamera.m_shake.GetAmplitude(), 10.0f);
    EXPECT_EQ(fanfares(), 1);
    EXPECT_TRUE(m_userInterface.m_banners.empty());
    // The volume falls by 1.5 a second: 1 - 1.5 * 0.25 = 0.625.
    EXPECT_FLOAT_EQ(step->m_musicVolume, 1.0f - 1.5f * 0.25f);

    Step(0.25f);
    EXPECT_EQ(fanfares(), 1) << "once";
    ASSERT_EQ(m_userInterface.m_banners.size(), 1u);
    EXPECT_STREQ(m_mission.Context().m_musicRequest.m_currentTrack.c_str(), "gos_anthem");
    // The same as 0.625 less a second 0.375.
    EXPECT_EQ(step->m_musicVolume, 0.25f);
    EXPECT_FALSE(step->m_finished);

    Step(0.6f);
    EXPECT_TRUE(step->m_finished);
    World().m_sequenceQueue.m_sequences.clear();
}

TEST_F(GameObjectSimulatorTest, AnObjectEffectInFogCompletesWithinOneUpdate)
{
    // Two steps behind each other on objects in the fixture's fog: the first removes
    // its object, the second activates another; neither waits for the camera.
    GameObject& doomed = Spawn("gos_crate");
    GameObject& lever = Spawn("gos_pillar", {7, 4});
    ASSERT_TRUE(World().IsTileHiddenUnder(doomed, false));
    // Placed objects may start active, so the lever is switched off first; otherwise the Activate
    // step would have nothing to show.
    lever.m_activation.active = false;
    const struct
    {
        GameObject* object;
        SequenceGameObjectEffectType type;
    } steps[] = {
        {&doomed, SequenceGameObjectEffectType::RemoveObject},
        {&lever, SequenceGameObjectEffectType::Activate},
    };
    for (const auto& s : steps) {
        auto step = std::make_shared<SequenceGameObjectEffect>();
        step->m_type = s.type;
        step->m_objectId = static_cast<int32_t>(s.object->m_id);
        step->m_camera.m_to = CellFloor({5, 4}) - fpVector2(0.0f, 30.0f);
        // The linger time of 5 seconds and the camera target would both take time in view. With
        // the Step of zero seconds below, the steps can finish only if neither is waited for.
        step->m_lingerTime = 5.0f;
        World().m_sequenceQueue.m_sequences.push_back(step);
    }
    // The effect has an m_type of its own, set above from the table, which hides the m_type of
    // Sequence. The type name therefore has to be assigned through a Sequence reference.
    static_cast<Sequence&>(*World().m_sequenceQueue.m_sequences[0]).m_type = SequenceGameObjectEffect::kTypeName;
    static_cast<Sequence&>(*World().m_sequenceQueue.m_sequences[1]).m_type = SequenceGameObjectEffect::kTypeName;

    Step(0.0f);
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences[0]->m_finished);
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences[1]->m_finished);
    EXPECT_TRUE(doomed.m_fading);
    // The removal state holds the way of removal plus one, which leaves 0 to mean that the object
    // is not being removed.
    EXPECT_EQ(doomed.GetRemovalState(), EntitySimulator::kRemoveSilent + 1);
    EXPECT_TRUE(lever.m_activation.active);
    World().m_sequenceQueue.m_sequences.clear();
}

// "takeAll" waits for the player's turn, then has the current actor take every loot
// object that answers an automatic use.
TEST_F(GameObjectSimulatorTest, TakeAllHasTheCurrentActorTakeTheLootInThePlayersTurn)
{
    GameObject& plate = Spawn("gos_plate", {3, 4});
    GameObject& chest = Spawn("gos_chest", {7, 4});
    GameObject& button = Spawn("gos_switch", {9, 4});
    Actor& taker = *m_mission.crew[0];
    // The player's faction has index 0 and the enemy index 1. Starting at index 1 puts the request
    // into the enemy's turn, where it must stay pending.
    test::Turns(World()).m_turnOrder = {World().GetPlayerFaction(), "enemy"};
    test::Turns(World()).m_activeActors = {taker.m_id};
    test::Turns(World()).m_currentActorIndex = 0;
    test::Turns(World()).m_currentFactionIndex = 1;
    GameObjectSimulator::s_debug.takeAll = true;
    Step(0.1f);
    EXPECT_TRUE(test::Loot(World()).m_collectedLoot.empty());
    EXPECT_TRUE(GameObjectSimulator::s_debug.takeAll) << "kept for the player's turn";

    test::Turns(World()).m_currentFactionIndex = 0;
    Step(0.1f);
    // The switch resets itself once it has been served, so the loot is taken in one update and not
    // searched for again in the next.
    EXPECT_FALSE(GameObjectSimulator::s_debug.takeAll);
    // Only the plate qualifies: the chest answers "use" but not "auto", and the switch answers
    // "auto" but is a button. The -1 stands for loot without a master loot index.
    EXPECT_EQ(test::Loot(World()).m_collectedLoot, (std::vector<CollectedLoot>{{"gos_coins", -1}}));
    EXPECT_NE(plate.GetRemovalState(), 0);
    EXPECT_EQ(chest.GetRemovalState(), 0);
    EXPECT_EQ(button.GetRemovalState(), 0);
}

TEST_F(GameObjectSimulatorTest, IdsAndNamesAreWrittenAtEachObject)
{
    test::RecordingDebugDraw draw;
    SetGameDebugDraw(&draw);
    const GameObject& popup = Spawn("gos_popup", {5, 4});
    const fpVector2 at = popup.m_physics.GetPosition();
    // The popup's box runs from 50 left of its position to its feet.
    const fpVector2 bottomLeft(at.x - 50.0f, at.y);
    struct Case
    {
        bool ids;
        bool names;
        std::string text;
        fpVector2 corner;
    };
    const Case cases[] = {
        {true, false, std::to_string(popup.m_id), at},
        {false, true, "gos_popup", bottomLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the texts of the case before, so the count below covers one update with one switch
        // on.
        draw.Clear();
        GameObjectSimulator::s_debug.ids = c.ids;
        GameObjectSimulator::s_debug.names = c.names;
        Step(0.1f);
        const auto messages = draw.GetShapes(test::RecordingDebugDraw::Kind::Message);
        const auto mine = std::find_if(messages.begin(), messages.end(),
                                       [&c](const test::RecordingDebugDraw::Shape& shape) { return shape.text == c.text; });
        ASSERT_NE(mine, messages.end());
        EXPECT_EQ(mine->rect, fpRect(c.corner.x, c.corner.y, 1000.0f, 1000.0f));
        EXPECT_EQ(mine->anchor, 8);
        EXPECT_EQ(mine->color, 0xffffffffu);
        // The mission's own objects are labelled as well, so the number expected is taken from the
        // registry.
        const size_t objects = World().GetRegistry().GetView(EntityType::GameObject).size();
        EXPECT_EQ(messages.size(), objects) << "one text per object";
    }
    // With both switches off nothing at all may be drawn, messages or other shapes.
    GameObjectSimulator::s_debug = {};
    draw.Clear();
    Step(0.1f);
    EXPECT_TRUE(draw.GetShapes().empty());
}

} // namespace
} // namespace zov
