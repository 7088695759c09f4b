/*
 * Feeds action lists written as XML to TriggerActionSimulator and checks what they change in the
 * world, the sequence queue and the recorded banners. TriggerActionList turns the text into event
 * definitions and RunEvents plays them: an action acts inside that call, queues a step, or joins a
 * list of delayed effects. Tick then moves time on for the trigger simulator, which counts the
 * delayed effects down, and for the sequence simulator, which plays the steps. Tests that check
 * the queue or the world straight after RunEvents, without a Tick, prove what happened at once.
 */
#include "TriggerActionSimulator.h"

#include "ActionTestMission.h"
#include "Actor.h"
#include "ArchiveBytes.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntityRegistry.h"
#include "EncounterDefinition.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "EventDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LogCapture.h"
#include "OutputArchive.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zov::test {
namespace {

void LoadTriggerActionEffects()
{
    // Remembers which generation of the tables holds the two effects, so further fixtures add
    // nothing unless the tables were replaced in between.
    static uint64_t loadedIn = kNotLoaded;
    if (!StillLoaded(loadedIn)) {
        pugi::xml_document document;
        document.load_string(R"(<Root><Effect><Name>tae_spark</Name></Effect>
            <Effect><Name>tae_flash</Name></Effect></Root>)");
        LoadDefinitionEntries(EffectDefinition::GetTable(), document.document_element(), "effects.xml");
        loadedIn = DefinitionTablesGeneration();
    }
}

// An action list as data writes it, e.g. <ShowBanner Banner="b" Header="" Text=""/><Wait Time="2"/>.
std::vector<EventDefinition> TriggerActionList(const char* xml)
{
    pugi::xml_document document;
    // The List wrapper gives the actions one parent; without it document_element would be the
    // first action alone. A malformed list is reported with EXPECT, as ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(document.load_string((std::string("<List>") + xml + "</List>").c_str()));
    std::vector<EventDefinition> events;
    ReadEventList(document.document_element(), events);
    return events;
}

// The effects of a world as "name@x,y", sorted: ids differ between worlds.
std::vector<std::string> PlacedEffects(const WorldState& world)
{
    std::vector<std::string> placed;
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::Effect)) {
        const auto& effect = static_cast<const Effect&>(*entity);
        const fpVector2 at = effect.m_physics.GetPosition();
        std::ostringstream text;
        // Gives for example "tae_spark@100,100". The stream writes six significant digits, so
        // smaller differences in position do not count.
        text << effect.GetDefinition().GetName().c_str() << "@" << at.x << "," << at.y;
        placed.push_back(text.str());
    }
    std::sort(placed.begin(), placed.end());
    return placed;
}

// The fight of TestMission in tactics with an empty queue, ticking only what plays the
// actions and the steps they queue.
class TriggerActionSimulatorTest : public ::testing::Test
{
protected:
    TriggerActionSimulatorTest() : m_simulator(m_mission.World(), m_ui)
    {
        LoadTriggerActionEffects();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        // Emptied last, so steps queued while populating or entering tactics cannot be mistaken
        // for those of the list under test.
        World().m_sequenceQueue.m_sequences.clear();
    }

    WorldState& World() { return m_mission.World(); }
    TriggerActionSimulator& Triggers() { return m_simulator.GetTriggerActionSimulator(); }

    void Tick(float seconds)
    {
        FrameTime time;
        time.m_step = seconds;
        // Triggers run before sequences, so a step queued by a trigger update is already there for
        // the sequence update of the same tick.
        Triggers().Update(time);
        m_simulator.GetSequenceSimulator().Update(time);
    }

    ShapeObject& Marker(const char* name, const fpVector2& position)
    {
        // The world owns the shape. It gets its name afterwards, and action lists refer to it by
        // that name in their Position attribute.
        ShapeObject* shape = m_simulator.GetEntitySimulator().SpawnPointShape({}, position, false);
        shape->m_name = name;
        return *shape;
    }

    // Keeps the order of the registry, unlike PlacedEffects, because its caller also checks the
    // order in which effects spawned.
    std::vector<std::string> Effects()
    {
        std::vector<std::string> names;
        for (const auto& [id, entity] : m_mission.World().GetRegistry().GetView(EntityType::Effect)) {
            names.push_back(static_cast<const Effect&>(*entity).GetDefinition().GetName().c_str());
        }
        return names;
    }

