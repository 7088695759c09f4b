/*
 * Checks how an actor is saved to and loaded from a binary record. Some tests save a live actor,
 * load the bytes into a fresh one and save again; others build the record field by field with
 * ActorRecord, to get older versions and damaged data that a live actor would not write. Records
 * refer to definitions by name, so the suite first fills the global definition tables and class
 * registries from the small XML texts below. ErrorOfLoad returns the failure text, which is empty
 * when the load succeeds.
 */
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "EntityRecord.h"
#include "EntityRecordTesting.h"
#include "LooseTable.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Random.h"
#include "ScopedDefinitionTables.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::ErrorOfLoad;
using test::Record;

// The machine leaves Idle only on the has_performed_any_action input, so being in Spent shows that
// the signal arrived.
constexpr const char* kActorTestMachines = R"(<Root>
    <Animation>
        <Name>actor_test</Name>
        <InitialState>Idle</InitialState>
        <State Name="Idle"><Transition Input="has_performed_any_action" Destination="Spent"/></State>
        <State Name="Spent"/>
    </Animation>
</Root>)";

// The gunner sets the fields the tests read back and names an animation machine. The drone names
// none, which gives the tests an actor without a behavior machine.
constexpr const char* kActorTestActors = R"(<Root>
    <Actor>
        <Name>test_gunner</Name>
        <Faction>enemy</Faction>
        <HitPoints>6</HitPoints>
        <Weapon>gun_test</Weapon>
        <Hat>Cap</Hat>
        <BlockAlert>true</BlockAlert>
        <Visuals><Animation>actor_test</Animation></Visuals>
    </Actor>
    <Actor>
        <Name>test_drone</Name>
        <HitPoints>2</HitPoints>
    </Actor>
</Root>)";

// The weapons the records name: a reader refuses names the table lacks.
constexpr const char* kWeapons = R"(<Root>
    <Weapon><Name>gun_test</Name></Weapon>
    <Weapon><Name>gun_borrowed</Name></Weapon>
</Root>)";

// The last entry has a definition but a class that is not registered, so it can be looked up but
// not built. That is a different case from a name with no definition at all.
constexpr const char* kActions = R"(<ActionDefinitions>
    <Action><Name>test_walk</Name><Class>TestMove</Class></Action>
    <Action><Name>test_shoot</Name><Class>TestMove</Class><Cooldown>2</Cooldown></Action>
    <Action><Name>test_unbuilt</Name><Class>NoSuchClass</Class></Action>
</ActionDefinitions>)";

// The second perk names a class that is not registered. Its definition is found, but creating its
// data fails.
constexpr const char* kPerks = R"(<PerkDefinitions>
    <Perk><Name>test_vampire</Name></Perk>
    <Perk><Name>test_orphan</Name><Class>test_no_such_class</Class></Perk>
</PerkDefinitions>)";

constexpr const char* kModifiers = R"(<ModifierDefinitions>
    <Modifier><Name>test_shielded</Name><RoundsActive>3</RoundsActive></Modifier>
</ModifierDefinitions>)";

// An action class of the tests' own: the game's classes come with the action rules.
class TestMove : public Action
{
public:
    using Action::Action;
};

// Must return void, because ASSERT_TRUE leaves the function with a plain return. After a parse
// failure the table stays unfilled and the caller still runs on.
template <class T>
void LoadGlobal(DefinitionTable<T>& table, const char* xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "test.xml");
}

// What a hand-built actor record holds after the game-object part; the rest of the
// fields are zero or empty.
struct Fields
{
    // A version 3 record ends before the turn state, which is why a default Fields{} also serves
    // as an older record.
    uint32_t version = 3;
    bool hasPerformedAnyAction = false;
    uint32_t actionsLeft = 0;
    bool busy = false;
    bool flag9 = false;
    uint8_t modifierVersion = 0;
    std::string modifier; // a modifier list "source" with one record of this definition
    std::vector<std::pair<uint32_t, int32_t>> cooldowns;
    std::vector<std::string> names;
    std::vector<std::string> perks; // type names
    std::string perkRecordName;     // the name inside each perk's record; empty: its type
    std::vector<std::pair<std::string, uint32_t>> actions;
    // Written in place of the real counts when set.
    std::optional<uint64_t> perkCount;
    std::optional<uint64_t> actionCount;
};

