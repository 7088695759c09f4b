/*
 * Drives the music rules tick by tick and checks the track they ask for, its fade and the volume
 * factor. A test sets up an encounter, a phase, mission flags, the alarm or a queued sequence,
 * calls Tick, and reads the result from the MusicRequest and the volume factor in the GameContext.
 * The request and the simulator's timers carry over from one tick to the next, so the order of
 * ticks within a test is part of what it checks. The definition tables and constants are shared
 * beyond one test, which is why the fixture adds to them with care and restores what it
 * overwrites.
 */
#include "MusicSimulator.h"

#include "Actor.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Sequence.h"
#include "Simulator.h"
#include "TerritoryDefinition.h"
#include "TestMission.h"
#include "TileMap.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace zov {
namespace {

constexpr const char* kTerritory = "mus_territory";
constexpr const char* kTerritoryTrack = "mus_territory_track";
constexpr const char* kTension = "mus_tension";
constexpr const char* kCombat = "mus_combat";

// The music rules over TestMission's world, with music constants of the test's own (the
// shipped ones are put back afterwards) and a territory with its own track. The
// simulator is ticked alone.
class MusicSimulatorTest : public ::testing::Test
{
protected:
    MusicSimulatorTest()
    {
        CreateGlobalRandom(3);
        // The table outlives the fixture, so the territory is added by the first test that needs
        // it and found again by the later ones.
        if (TerritoryDefinition::GetTable().Find(kTerritory) == nullptr) {
            auto territory = std::make_shared<TerritoryDefinition>();
            territory->SetName(InternString(kTerritory));
            territory->m_music = InternString(kTerritoryTrack);
            TerritoryDefinition::GetTable().Add(territory);
        }
        m_mission.Campaign().SetCurrentTerritory(kTerritory);
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());

        Constants& constants = *Constants::GetTable().Find("default");
        // Must come before the assignments below, since constants refers to the shared table entry
        // itself and not to a copy.
        m_shippedConstants = constants;
        constants.m_musicLoadout = InternString("mus_loadout");
        constants.m_musicMissionVictory = InternString("mus_victory");
        constants.m_musicConversationFactor = 0.5f;
        // With a fade time of 0.5 s a tick of 0.1 s moves the volume by 0.1 / 0.5 = 0.2, the step
        // the volume expectations below are worked out from.
        constants.m_musicConversationFadeTime = 0.5f;
        constants.m_musicConversationFadeDelay = 1.0f;
        constants.m_musicCombatIntroFade = 0.5f;
        constants.m_musicCombatOutroFade = 3.0f;
        constants.m_musicCombatOutroDelay = 4.0f;
        constants.m_musicOverrideFadeIn = 1.5f;
        constants.m_musicOverrideConversationFactor = 0.2f;
    }

    ~MusicSimulatorTest() override
    {
        // Assigning through the base class puts back the values and leaves the rest of the
        // Constants entry as it is.
        static_cast<ConstantsValues&>(*Constants::GetTable().Find("default")) = m_shippedConstants;
        // Runs while the global random still exists. The members, the simulator among them, are
        // destroyed after this body.
        m_simulator.GetEntitySimulator().Clear();
        DestroyGlobalRandom();
    }

    // Each call makes a new definition that is not in the table. A crossfade distance of 0 turns
    // the distance blend of a bar off.
    static std::shared_ptr<EncounterDefinition> Encounter(int32_t missionType, float crossfadeDistance = 0.0f)
    {
        auto encounter = std::make_shared<EncounterDefinition>();
        encounter->SetName(InternString("mus_encounter"));
        encounter->m_missionType = missionType;
        encounter->m_tensionMusic = InternString(kTension);
        encounter->m_combatMusic = InternString(kCombat);
        encounter->m_musicCrossfadeDistance = crossfadeDistance;
        return encounter;
    }

    // Phases are passed as plain numbers: the tests use 1 while docking, 2 when docked and 3 when
    // the encounter runs. A null encounter stands for having none.
    void Enter(std::shared_ptr<const EncounterDefinition> encounter, int32_t phase)
    {
        test::Encounter(World()).m_encounter = std::move(encounter);
        test::Encounter(World()).m_encounterState = static_cast<EncounterState>(phase);
    }