    // The order of these members matters: m_simulator is built from the other two, so they must be
    // declared above it and are destroyed after it.
    RecordingUserInterface m_ui;
    TestMission m_mission;
    Simulator m_simulator;
};

TEST_F(TriggerActionSimulatorTest, AWaitBetweenTwoBannersHoldsTheSecondForItsTime)
{
    Triggers().RunEvents(TriggerActionList(R"(<ShowBanner Banner="tae_first" Header="" Text=""/><Wait Time="2"/>
        <ShowBanner Banner="tae_second" Header="tae_header" Text=""/>)"));
    ASSERT_EQ(World().m_sequenceQueue.m_sequences.size(), 3u);
    EXPECT_TRUE(m_ui.m_banners.empty()) << "queued, not shown while the list runs";

    const float step = 0.25f;
    float first = -1.0f;
    float second = -1.0f;
    // Twenty ticks of 0.25 s are 5 s, ample for a 2 s wait, and the bound ends the loop should the
    // second banner never come.
    for (int tick = 1; tick <= 20 && second < 0.0f; ++tick) {
        Tick(step);
        // The recorder keeps a banner once it was shown, so without the check on first each later
        // tick would overwrite the time of its first appearance.
        if (first < 0.0f && m_ui.IsBannerQueued("tae_first")) {
            first = tick * step;
        }
        if (m_ui.IsBannerQueued("tae_second")) {
            second = tick * step;
        }
    }
    ASSERT_GE(first, 0.0f);
    ASSERT_GE(second, 0.0f);
    EXPECT_GE(second - first, 2.0f);
    // The wait can run out in the middle of a tick, so the gap may be up to one step longer: 2 to
    // 2.25 s.
    EXPECT_LE(second - first, 2.0f + step);
    ASSERT_EQ(m_ui.m_banners.size(), 2u);
    EXPECT_EQ(m_ui.m_banners[1].m_header, "tae_header") << "no localization runs: the key stands";
    EXPECT_EQ(m_ui.m_banners[1].m_body, "") << "no key, no text";
}

TEST_F(TriggerActionSimulatorTest, TriggerAlarmActsAtOnceWhileStopAlarmWaitsForItsStep)
{
    test::Encounter(World()).m_encounter = std::make_shared<EncounterDefinition>();
    Triggers().RunEvents(TriggerActionList(R"(<Wait Time="1"/><TriggerAlarm/>)"));
    std::vector<std::string> kinds;
    for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
        kinds.push_back(step->m_type);
    }
    // The alarm's step stands in the queue although the wait before it has not been played. Had
    // the action been put off, the queue would show a step of another type here.
    EXPECT_EQ(kinds, (std::vector<std::string>{"wait", "alarm"})) << "the alarm's own step, queued at once";
    World().m_sequenceQueue.m_sequences.clear();

    test::Alarm(World()).m_alarmRaised = true;
    // Starting from 3 makes the reset to -1 visible further down.
    test::Alarm(World()).m_alarmCountdown = 3;
    Triggers().RunEvents(TriggerActionList(R"(<Wait Time="1"/><StopAlarm/>)"));
    Tick(0.5f);
    EXPECT_TRUE(test::Alarm(World()).m_alarmRaised) << "behind the wait";
    // This tick uses up the rest of the 1 s wait; the next one gives the step behind it time to
    // play.
    Tick(0.5f);
    Tick(0.5f);
    EXPECT_FALSE(test::Alarm(World()).m_alarmRaised);
    EXPECT_EQ(test::Alarm(World()).m_alarmCountdown, -1);

    test::Alarm(World()).m_alarmRaised = true;
    Triggers().RunEvents(TriggerActionList(R"(<Wait Time="1"/><StopAlarm Instant="true"/>)"));
    // No Tick in between and a wait listed ahead of it: the alarm can only have been stopped by
    // RunEvents itself.
    EXPECT_FALSE(test::Alarm(World()).m_alarmRaised) << "instant: at once";
}