// Perk and action counts are 64 bits wide before version 3 and 32 bits from then on. In the narrow
// form a larger count loses its upper half.
void WriteCount(OutputArchive& out, uint32_t version, uint64_t count)
{
    if (version >= 3) {
        ArchiveWriteU32(out, static_cast<uint32_t>(count));
    } else {
        ArchiveWriteFixed64(out, count);
    }
}

// Writes the actor part by hand, in the order the loader reads it. The fields carry no tags, so
// adding, dropping or moving one write shifts the meaning of everything after it. The base actor
// supplies only the game-object part.
std::vector<uint8_t> ActorRecord(const Actor& base, const Fields& f)
{
    OutputArchive out(256);
    // The qualified call picks GameObject's own Save, so the actor part is not written here and
    // can follow by hand.
    base.GameObject::Save(out);
    ArchiveWriteVersion(out, static_cast<uint8_t>(f.version));
    ArchiveWriteBool(out, false);
    ArchiveWriteBool(out, false);
    ArchiveWriteBool(out, f.hasPerformedAnyAction);
    ArchiveWriteBool(out, false);
    for (int i = 0; i < 3; ++i) {
        ArchiveWriteFloat(out, 0.0f);
    }
    ArchiveWriteU32(out, 0u);
    ArchiveWriteBool(out, false);
    ArchiveWriteU32(out, 0u);
    ArchiveWriteU32(out, 0u);
    ArchiveWriteU32(out, f.actionsLeft);
    ArchiveWriteFloat(out, 0.0f);
    ArchiveWriteBool(out, false);
    ArchiveWriteBool(out, false);
    ArchiveWriteBool(out, false);
    // These two flags came one version apart. A version 1 record leaves out flag9 even when the
    // field is set, and version 0 leaves out both.
    if (f.version >= 1) {
        ArchiveWriteBool(out, f.busy);
    }
    if (f.version >= 2) {
        ArchiveWriteBool(out, f.flag9);
    }
    // The number of modifier lists, 0 or 1. Zero has to be written too, since the reader expects a
    // count here in either case.
    ArchiveWriteVarint(out, f.modifier.empty() ? 0 : 1);
    if (!f.modifier.empty()) {
        ArchiveWriteString(out, "source");
        ArchiveWriteVarint(out, 1);
        ArchiveWriteVersion(out, f.modifierVersion);
        ArchiveWriteU32(out, 2u);
        ArchiveWriteBool(out, true);
        // The length of the list made of the next two values, 10 and 20; the 5 after them is a
        // field of its own.
        ArchiveWriteVarint(out, 2);
        ArchiveWriteU32(out, 10u);
        ArchiveWriteU32(out, 20u);
        ArchiveWriteU32(out, 5u);
        ArchiveWriteString(out, f.modifier);
    }
    ArchiveWriteString(out, "Cap");
    ArchiveWriteString(out, "gun_test");
    ArchiveWriteString(out, "");
    // Written from a list of pairs rather than a map, so a test can put the same id in twice.
    ArchiveWriteVarint(out, f.cooldowns.size());
    for (const auto& [id, turns] : f.cooldowns) {
        ArchiveWriteU32(out, id);
        ArchiveWriteInt32(out, turns);
    }
    ArchiveWriteVarint(out, 0); // use counters
    for (int i = 0; i < 7; ++i) {
        ArchiveWriteBool(out, false);
    }
    ArchiveWriteVarint(out, 0); // u32 set
    ArchiveWriteU32(out, 0u);
    ArchiveWriteFloat(out, 0.0f);
    ArchiveWriteFloat(out, 0.0f);
    ArchiveWriteVarint(out, 0); // pair list
    ArchiveWriteStringVector(out, f.names);
    // An override changes only the number. The entries that follow still come from the perks list,
    // so a count above its size sends the reader past what was written.
    WriteCount(out, f.version, f.perkCount.value_or(f.perks.size()));
    for (const std::string& perk : f.perks) {
        ArchiveWriteString(out, perk);
        ArchiveWriteVersion(out, 0);
        // A perk's name is stored twice, once to pick the type and once inside its own record.
        // They agree unless a test sets perkRecordName.
        ArchiveWriteString(out, f.perkRecordName.empty() ? perk : f.perkRecordName);
    }
    WriteCount(out, f.version, f.actionCount.value_or(f.actions.size()));
    for (const auto& [name, id] : f.actions) {
        ArchiveWriteString(out, name);
        ArchiveWriteU32(out, id);
    }
    return test::WrittenBytes(out);
}

class ActorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The factories and the name lookups of a record go through the game's own
        // tables and registries: fill them unless they still hold what this suite filled.
        static uint64_t loadedIn = test::kNotLoaded;
        // The static mark outlives this call, so when the suite is set up again in the same
        // process the tables are not filled a second time while they still hold these entries.
        if (!test::StillLoaded(loadedIn)) {
            loadedIn = test::DefinitionTablesGeneration();
            LoadGlobal(ActionDefinition::GetTable(), kActions);
            LoadGlobal(PerkDefinition::GetTable(), kPerks);
            LoadGlobal(ModifierDefinition::GetTable(), kModifiers);
            LoadGlobal(ActorDefinition::GetTable(), kActorTestActors);
            LoadGlobal(WeaponDefinition::GetTable(), kWeapons);
            // Only this action class is registered. NoSuchClass has to stay unknown for the test
            // of dropped actions.
            RegisterActionClass<TestMove>("TestMove");
            RegisterPerkDataClasses();
        }
    }

    void SetUp() override
    {
        CreateGlobalRandom(3);
        // Has to happen before a test makes a gunner, whose definition refers to the machine
        // actor_test.
        BuildAnimationMachines(m_machines.Load(kActorTestMachines));
    }
    void TearDown() override
    {
        // Back to the machines of the program's table, which other tests of the program use.
        BuildAnimationMachines();
        // Pairs with the creation in SetUp, so each test gets a random generator of its own.
        DestroyGlobalRandom();
    }

    // The name must be one from kActorTestActors. The actor holds its definition's values and no
    // turn state yet.
    std::unique_ptr<Actor> Make(const char* name = "test_gunner")
    {
        return std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
    }

    // Kept apart from the program's own table. TearDown runs before the fixture's members are
    // destroyed, so the machines are rebuilt from the program's table while this one still exists.
    test::LooseTable<AnimationDefinition> m_machines{"Animation", "Name"};
};

TEST_F(ActorTest, RecordKeepsTheTurnStateActionsAndPerks)
{
    const std::unique_ptr<Actor> original = Make();
    // These values come from the definition, before a load: the gunner sets a weapon, a hat and
    // BlockAlert, and the intro flag, which it leaves out, is false.
    EXPECT_STREQ(original->m_weapon.c_str(), "gun_test");
    EXPECT_STREQ(original->m_hat.c_str(), "Cap");
    EXPECT_TRUE(original->m_blockAlert);
    EXPECT_FALSE(original->m_skipIntro);

    original->m_inCover = true;
    original->m_busy = true;
    original->m_carried.m_actorFlag9 = true;
    original->m_carried.m_actorFloat2 = 1.5f;
    original->m_actionsLeft = 2;
    original->m_movementLeft = 3.25f;
    // Differs from the definition's gun_test, so the check of GetShownWeapon below proves that the
    // override was restored and that it wins.
    original->m_weaponOverride = InternString("gun_borrowed");
    Actor::Modifier modifier;
    modifier.remaining = 3;
    modifier.effectIds = {4, 5};
    modifier.definition = ModifierDefinition::GetTable().FindShared("test_shielded");
    original->m_modifiers["shield_generator"].push_back(modifier);
    // The entry with 0 turns left is deliberate: the comparison of the maps after the load fails
    // if finished cooldowns are dropped from the record.
    original->m_cooldowns = {{11, 2}, {12, 0}};
    original->m_uses = {{11, 1}};
    original->m_knownTargets.insert(40u);
    original->m_carried.m_pairs.push_back({1, 2});
    original->m_carried.m_names.insert(InternString("hatch_a"));
    original->m_perks.push_back(PerkData::Create("test_vampire"));
    for (const auto& [name, id] : {std::pair{"test_walk", 11u}, std::pair{"test_shoot", 12u}}) {
        ActionHandle action = CreateActionByName(name);
        // Checked before use, because a name that cannot be built gives an empty handle and the
        // next line goes through it.
        ASSERT_TRUE(action) << name;
        action->m_id = id;
        original->m_actions.push_back(action);
    }

    const std::vector<uint8_t> record = Record(*original);
    const std::unique_ptr<Actor> loaded = Make();
    ASSERT_EQ(ErrorOfLoad(*loaded, record), "");
    EXPECT_TRUE(loaded->m_busy);
    EXPECT_TRUE(loaded->m_carried.m_actorFlag9);
    EXPECT_EQ(loaded->m_actionsLeft, 2);
    EXPECT_STREQ(loaded->GetShownWeapon().c_str(), "gun_borrowed");
    ASSERT_EQ(loaded->m_modifiers["shield_generator"].size(), 1u);
    EXPECT_EQ(loaded->m_modifiers["shield_generator"][0].effectIds, (std::vector<uint32_t>{4, 5}));
    // Compares the definitions themselves, not just names, so the loader must have found the same
    // table entry again.
    EXPECT_EQ(loaded->m_modifiers["shield_generator"][0].definition, modifier.definition);
    EXPECT_EQ(loaded->m_cooldowns, original->m_cooldowns);
    ASSERT_EQ(loaded->m_perks.size(), 1u);
    EXPECT_EQ(loaded->m_perks[0]->m_name, "test_vampire");
    ASSERT_EQ(loaded->m_actions.size(), 2u);
    EXPECT_STREQ(loaded->m_actions[1]->GetDefinition().GetName().c_str(), "test_shoot");
    EXPECT_EQ(loaded->m_actions[1]->m_id, 12u);
    // The loaded actor's list must be the only holder. A higher count would mean that loading left
    // a reference behind.
    EXPECT_EQ(loaded->m_actions[1]->GetRefCount(), 1);
    // Saving again must give the same bytes. This covers saved fields with no check of their own
    // above, such as the use counters and the carried pairs and names.
    EXPECT_EQ(Record(*loaded), record);
}