    // Adds up to dt * count seconds in equal steps, so a delay can be approached tick by tick and
    // its last step checked on its own.
    void Tick(float dt = 0.1f, int count = 1)
    {
        FrameTime frame;
        frame.m_step = dt;
        for (int i = 0; i < count; ++i) {
            m_simulator.GetMusicSimulator().Update(frame);
        }
    }

    void Push(const char* kind)
    {
        World().m_sequenceQueue.m_sequences.push_back(SequencePtr(CreateSequence(kind).release()));
    }

    WorldState& World() { return m_mission.World(); }
    GameContext& Context() { return m_mission.Context(); }
    MusicRequest& Request() { return Context().m_musicRequest; }
    // Returned as std::string so that comparing with a C string goes by content and not by
    // address.
    std::string Current() { return Request().m_currentTrack.c_str(); }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    // Takes the mission's world and m_ui by reference, so it has to be declared after both; it is
    // then also destroyed before them.
    Simulator m_simulator{m_mission.World(), m_ui};
    ConstantsValues m_shippedConstants;
};

TEST_F(MusicSimulatorTest, OverridePlaysOnceOverEverythingThenTheTerritoryFadesBackIn)
{
    Enter(Encounter(EncounterDefinition::kMissionTypeTarvo), 3);
    // The alarm stays raised for the whole test, which is why combat music is due again at the
    // end.
    test::Alarm(World()).m_alarmRaised = true;
    Tick();
    ASSERT_EQ(Current(), kCombat);

    Context().m_musicOverride = "mus_override";
    Tick();
    EXPECT_EQ(Current(), "mus_override");
    EXPECT_STREQ(Request().m_previousTrack.c_str(), kCombat);
    EXPECT_FLOAT_EQ(Request().m_fadeDuration, 1.5f);
    EXPECT_EQ(Request().m_playbackMode, 0) << "an override plays once";
    EXPECT_FALSE(Request().m_fadePaused);

    // A conversation lowers an override to its own factor, 1 / 0.5 s per second.
    Push(SequenceConversation::kTypeName);
    // Four ticks of 0.1 s at 2 per second lower the factor by 0.8, from 1 to 0.2, so it lands on
    // the override's factor in the last tick.
    Tick(0.1f, 4);
    EXPECT_NEAR(Context().m_musicVolumeFactor, 0.2f, 1e-5f);
    EXPECT_EQ(Current(), "mus_override");

    // The sound output clears the name once the track has played out.
    Context().m_musicOverride.clear();
    // The first tick without an override takes the territory track even though the alarm is still
    // up; the encounter's choice comes one tick later.
    Tick();
    EXPECT_EQ(Current(), kTerritoryTrack);
    EXPECT_FLOAT_EQ(Request().m_fadeDuration, 2.0f);
    EXPECT_EQ(Request().m_playbackMode, 1);
    Tick();
    EXPECT_EQ(Current(), kCombat) << "then the encounter's rules choose again";
}

TEST_F(MusicSimulatorTest, CombatMusicOutlastsAlertAndAlarmByTheOutroDelay)
{
    struct Case
    {
        const char* name;
        bool alerted;
        bool alarm;
    };
    const Case cases[] = {{"alert", true, false}, {"alarm", false, true}, {"both", true, true}};
    // The cases share one fixture, so each first drops alert and alarm and ticks back to the
    // tension track before raising its own cause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(Encounter(EncounterDefinition::kMissionTypeTarvo), 3);
        World().m_missionFlags[MissionFlag_Combat] = false;
        test::Alarm(World()).m_alarmRaised = false;
        Tick();
        ASSERT_EQ(Current(), kTension);

        World().m_missionFlags[MissionFlag_Combat] = c.alerted;
        test::Alarm(World()).m_alarmRaised = c.alarm;
        Tick();
        EXPECT_EQ(Current(), kCombat);
        // Going into combat uses the intro fade of 0.5 s, coming out of it the outro fade of 3 s.
        EXPECT_FLOAT_EQ(Request().m_fadeDuration, 0.5f);

        World().m_missionFlags[MissionFlag_Combat] = false;
        test::Alarm(World()).m_alarmRaised = false;
        Tick(1.0f, 3);
        EXPECT_EQ(Current(), kCombat) << "3 of the 4 s outro delay";
        // The fourth second brings the wait to exactly 4 s, which already counts as elapsed.
        Tick(1.0f);
        EXPECT_EQ(Current(), kTension);
        EXPECT_FLOAT_EQ(Request().m_fadeDuration, 3.0f);
        EXPECT_EQ(Request().m_playbackMode, 1);
    }
}