TEST_F(TriggerActionSimulatorTest, ChangeAlarmTimerNeverGoesBelowZeroAndAnnouncesOnlyMoreTime)
{
    struct Case
    {
        int32_t wait;
        const char* actions;
        int32_t expected;
        bool banner;
    };
    // Each case starts from 3. A change of -5 would give -2 and is held at 0, and a missing Change
    // counts as 1, giving 4. SetAlarmTimer replaces the value, and shows no banner even though 7
    // is more than 3.
    const Case cases[] = {
        {3, R"(<ChangeAlarmTimer Change="-5"/>)", 0, false},
        {3, R"(<ChangeAlarmTimer Change="-1"/>)", 2, false},
        {3, R"(<ChangeAlarmTimer Change="2"/>)", 5, true},
        {3, R"(<ChangeAlarmTimer/>)", 4, true},
        {3, R"(<SetAlarmTimer Timer="7"/>)", 7, false},
    };
    for (const Case& c : cases) {
        test::Alarm(World()).m_alarmCountdown = c.wait;
        // Banners pile up in the recorder, so one from an earlier case would otherwise be found
        // again in the last, which expects none.
        m_ui.m_banners.clear();
        Triggers().RunEvents(TriggerActionList(c.actions));
        Tick(0.1f);
        EXPECT_EQ(test::Alarm(World()).m_alarmCountdown, c.expected) << c.actions;
        EXPECT_EQ(m_ui.IsBannerQueued("banner_alarm_time_increase"), c.banner) << c.actions;
    }
}

TEST_F(TriggerActionSimulatorTest, InlineEffectsDueInOneTickSpawnTogetherInOrder)
{
    Marker("tae_left", {100.0f, 100.0f});
    Marker("tae_right", {400.0f, 100.0f});
    Triggers().RunEvents(TriggerActionList(R"(<SpawnInlineEffect Name="tae_spark" Position="tae_left" Delay="0.5"/>
        <SpawnInlineEffect Name="tae_flash" Position="tae_right" Delay="0.5"/>
        <SpawnInlineEffect Name="tae_flash" Position="tae_left" Delay="1"/>)"));
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty()) << "inline effects queue no step";
    Tick(0.25f);
    EXPECT_TRUE(Effects().empty());
    // Two ticks of 0.25 s reach the delay of 0.5 s exactly, with no rounding in these values, so
    // an effect is due when nothing is left of its delay and not a tick later.
    Tick(0.25f);
    EXPECT_EQ(Effects(), (std::vector<std::string>{"tae_spark", "tae_flash"}));
    ASSERT_EQ(Triggers().GetDelayedEffects().size(), 1u);
    // It began at 1 s and has lost two ticks of 0.25 s.
    EXPECT_FLOAT_EQ(Triggers().GetDelayedEffects()[0].m_delay, 0.5f) << "the later one kept counting";
}

// A world saved while inline effects still wait (and loaded where the markers they were
// placed at do not exist) spawns them at the same ticks and places as the world that
// played on unsaved.
TEST_F(TriggerActionSimulatorTest, AWorldSavedWithWaitingInlineEffectsSpawnsThemAsTheUnsavedOne)
{
    Marker("tae_left", {100.0f, 100.0f});
    Marker("tae_right", {400.0f, 100.0f});
    Triggers().RunEvents(TriggerActionList(R"(<SpawnInlineEffect Name="tae_spark" Position="tae_left" Delay="0.5"/>
        <SpawnInlineEffect Name="tae_flash" Position="tae_right" Delay="1"/>)"));
    // Leaves 0.25 s for the spark and 0.75 s for the flash at the moment of saving.
    Tick(0.25f);
    OutputArchive out(256);
    World().Save(out);
    const Bytes saved = WrittenBytes(out);

    RecordingUserInterface ui;
    TestMission copy;
    Simulator simulator(copy.World(), ui);
    simulator.Init();
    // The copy gets the same actors but no Marker call, so the places of its effects can only come
    // from the saved data.
    copy.Populate(simulator.GetEntitySimulator());
    copy.Context().SetState(GameState::Tactics);
    // An empty text stands for a load without complaint. The comparison below means nothing after
    // a failed one, hence the ASSERT.
    ASSERT_EQ(CorruptDataText(saved, [&copy](InputArchive& in) { copy.World().Load(in); }), "");
    ASSERT_EQ(simulator.GetTriggerActionSimulator().GetDelayedEffects().size(), 2u);

    FrameTime time;
    time.m_step = 0.25f;
    // The spark is due in tick 0 and the flash in tick 2; tick 3 shows that nothing spawns a
    // second time.
    for (int tick = 0; tick < 4; ++tick) {
        Tick(time.m_step);
        // The copy's sequence simulator is not run, which makes no difference as inline effects do
        // not queue steps.
        simulator.GetTriggerActionSimulator().Update(time);
        EXPECT_EQ(PlacedEffects(copy.World()), PlacedEffects(World())) << "tick " << tick;
    }
    EXPECT_EQ(PlacedEffects(World()).size(), 2u);
    EXPECT_TRUE(simulator.GetTriggerActionSimulator().GetDelayedEffects().empty());
}

TEST_F(TriggerActionSimulatorTest, NamesThatFindNothingDoNothingAndAreLoggedOnce)
{
    LogCapture log;
    Actor& gunner = *m_mission.enemies[0];
    // Taken by value, so the comparison after the two rounds sees every change to the gunner's own
    // map.
    const auto cooldowns = gunner.m_cooldowns;
    const char* actions = R"(<SpawnObject Name="tae_crate" Position="tae_nowhere" Effect=""/>
        <Activate Name="tae_no_object"/><SetCooldown Actor="tae_ghost" Action="shoot" Cooldown="3"/>
        <SetCooldown Actor="tm_gunner" Action="tae_no_action" Cooldown="3"/>)";
    // Runs the same list twice: a name that is missing both times must still give a single line in
    // the log.
    for (int round = 0; round < 2; ++round) {
        Triggers().RunEvents(TriggerActionList(actions));
        Tick(0.1f);
    }
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty()) << "nothing left to play";
    EXPECT_EQ(gunner.m_cooldowns, cooldowns) << "an actor without that action keeps its cooldowns";
    // tae_no_action is not among these names; for that one only the unchanged cooldowns are
    // checked.
    for (const char* name : {"tae_nowhere", "tae_no_object", "tae_ghost"}) {
        int lines = 0;
        for (const std::string& line : log.m_lines) {
            lines += line.find(name) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(lines, 1) << name;
    }
}