// Saved in the middle of a round, an actor comes back with its place in the turn: its
// action and AI state, the AI's order and the turn's weapon values. Records from before
// they were kept give a fresh actor's values.
TEST_F(ActorTest, TheTurnStateIsKeptAndOlderRecordsStartItFresh)
{
    // Gives every field a value a fresh actor does not have. It prepares both the actor to be
    // saved and the one that later receives an older record.
    const auto setTurnState = [](Actor& actor) {
        actor.m_actionState = Actor::kActionPerforming;
        actor.m_committed = true;
        test::WorldRecordAccess::TurnMarks(actor).m_newTurn = true;
        actor.m_aiState = 2;
        test::WorldRecordAccess::TurnMarks(actor).m_weaponChoice = InternString("gun_borrowed");
        test::WorldRecordAccess::TurnMarks(actor).m_weaponCounter = 2;
        actor.m_aiOrder.kind = kAIOrderFire;
        actor.m_aiOrder.pending = true;
        actor.m_aiOrder.score = 4.5f;
        actor.m_aiOrder.factor = 0.5f;
        // The negative tile coordinate, like the negative angle below, checks that signs survive
        // the record.
        actor.m_aiOrder.tile = {-3, 7};
        actor.m_aiOrder.aimAngle = -0.25f;
        actor.m_aiOrder.targetId = 40;
        actor.m_aiOrder.abilityIndex = 1;
    };
    const std::unique_ptr<Actor> original = Make();
    setTurnState(*original);
    const std::vector<uint8_t> record = Record(*original);
    const std::unique_ptr<Actor> loaded = Make();
    ASSERT_EQ(ErrorOfLoad(*loaded, record), "");
    EXPECT_EQ(loaded->m_actionState, Actor::kActionPerforming);
    EXPECT_TRUE(loaded->m_committed);
    EXPECT_TRUE(loaded->GetTurnRecord().m_newTurn);
    EXPECT_EQ(loaded->m_aiState, 2);
    EXPECT_STREQ(loaded->GetTurnRecord().m_weaponChoice.c_str(), "gun_borrowed");
    EXPECT_EQ(loaded->GetTurnRecord().m_weaponCounter, 2);
    EXPECT_EQ(loaded->m_aiOrder.kind, kAIOrderFire);
    EXPECT_TRUE(loaded->m_aiOrder.pending);
    EXPECT_EQ(loaded->m_aiOrder.tile, (iVector2{-3, 7}));
    EXPECT_EQ(loaded->m_aiOrder.aimAngle, -0.25f);
    EXPECT_EQ(loaded->m_aiOrder.targetId, 40u);
    EXPECT_EQ(loaded->m_aiOrder.abilityIndex, 1);
    // The order's score and factor are not compared one by one above; equal bytes cover them as
    // far as the record holds them.
    EXPECT_EQ(Record(*loaded), record);

    const std::unique_ptr<Actor> base = Make();
    const std::unique_ptr<Actor> older = Make();
    // The actor is filled first so that the load has something to clear. The checks below would
    // also pass on an untouched actor, and then a loader that merely skipped these fields would go
    // unnoticed.
    setTurnState(*older);
    ASSERT_EQ(ErrorOfLoad(*older, ActorRecord(*base, Fields{})), "");
    EXPECT_EQ(older->m_actionState, Actor::kActionNone);
    EXPECT_FALSE(older->m_committed);
    EXPECT_FALSE(older->GetTurnRecord().m_newTurn);
    EXPECT_EQ(older->m_aiState, 0);
    EXPECT_TRUE(older->GetTurnRecord().m_weaponChoice.empty());
    EXPECT_EQ(older->GetTurnRecord().m_weaponCounter, 0);
    EXPECT_EQ(older->m_aiOrder.kind, kAIOrderIdle);
    EXPECT_FALSE(older->m_aiOrder.pending) << "an old AI actor plans afresh";
}