TEST_F(MusicSimulatorTest, BarBlendFollowsTheCurrentActorsDistanceFromTheStartTile)
{
    TileMap& playerShip = *World().FindTileMap(test::Roster(World()).m_playerShipId);
    playerShip.m_originTile = {2, 1};
    // The centre of tile {2, 1}, with tiles 120 wide and 60 high: (300, 90).
    const fpVector2 start(2 * 120.0f + 60.0f, 1 * 60.0f + 30.0f);
    Actor& actor = *m_mission.crew[0];
    // The blend is measured from the actor whose turn it is, so the turn order has to name this
    // one.
    test::Turns(World()).m_activeActors = {actor.m_id};
    test::Turns(World()).m_currentActorIndex = 0;

    struct Case
    {
        const char* name;
        int32_t phase;
        float offset; // from the start point, along x
        bool onPlayerShip;
        float blend;
    };
    // Aboard, the values fit 0.5 * (1 - distance / 600): 300 gives 0.25, 600 gives 0, and 900 is
    // held at 0. Off the ship the blend goes the other way, up to 0.999 and not quite 1.
    const Case cases[] = {
        {"at the start point", 3, 0.0f, true, 0.5f},
        {"half way, aboard", 3, 300.0f, true, 0.25f},
        {"at the distance, aboard", 3, 600.0f, true, 0.0f},
        {"beyond it, aboard", 3, 900.0f, true, 0.0f},
        {"at the distance, off the ship", 3, 600.0f, false, 0.999f},
        {"docked", 2, 0.0f, true, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter(Encounter(EncounterDefinition::kMissionTypeBar, 600.0f), c.phase);
        actor.m_physics.SetPosition(start + fpVector2(c.offset, 0.0f));
        // The position is the same on either ship; the tile map id alone decides which side of the
        // blend applies.
        actor.m_tileMap = c.onPlayerShip ? test::Roster(World()).m_playerShipId : m_mission.Base().ship->m_id;
        Tick();
        EXPECT_EQ(Current(), kTension);
        EXPECT_TRUE(Request().m_fadePaused) << "the two tracks stay mixed";
        EXPECT_FLOAT_EQ(Request().m_fadeDuration, 1.0f);
        // The fade is paused with a duration of 1, so the elapsed time is itself the share of the
        // blend.
        EXPECT_NEAR(Request().m_fadeElapsed, c.blend, 1e-5f);
    }

    // Without a crossfade distance the tension track simply plays.
    Request() = MusicRequest();
    Enter(Encounter(EncounterDefinition::kMissionTypeBar, 0.0f), 3);
    Tick();
    EXPECT_EQ(Current(), kTension);
    EXPECT_FALSE(Request().m_fadePaused);
    EXPECT_EQ(Request().m_fadeDuration, 0.0f);
}

TEST_F(MusicSimulatorTest, DockingAndLoadingPlayTheLoadoutMusicOfABoardingOnly)
{
    auto boarding = Encounter(EncounterDefinition::kMissionTypeTarvo);
    boarding->SetName(InternString("mus_boarding"));
    // The trigger further down names its encounter by this string, so the definition has to be in
    // the table.
    if (EncounterDefinition::GetTable().Find("mus_boarding") == nullptr) {
        EncounterDefinition::GetTable().Add(boarding);
    }
    Context().m_musicOverride.clear();

    // Docking: a boarding plays the loadout music, a bar keeps what plays.
    Enter(boarding, 1);
    Tick();
    EXPECT_EQ(Current(), "mus_loadout");
    Enter(Encounter(EncounterDefinition::kMissionTypeBar, 600.0f), 1);
    Tick();
    EXPECT_EQ(Current(), "mus_loadout");

    // No encounter: the territory plays at once.
    Enter(nullptr, 0);
    Tick();
    EXPECT_EQ(Current(), kTerritoryTrack);
    EXPECT_EQ(Request().m_fadeDuration, 0.0f);

    // A switch under way with no current encounter: the one being loaded decides.
    Context().m_encounterTrigger = std::make_shared<EncounterTrigger>("mus_boarding", "node");
    // Set for this one tick and taken back before the checks, so the last part runs without a load
    // under way.
    m_simulator.GetEncounterSimulator().SetLoadingForTests(true);
    Tick();
    m_simulator.GetEncounterSimulator().SetLoadingForTests(false);
    Context().m_encounterTrigger.reset();
    EXPECT_EQ(Current(), "mus_loadout");

    // A completed mission plays the victory music over any encounter.
    Enter(boarding, 3);
    // Phase 3 of this encounter would otherwise call for its own tension track.
    World().m_missionFlags[MissionFlag_Complete] = true;
    Tick();
    EXPECT_EQ(Current(), "mus_victory");
    EXPECT_EQ(Request().m_fadeDuration, 0.0f);
}

TEST_F(MusicSimulatorTest, VolumeFactorStaysFiniteAndAboveItsFloor)
{
    Constants& constants = *Constants::GetTable().Find("default");
    struct Case
    {
        const char* name;
        float conversationFadeTime;
        const char* step; // queued before the tick, or null
        float endGameElapsed;
        float endGameDelay;
        float victoryVolume;
        float expected;
    };
    // Conversation: 1 - 0.1 / 0.5 = 0.8 after one tick. End game: 2 of 4 s gives 0.875, which is 1
    // - 0.5 cubed, and at its end the floor of 0.01 holds instead of 0. A victory takes its own
    // volume at once, with the same floor.
    const Case cases[] = {
        // A fade time of 0 is an immediate change, not a division by zero.
        {"conversation, fade time 0", 0.0f, SequenceConversation::kTypeName, 0.0f, 0.0f, 1.0f, 0.5f},
        {"conversation, one step of 0.5 s fade", 0.5f, SequenceConversation::kTypeName, 0.0f, 0.0f, 1.0f, 0.8f},
        {"end game half way", 0.5f, SequenceEndGame::kTypeName, 2.0f, 4.0f, 1.0f, 0.875f},
        {"end game over", 0.5f, SequenceEndGame::kTypeName, 4.0f, 4.0f, 1.0f, 0.01f},
        // An end of no length counts as over.
        {"end game of duration 0", 0.5f, SequenceEndGame::kTypeName, 0.0f, 0.0f, 1.0f, 0.01f},
        {"victory", 0.5f, SequenceVictory::kTypeName, 0.0f, 0.0f, 0.3f, 0.3f},
        {"silent victory", 0.5f, SequenceVictory::kTypeName, 0.0f, 0.0f, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new simulator for each case starts from full volume; the second case expects 0.8 and
        // not a step on from the 0.5 the first one left.
        MusicSimulator music(m_simulator, World());
        constants.m_musicConversationFadeTime = c.conversationFadeTime;
        World().m_sequenceQueue.m_sequences.clear();
        Push(c.step);
        Sequence& step = *World().m_sequenceQueue.m_sequences.back();
        // The end game and victory steps need their own numbers; a conversation is used as
        // created.
        if (auto* endGame = dynamic_cast<SequenceEndGame*>(&step)) {
            endGame->m_elapsed = c.endGameElapsed;
            endGame->m_delay = c.endGameDelay;
        } else if (auto* victory = dynamic_cast<SequenceVictory*>(&step)) {
            victory->m_musicVolume = c.victoryVolume;
        }
        FrameTime frame;
        frame.m_step = 0.1f;
        music.Update(frame);
        EXPECT_TRUE(std::isfinite(Context().m_musicVolumeFactor));
        EXPECT_NEAR(Context().m_musicVolumeFactor, c.expected, 1e-5f);
    }
}

} // namespace
} // namespace zov