// Teleport makes the named actor perform its own action of that name at once, ahead of
// whatever it had chosen; an actor without that action, or an action no definition has,
// leaves it as it was.
TEST_F(TriggerActionSimulatorTest, TeleportPerformsTheActorsOwnActionAtOnce)
{
    LoadActionTestDefinitions();
    LogCapture log;
    Actor& gunner = *m_mission.enemies[0];
    ActorActionSimulator& actions = m_simulator.GetActorSimulator().GetActions();
    gunner.m_activated = true;
    gunner.m_actionsLeft = 1;
    // The turn state is written directly, making the gunner the only active actor and the current
    // one.
    test::Turns(World()).m_activeActors = {gunner.m_id};
    test::Turns(World()).m_currentActorIndex = 0;
    actions.AddAction(gunner, "aat_free");
    actions.AddAction(gunner, "aat_shot");
    // The action added last is aat_shot. The reference gives access to its count of performances.
    auto& shot = static_cast<ActionTestAction&>(*gunner.m_actions.back());
    // Actions wait for a first update that finds nothing blocking them.
    actions.Update(FrameOfStep(0.0f));
    actions.UpdateAvailability(gunner);
    ASSERT_TRUE(actions.SelectActionByName(gunner, "aat_free"));

    Triggers().RunEvents(TriggerActionList(R"(<Teleport Actor="tm_gunner" Action="aat_once"/>
        <Teleport Actor="tm_gunner" Action="tae_no_such_action"/>)"));
    // The failed requests must leave the earlier choice alone, not clear it.
    EXPECT_EQ(gunner.GetCurrentActionName(), InternString("aat_free")) << "neither is the gunner's";
    EXPECT_EQ(shot.performCalls, 0);

    Triggers().RunEvents(TriggerActionList(R"(<Teleport Actor="tm_gunner" Action="aat_shot"/>)"));
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty()) << "no step of its own";
    EXPECT_EQ(gunner.GetCurrentActionName(), InternString("aat_shot"));
    // Performing may take a few updates, so up to three are allowed, and the loop stops as soon as
    // the action has been performed.
    for (int i = 0; i < 3 && shot.performCalls == 0; ++i) {
        actions.UpdateActor(gunner, FrameOfStep(0.1f));
    }
    EXPECT_EQ(shot.performCalls, 1) << "the press goes straight on to performing";
    for (const char* name : {"aat_once", "tae_no_such_action"}) {
        EXPECT_TRUE(std::any_of(log.m_lines.begin(), log.m_lines.end(),
                                [name](const std::string& line) { return line.find(name) != std::string::npos; }))
            << name;
    }
}