TEST_F(ActorTest, Version0RecordHasNoBusyOrFlag9AndWideCounts)
{
    const std::unique_ptr<Actor> base = Make();
    Fields fields;
    fields.version = 0;
    fields.actionsLeft = 4;
    fields.perks = {"test_vampire"};
    fields.actions = {{"test_walk", 21}};
    // Only the low 32 bits of a wide count count.
    fields.actionCount = 0xABCD000000000001ull;

    const std::unique_ptr<Actor> loaded = Make();
    loaded->m_busy = true; // fields missing from the record keep what they hold
    ASSERT_EQ(ErrorOfLoad(*loaded, ActorRecord(*base, fields)), "");
    EXPECT_TRUE(loaded->m_busy);
    EXPECT_FALSE(loaded->m_carried.m_actorFlag9);
    EXPECT_EQ(loaded->m_actionsLeft, 4);
    ASSERT_EQ(loaded->m_perks.size(), 1u);
    // The low half of 0xABCD000000000001 is 1, which matches the single action written. Reading
    // all 64 bits would run past the end of the record instead.
    ASSERT_EQ(loaded->m_actions.size(), 1u);
    EXPECT_EQ(loaded->m_actions[0]->m_id, 21u);

    // Versions 1 and 2 add one flag each.
    for (const uint32_t version : {1u, 2u}) {
        // The fields are reused from above, including the oversized action count, which still
        // works because versions 1 and 2 write wide counts too.
        fields.version = version;
        fields.busy = true;
        fields.flag9 = true;
        const std::unique_ptr<Actor> later = Make();
        ASSERT_EQ(ErrorOfLoad(*later, ActorRecord(*base, fields)), "") << version;
        EXPECT_TRUE(later->m_busy) << version;
        // Version 1 has no place for this flag, so setting it in the fields changes nothing and
        // the fresh actor keeps false.
        EXPECT_EQ(later->m_carried.m_actorFlag9, version == 2) << version;
    }
}

TEST_F(ActorTest, UnknownActionsAreDroppedWithTheirIds)
{
    const std::unique_ptr<Actor> base = Make();
    Fields fields;
    // Ids 2 and 3 belong to a name without a definition and to a definition whose class cannot be
    // built. Both must be read past in full, or the id of test_shoot would be taken from the wrong
    // place.
    fields.actions = {{"test_walk", 1}, {"no_such_action", 2}, {"test_unbuilt", 3}, {"test_shoot", 4}};
    const std::unique_ptr<Actor> loaded = Make();
    ASSERT_EQ(ErrorOfLoad(*loaded, ActorRecord(*base, fields)), "");
    ASSERT_EQ(loaded->m_actions.size(), 2u);
    EXPECT_EQ(loaded->m_actions[0]->m_id, 1u);
    EXPECT_EQ(loaded->m_actions[1]->m_id, 4u);
}

