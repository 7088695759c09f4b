/*
 * Checks that a WorldState survives being saved and loaded, that records of older versions still
 * load, and that damaged ones fail with the right text. Fill gives a world distinctive values,
 * Saved turns it into bytes and LoadError reads bytes into another world, returning the error text
 * or an empty string. Older records are made from a current one by cutting off its end and
 * rewriting the version in byte 0. Loading sequences needs their types registered in a table
 * outside the world, which the fixture sets up and clears for each test.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "EncounterDefinition.h"
#include "NoteSequence.h"
#include "Random.h"
#include "TestWorld.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace zov {
namespace {

using test::Bytes;
using test::TestWorld;

using test::NoteStep;

// Holds a test world to save from and registers the one sequence type that Fill uses. Worlds to
// load into are made by the tests themselves on the same context.
class WorldStateSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type table outlives a single test, so whatever an earlier one left is removed before
        // "note" goes in. Without that entry a record holding such a step does not load.
        ClearSequenceTypes();
        RegisterSequenceType("note", &NoteStep::Create);
    }
    void TearDown() override { ClearSequenceTypes(); }

    // Every saved member away from its initial value.
    static void Fill(WorldState& world)
    {
        test::Roster(world).m_captainId = 7;
        test::Roster(world).m_playerShipId = 1;
        test::Roster(world).m_evacuationShipId = 2;
        test::Roster(world).m_crew = {7, 8, 9};
        test::Roster(world).m_lostCrew = {"crew_robot", "marlow"};
        test::Turns(world).m_round = 4;
        // Two steps that differ in value and in the finished flag, so a mix-up of order or flag
        // shows: the first is finished with 11, the second unfinished with 12.
        for (int32_t value : {11, 12}) {
            std::shared_ptr<Sequence> step = CreateSequence("note");
            step->m_name = "step";
            step->m_finished = value == 11;
            static_cast<NoteStep&>(*step).m_value = value;
            world.m_sequenceQueue.m_sequences.push_back(step);
        }
        test::Turns(world).m_turnOrder = {"rangers", "enemy"};
        test::Turns(world).m_currentFactionIndex = 1;
        test::Turns(world).m_activeActors = {8, 9};
        test::Turns(world).m_currentActorIndex = 1;
        test::WorldRecordAccess::WorldFlags(world) = {InternString("noWalk"), InternString("lightsOut")};
        test::Encounter(world).m_encounterText = "hello";
        ObjectiveState objective;
        objective.m_name = InternString("kill_any");
        objective.m_id = 5;
        objective.m_value = 2;
        test::Encounter(world).m_objectives = {objective};
        test::Encounter(world).m_encounterShipId = 3;
        test::WorldRecordAccess::Shop(world).m_value = 9;
        test::WorldRecordAccess::Shop(world).m_entries = {{"item", 4}};
        test::Encounter(world).m_encounterState = EncounterState::Active;
        test::Encounter(world).m_encounterFlag = true;
        test::Alarm(world).m_alarmRaised = true;
        test::Alarm(world).m_alarmStage = 2;
        test::Alarm(world).m_alarmCountdown = 3;
        test::Alarm(world).m_turretState = TurretState::Armed;
        test::Alarm(world).m_threatLevel = 1;
        test::Alarm(world).m_roundsToReinforcement = 5;
        test::Alarm(world).m_threat = 2.5f;
        test::Alarm(world).m_threatLimit = 40;
        world.m_missionFlags[MissionFlag_Saved] = true;
        test::ActionIds(world).m_nextActionId = 77;
        world.m_forcedMoveTarget = iVector2(-3, 12);
        test::WorldRecordAccess::ZoneStatuses(world)[4] = ZoneStatusRecord{6, InternString("zone")};
        test::WorldRecordAccess::ZoneStatuses(world)[2] = ZoneStatusRecord{1, InternString("other")};
        world.m_spawnCounts.Register(InternString("enemy_gunner"), 8, 3);
        // All eight bytes differ, so a stamp cut short or read in another byte order cannot
        // compare equal.
        test::Encounter(world).m_encounterStamp = 0x0102030405060708ull;
        // Taken from the definition table, because loading accepts only an encounter that is found
        // there.
        test::Encounter(world).m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");
        test::Loot(world).m_collectedLoot = {{"crate", 2}, {"", -1}};
        test::Loot(world).m_lootTier = 2.5f;
        test::Roster(world).m_casualties = 2;
        // Two children of one parent, one of them with an empty bone name, which has to come back
        // empty.
        world.m_childObjects[31] = WorldState::ChildObjectLink{30, InternString("Hat")};
        world.m_childObjects[12] = WorldState::ChildObjectLink{30, InternString("")};
        test::TriggerActions(world).m_delayedEffects = {{InternString("spark"), {100.0f, -20.5f}, 0.75f},
                                                        {InternString("flash"), {4.0f, 8.0f}, 0.0f}};
    }

    static Bytes Saved(const WorldState& world)
    {
        OutputArchive out(256);
        world.Save(out);
        return test::WrittenBytes(out);
    }

    // Returns an empty string when the load succeeds. The target world belongs to the caller,
    // which can look at what was read even after a failure.
    std::string LoadError(const Bytes& bytes, WorldState& into)
    {
        return test::CorruptDataText(bytes, [&into](InputArchive& in) { into.Load(in); });
    }

    // The offset of the first byte in which two records differ.
    static size_t FirstDifference(const Bytes& a, const Bytes& b)
    {
        // Returns the length of the shorter record when it is a prefix of the other, and the
        // common size when the two are equal. Callers change one member between two saves, so the
        // result is where that member is stored.
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) {
            ++i;
        }
        return i;
    }

    // Has to be declared before m_world, which is bound to the world inside it during
    // construction.
    TestWorld m_test;
    WorldState& m_world = m_test.World();
};

// The program-wide generator's words as they stood at the save come back with the world,
// whatever was drawn since; a record from before they were kept brings none.
TEST_F(WorldStateSaveTest, TheGeneratorsWordsTravelWithTheRecord)
{
    CreateGlobalRandom(7);
    // One draw moves the generator on from the state its seed gave it, so the words checked below
    // cannot simply be those of a fresh generator with the same seed.
    GetGlobalRandom()->NextUInt();
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    const Bytes saved = Saved(m_world);
    // Moves the running generator past the saved state; a load that merely took the current words
    // would now give different ones.
    GetGlobalRandom()->NextUInt();

    WorldState loaded(&m_test.Context());
    EXPECT_EQ(LoadError(saved, loaded), "");
    ASSERT_TRUE(loaded.GetSavedRandom().has_value());
    EXPECT_EQ(*loaded.GetSavedRandom(), std::make_pair(z, w));

    // Version 5 ends before the flag and the two words.
    Bytes older(saved.begin(), saved.end() - 9);
    // Byte 0 is the version, and the record's fields are read according to it. The nine bytes cut
    // above are one for the flag and four for each word.
    older[0] = 5;
    WorldState olderLoaded(&m_test.Context());
    EXPECT_EQ(LoadError(older, olderLoaded), "");
    EXPECT_FALSE(olderLoaded.GetSavedRandom().has_value());
    // The generator is shared by the whole program, so it is not left behind for the next test.
    DestroyGlobalRandom();
}

TEST_F(WorldStateSaveTest, RecordRoundTripsEverySavedMember)
{
    Fill(m_world);
    const Bytes saved = Saved(m_world);
    EXPECT_EQ(saved[0], 6u) << "version";

    WorldState loaded(&m_test.Context());
    // Containers are replaced, not merged.
    test::Roster(loaded).m_lostCrew = {"stale"};
    test::WorldRecordAccess::WorldFlags(loaded) = {InternString("stale")};
    test::WorldRecordAccess::ZoneStatuses(loaded)[99] = ZoneStatusRecord{};
    test::Loot(loaded).m_collectedLoot = {{"stale", 0}};
    loaded.m_childObjects[99] = WorldState::ChildObjectLink{1, InternString("stale")};
    test::TriggerActions(loaded).m_delayedEffects = {{InternString("stale"), {}, 1.0f}};
    EXPECT_EQ(LoadError(saved, loaded), "");
    // Saving again compares everything the record holds in one step. It would not notice a member
    // that both Save and Load left out, which is why members are also compared directly below.
    EXPECT_EQ(Saved(loaded), saved);

    EXPECT_EQ(test::Roster(loaded).m_crew, test::Roster(m_world).m_crew);
    EXPECT_EQ(test::Roster(loaded).m_lostCrew, test::Roster(m_world).m_lostCrew);
    EXPECT_EQ(test::WorldRecordAccess::WorldFlags(loaded), test::WorldRecordAccess::WorldFlags(m_world));
    EXPECT_EQ(test::WorldRecordAccess::ZoneStatuses(loaded), test::WorldRecordAccess::ZoneStatuses(m_world));
    EXPECT_EQ(test::Encounter(loaded).m_objectives, test::Encounter(m_world).m_objectives);
    EXPECT_EQ(test::WorldRecordAccess::Shop(loaded), test::WorldRecordAccess::Shop(m_world));
    EXPECT_EQ(loaded.m_forcedMoveTarget, m_world.m_forcedMoveTarget);
    // Compares pointers: the loaded world has to hold the very definition from the table, not a
    // copy of it.
    EXPECT_EQ(test::Encounter(loaded).m_encounter, test::Encounter(m_world).m_encounter);
    EXPECT_EQ(test::Encounter(loaded).m_encounterStamp, test::Encounter(m_world).m_encounterStamp);
    EXPECT_EQ(test::Loot(loaded).m_collectedLoot, test::Loot(m_world).m_collectedLoot);
    EXPECT_EQ(test::Loot(loaded).m_lootTier, test::Loot(m_world).m_lootTier);
    EXPECT_EQ(test::Roster(loaded).m_casualties, 2);
    ASSERT_EQ(loaded.m_childObjects.size(), 2u);
    EXPECT_EQ(loaded.m_childObjects.at(31).m_parentId, 30u);
    EXPECT_STREQ(loaded.m_childObjects.at(31).m_bone.c_str(), "Hat");
    EXPECT_TRUE(loaded.m_childObjects.at(12).m_bone.empty());
    const std::vector<DelayedEffect>& delayed = loaded.GetTriggerActionRecord().m_delayedEffects;
    ASSERT_EQ(delayed.size(), 2u);
    EXPECT_STREQ(delayed[0].m_name.c_str(), "spark");
    EXPECT_EQ(delayed[0].m_position, fpVector2(100.0f, -20.5f));
    EXPECT_EQ(delayed[0].m_delay, 0.75f);
    EXPECT_STREQ(delayed[1].m_name.c_str(), "flash");
    // The size is asserted before the elements are used. The cast in the next step holds because
    // "note" is the only type registered here.
    ASSERT_EQ(loaded.m_sequenceQueue.m_sequences.size(), 2u);
    const auto& second = static_cast<const NoteStep&>(*loaded.m_sequenceQueue.m_sequences[1]);
    EXPECT_EQ(second.m_type, "note");
    EXPECT_EQ(second.m_value, 12);
    EXPECT_FALSE(second.m_finished);
    EXPECT_TRUE(loaded.m_sequenceQueue.m_sequences[0]->m_finished);

    // An empty world's record loads back to an empty one, the forced target cleared.
    const WorldState empty(&m_test.Context());
    // Loads into the world that was just filled, so optional and pointer members have to be reset
    // by the load and do not owe their empty state to a new world.
    EXPECT_EQ(LoadError(Saved(empty), loaded), "");
    EXPECT_EQ(Saved(loaded), Saved(empty));
    EXPECT_FALSE(loaded.m_forcedMoveTarget.has_value());
    EXPECT_EQ(test::Encounter(loaded).m_encounter, nullptr);
}

TEST_F(WorldStateSaveTest, VersionZeroRecordKeepsTheSixthMissionFlag)
{
    Fill(m_world);
    // Older records end before the collected loot: an empty list (one count byte), the
    // tier and the casualty counter (four bytes each), an empty child list and an empty
    // list of waiting effects (one count byte each) are cut off below.
    test::Loot(m_world).m_collectedLoot.clear();
    m_world.m_childObjects.clear();
    test::TriggerActions(m_world).m_delayedEffects.clear();
    // The two saves differ in this flag alone, so the first differing byte is the flag itself. The
    // lists are emptied before both saves, as any other change between them could move that
    // position.
    m_world.m_missionFlags[MissionFlag_Saved] = false;
    const Bytes without = Saved(m_world);
    m_world.m_missionFlags[MissionFlag_Saved] = true;
    Bytes versionZero = Saved(m_world);
    const size_t flagAt = FirstDifference(without, versionZero);
    // Takes the flag's byte out of the middle, since a version 0 record has no place for it. A
    // reader that still expected it would read every later field one byte off.
    versionZero.erase(versionZero.begin() + static_cast<std::ptrdiff_t>(flagAt));
    versionZero.resize(versionZero.size() - 11);
    versionZero[0] = 0;

    // With no flag in the record, the load has to leave the world's own value alone. Trying both
    // values tells keeping it from setting it to a fixed one.
    for (const bool before : {false, true}) {
        WorldState loaded(&m_test.Context());
        loaded.m_missionFlags[MissionFlag_Saved] = before;
        EXPECT_EQ(LoadError(versionZero, loaded), "");
        EXPECT_EQ(loaded.m_missionFlags[MissionFlag_Saved], before);
        EXPECT_EQ(test::ActionIds(loaded).m_nextActionId, 77) << "what follows the flag is still in step";
        EXPECT_EQ(test::Encounter(loaded).m_encounter, test::Encounter(m_world).m_encounter);
        EXPECT_EQ(test::Loot(loaded).m_lootTier, 0.0f);
    }

    // One above the version Save writes. The version is refused whatever follows it, so the
    // shortened body does not matter.
    versionZero[0] = 7;
    WorldState loaded(&m_test.Context());
    EXPECT_EQ(LoadError(versionZero, loaded), "Invalid version");
}

// Walks back from version 4 to 2, each record cut from the one before it, so the order of the
// blocks matters. Members an old record lacks are reset by the load, unlike the mission flag of
// version 0, which keeps its value.
TEST_F(WorldStateSaveTest, VersionTwoRecordLoadsWithoutCasualties)
{
    Fill(m_world);
    m_world.m_childObjects.clear();
    test::TriggerActions(m_world).m_delayedEffects.clear();
    // Version 4 ends before the waiting effects, version 3 before the child objects too
    // (empty lists: one count byte each).
    Bytes versionFour = Saved(m_world);
    versionFour.resize(versionFour.size() - 1);
    versionFour[0] = 4;
    WorldState fourth(&m_test.Context());
    // The target starts with an effect so that an empty list afterwards is the work of the load.
    test::TriggerActions(fourth).m_delayedEffects = {{InternString("stale"), {}, 1.0f}};
    EXPECT_EQ(LoadError(versionFour, fourth), "");
    EXPECT_TRUE(fourth.GetTriggerActionRecord().m_delayedEffects.empty()) << "none saved, none waiting";
    Bytes versionThree = versionFour;
    versionThree.resize(versionThree.size() - 1);
    versionThree[0] = 3;
    WorldState older(&m_test.Context());
    older.m_childObjects[5] = WorldState::ChildObjectLink{6, InternString("stale")};
    EXPECT_EQ(LoadError(versionThree, older), "");
    EXPECT_TRUE(older.m_childObjects.empty());
    // Version 3 still carries the casualties, so the 2 from Fill arrives; the version 2 record
    // below does not.
    EXPECT_EQ(test::Roster(older).m_casualties, 2);

    Bytes versionTwo = versionThree;
    versionTwo.resize(versionTwo.size() - 4);
    versionTwo[0] = 2;
    WorldState loaded(&m_test.Context());
    // Starts from 5 so that the 0 below has to come from the load.
    test::Roster(loaded).m_casualties = 5;
    EXPECT_EQ(LoadError(versionTwo, loaded), "");
    EXPECT_EQ(test::Roster(loaded).m_casualties, 0) << "none recorded, none counted";
    // The tier and the loot lie before the casualties in the record, so version 2 still brings
    // them.
    EXPECT_EQ(test::Loot(loaded).m_lootTier, test::Loot(m_world).m_lootTier);
    EXPECT_EQ(test::Loot(loaded).m_collectedLoot, test::Loot(m_world).m_collectedLoot);
}

// The fields are all read first and checked afterwards, so a bad value does not stop the ones
// behind it from arriving. The checks also have an order, shown by records with two faults: the
// encounter definition is reported before the encounter state, and that before the turret state.
TEST_F(WorldStateSaveTest, BadValuesFailWithTheirTextAfterTheWholeRecord)
{
    Fill(m_world);
    const Bytes saved = Saved(m_world);
    // Changes one member, saves to find its byte, and puts it back. The second search needs the
    // member restored, or it would stop at the turret state wherever that comes first.
    test::Alarm(m_world).m_turretState = TurretState::Active;
    const size_t turretAt = FirstDifference(saved, Saved(m_world));
    test::Alarm(m_world).m_turretState = TurretState::Armed;
    test::Encounter(m_world).m_encounterState = EncounterState::Finished;
    const size_t encounterStateAt = FirstDifference(saved, Saved(m_world));
    test::Encounter(m_world).m_encounterState = EncounterState::Active;

    Bytes turret = saved;
    // The byte is changed in the record itself, as a value that is not a valid TurretState.
    turret[turretAt] = 3;
    WorldState loaded(&m_test.Context());
    EXPECT_EQ(LoadError(turret, loaded), "Invalid TurretState");
    EXPECT_EQ(test::Encounter(loaded).m_encounterStamp, test::Encounter(m_world).m_encounterStamp)
        << "read before the check";
    EXPECT_EQ(test::Encounter(loaded).m_encounter, test::Encounter(m_world).m_encounter);

    Bytes both = turret;
    // The turret byte is still bad here, so the text shows which of the two checks comes first.
    both[encounterStateAt] = 4;
    EXPECT_EQ(LoadError(both, loaded), "Invalid EncounterState");

    // Made by hand and not entered in the table, so it can be saved but its name leads to no
    // definition on loading.
    auto nowhere = std::make_shared<EncounterDefinition>();
    nowhere->SetName(InternString("encounter_nowhere"));
    test::Encounter(m_world).m_encounter = nowhere;
    Bytes unknown = Saved(m_world);
    // The offset was found with another encounter name in the record; it stays right as long as
    // the encounter is stored after the state.
    unknown[encounterStateAt] = 4;
    EXPECT_EQ(LoadError(unknown, loaded), "Invalid encounter definition");

    // The known encounter is put back so that the negative casualty count is the only bad value in
    // the next record.
    test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");
    test::Roster(m_world).m_casualties = -1;
    EXPECT_EQ(LoadError(Saved(m_world), loaded), "Invalid casualty count");

    // Comes last because no record holding a step loads from here on. Even the undamaged record
    // fails now, since "note" can no longer be created.
    ClearSequenceTypes();
    EXPECT_EQ(LoadError(saved, loaded), "Invalid Sequence type.");
}

TEST_F(WorldStateSaveTest, EveryCutRecordFailsAsCorruptData)
{
    Fill(m_world);
    const Bytes saved = Saved(m_world);
    // Cuts at every length from nothing at all up to one byte short. Each has to give some error
    // text; which one depends on the field the cut falls in, so only an empty text counts as
    // wrong. A new world each time keeps one partial load from affecting the next.
    for (size_t size = 0; size < saved.size(); ++size) {
        WorldState loaded(&m_test.Context());
        const Bytes cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(LoadError(cut, loaded), "") << "cut at " << size;
    }
}

} // namespace
} // namespace zov