TEST_F(TriggerActionSimulatorTest, KillAllRemovesEveryActorOutsideThePlayersFaction)
{
    Triggers().RunEvents(TriggerActionList(R"(<KillAll Instant="true"/>)"));
    for (const Actor* enemy : m_mission.enemies) {
        // The actors are marked but no removal has been flushed by the test, so the mission's
        // pointers can still be read.
        EXPECT_NE(enemy->GetRemovalState(), 0);
    }
    // The raider belongs to a faction of its own, which shows that more than one faction is taken.
    EXPECT_NE(m_mission.raider->GetRemovalState(), 0);
    for (const Actor* member : m_mission.crew) {
        EXPECT_EQ(member->GetRemovalState(), 0);
    }
}

TEST_F(TriggerActionSimulatorTest, ObjectActionsQueueTheirEffectStepsAtTheirTarget)
{
    Door& door = *m_mission.Base().door;
    door.m_name = InternString("tae_door");
    Marker("tae_spot", {240.0f, 60.0f});
    Triggers().RunEvents(TriggerActionList(R"(<SpawnObject Name="tae_crate" Position="tae_spot" Effect="tae_puff"
        Delay="1.5"/><Activate Name="tae_door" Quick="true"/><Disable Name="tae_door"/>)"));

    const auto& steps = World().m_sequenceQueue.m_sequences;
    // An ASSERT, because the lines below index the steps in the order of the actions in the list.
    ASSERT_EQ(steps.size(), 3u);
    using Kind = SequenceGameObjectEffectType;
    const auto& spawn = static_cast<const SequenceGameObjectEffect&>(*steps[0]);
    EXPECT_EQ(spawn.m_type, Kind::SpawnObject);
    EXPECT_EQ(spawn.m_objectName, "tae_crate");
    EXPECT_STREQ(spawn.m_effectName.c_str(), "tae_puff");
    // The place of a spawn is carried as the target of the step's camera, and the action's Delay
    // becomes its linger time.
    EXPECT_NEAR(spawn.m_camera.m_to.x, 240.0f, 0.01f);
    EXPECT_NEAR(spawn.m_camera.m_to.y, 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(spawn.m_lingerTime, 1.5f);
    const auto& activate = static_cast<const SequenceGameObjectEffect&>(*steps[1]);
    EXPECT_EQ(activate.m_type, Kind::Activate);
    EXPECT_EQ(activate.m_objectId, static_cast<int32_t>(door.m_id));
    EXPECT_TRUE(activate.m_noCamera) << "quick";
    const auto& disable = static_cast<const SequenceGameObjectEffect&>(*steps[2]);
    EXPECT_EQ(disable.m_type, Kind::Disable);
    EXPECT_FALSE(disable.m_noCamera);
}

TEST_F(TriggerActionSimulatorTest, UnlockAllTakesOnlyClosedLockedDoorsThatDoNotDock)
{
    struct Case
    {
        bool open;
        bool locked;
        bool docking;
        bool unlocked;
    };
    // The first case meets all three conditions; each of the others breaks exactly one of them.
    const Case cases[] = {
        {false, true, false, true},
        {true, true, false, false},
        {false, false, false, false},
        {false, true, true, false},
    };
    Door& door = *m_mission.Base().door;
    for (const Case& c : cases) {
        // The step found in the first case would otherwise still be pending in the cases that
        // expect none.
        World().m_sequenceQueue.m_sequences.clear();
        door.m_activation.active = c.open;
        // A locked door is one whose activation is not enabled.
        door.m_activation.enabled = !c.locked;
        door.m_dockingDoor = c.docking;
        Triggers().RunEvents(TriggerActionList(R"(<UnlockAll Instant="true"/>)"));
        // Even with Instant the unlocking goes through a queued step, so the step is checked and
        // not the door.
        const auto* step = PendingSequence<SequenceGameObjectEffect>(World().m_sequenceQueue);
        ASSERT_EQ(step != nullptr, c.unlocked) << c.open << c.locked << c.docking;
        if (step != nullptr) {
            EXPECT_EQ(step->m_type, SequenceGameObjectEffectType::Unlock);
            EXPECT_EQ(step->m_objectId, static_cast<int32_t>(door.m_id));
        }
    }
}

} // namespace
} // namespace zov::test