TEST_F(ActorTest, DamagedRecordsFailWithTheirTexts)
{
    const std::unique_ptr<Actor> base = Make();
    // Starts from a record that loads and applies one change, so the error text can be put down to
    // that change alone.
    const auto with = [](auto change) {
        Fields fields;
        change(fields);
        return fields;
    };
    struct Case
    {
        const char* what;
        Fields fields;
        const char* error;
    };
    const Case cases[] = {
        {"later version", with([](Fields& f) { f.version = 7; }), "Invalid version"},
        {"unregistered perk class", with([](Fields& f) { f.perks = {"test_orphan"}; }), "Invalid Perk type."},
        {"perk record naming another perk", with([](Fields& f) {
             // The outer type can be created, so the failure has to come from comparing it with
             // the name inside the record.
             f.perks = {"test_vampire"};
             f.perkRecordName = "test_orphan";
         }),
         "Invalid Perk type."},
        {"perk without definition", with([](Fields& f) { f.perks = {"no_such_perk"}; }), "Invalid Perk type."},
        {"two cooldowns for one id", with([](Fields& f) {
             f.cooldowns = {{7, 1}, {7, 2}};
         }),
         "Duplicate key in map"},
        {"repeated name", with([](Fields& f) {
             f.names = {"a", "b", "a"};
         }),
         "Duplicate value in set"},
        {"unknown modifier", with([](Fields& f) { f.modifier = "no_such_modifier"; }), "Invalid modifier definition"},
        {"modifier version 1", with([](Fields& f) {
             // The modifier's name is valid here, which leaves its version byte as the only thing
             // wrong.
             f.modifier = "test_shielded";
             f.modifierVersion = 1;
         }),
         "Invalid version"},
        {"perk count past the end", with([](Fields& f) { f.perkCount = 0xFFFFFFFFu; }), "Unexpected end of stream"},
        {"wide action count past the end", with([](Fields& f) {
             // Version 0 is needed to get the 64-bit count. No actions follow it, so the reader
             // runs out of data while it looks for them.
             f.version = 0;
             f.actionCount = 0x7FFFFFFFu;
         }),
         "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        // A new actor for each case, since a load that fails midway may leave the previous one
        // partly filled.
        const std::unique_ptr<Actor> loaded = Make();
        EXPECT_EQ(ErrorOfLoad(*loaded, ActorRecord(*base, c.fields)), c.error) << c.what;
    }
}

TEST_F(ActorTest, HavingPerformedAnActionSignalsTheMachine)
{
    const std::unique_ptr<Actor> base = Make();
    for (const bool performed : {false, true}) {
        Fields fields;
        fields.hasPerformedAnyAction = performed;
        const std::unique_ptr<Actor> loaded = Make();
        ASSERT_EQ(ErrorOfLoad(*loaded, ActorRecord(*base, fields)), "");
        ASSERT_NE(loaded->GetBehaviorMachine(), nullptr);
        // Loading only passes the input to the machine. The update is what lets it take the
        // transition from Idle to Spent.
        loaded->GetBehaviorMachine()->Update();
        EXPECT_EQ(loaded->CheckAnimationState("Spent"), performed ? 1 : 0);
    }
    // Without a machine there is nothing to tell.
    Fields fields;
    fields.hasPerformedAnyAction = true;
    // The drone's record carries the same set flag, so this load reaches the point of signalling
    // and must cope with having no machine.
    const std::unique_ptr<Actor> drone = Make("test_drone");
    EXPECT_EQ(ErrorOfLoad(*drone, ActorRecord(*Make("test_drone"), fields)), "");
}

TEST_F(ActorTest, SavedGameObjectsAreMadeBySubkindAndName)
{
    // The archive is empty, so the object can only be made from the subkind and the name; its
    // fields are left to a later load.
    InputArchive archive(test::SharedCopy({}), 0);
    const std::unique_ptr<GameObject> actor = CreateSavedGameObject(archive, GameObject::kSubkindActor, "test_gunner");
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsActor());
    EXPECT_NE(dynamic_cast<Actor*>(actor.get()), nullptr);

    struct Case
    {
        int32_t subkind;
        const char* name;
        const char* error;
    };
    // The first two rows pair a valid subkind with an unknown name. The last pairs a known name
    // with a subkind that is neither actor nor object, so the subkind alone causes the error.
    const Case cases[] = {
        {GameObject::kSubkindActor, "no_such_actor", "Invalid actor definition"},
        {GameObject::kSubkindObject, "no_such_object", "Invalid game object definition"},
        {2, "test_gunner", "Invalid game object type"},
    };
    for (const Case& c : cases) {
        // The returned object is dropped on purpose: only the text of the failure raised while
        // creating it is compared.
        EXPECT_EQ(test::CorruptDataText({}, [&](InputArchive& in) { CreateSavedGameObject(in, c.subkind, c.name); }),
                  c.error)
            << c.name;
    }
}

} // namespace
} // namespace zov
