/*
 * Builds game objects from XML definitions and checks their starting values, their records and
 * their appearance. SetUp builds the animation machines and loads the definitions;
 * CreateGameObject then chooses the class from a definition, and the object finds its machine by
 * name. The record tests save an object, in places change bytes at known offsets, and load the
 * result into a new object that was itself made from a definition. The machines and the random
 * generator are global, so TearDown restores the first and destroys the second.
 */
#include "AnimationDefinition.h"
#include "ArchiveIO.h"
#include "EntityRecordTesting.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "Door.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "LooseTable.h"
#include "Loot.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ErrorOfLoad;
using test::Record;

// The door machine goes both ways on signals, the lamp has no way back from On, and pose has no
// transitions, so a test moves it with ChangeState. The Ground state of pose runs the lamp machine
// inside it, which gives two current states at once: Ground outside and Off inside.
constexpr const char* kMachines = R"(<Root>
    <Animation>
        <Name>door</Name>
        <InitialState>Closed</InitialState>
        <State Name="Closed"><Transition Input="activate" Destination="Open"/></State>
        <State Name="Open"><Transition Input="deactivate" Destination="Closed"/></State>
    </Animation>
    <Animation>
        <Name>lamp</Name>
        <InitialState>Off</InitialState>
        <State Name="Off"><Transition Input="activate" Destination="On"/></State>
        <State Name="On"/>
    </Animation>
    <Animation>
        <Name>pose</Name>
        <InitialState>Air</InitialState>
        <State Name="Air"/>
        <State Name="Ground" Machine="lamp"/>
    </Animation>
</Root>)";

// The hatch sets the values the construction test reads, while the crate leaves most of them out
// and shows defaults. The last object names a machine that kMachines lacks; it still loads,
// because the machine is looked up when an object is made and not when its definition is read.
constexpr const char* kObjects = R"(<Root>
    <GameObject>
        <Name>hatch</Name>
        <SpecialType>Door</SpecialType>
        <Faction>crew</Faction>
        <ArmorType>steel</ArmorType>
        <HitPoints>0</HitPoints>
        <TurnsAlive>3</TurnsAlive>
        <Fade Time="2" Delay="1"/>
        <TileAnchor>0.25;0.75</TileAnchor>
        <CollisionType>door</CollisionType>
        <Interactable Type="use" Active="true"/>
        <Trap UpdateRoundStart="2;4"/>
        <Visuals><Animation>door</Animation></Visuals>
    </GameObject>
    <GameObject>
        <Name>crate</Name>
        <SpecialType>Loot</SpecialType>
        <HitPoints>5</HitPoints>
    </GameObject>
    <GameObject>
        <Name>cover</Name>
        <SpecialType>Cover</SpecialType>
    </GameObject>
    <GameObject>
        <Name>lamp</Name>
        <Visuals><Animation>lamp</Animation></Visuals>
    </GameObject>
    <GameObject>
        <Name>statue</Name>
        <Visuals><Animation>pose</Animation></Visuals>
    </GameObject>
    <GameObject>
        <Name>broken</Name>
        <Visuals><Animation>nothing</Animation></Visuals>
    </GameObject>
</Root>)";

// Offsets in a game-object record whose entity part is 49 bytes: the version, and the
// bools and state byte that come before any text.
constexpr size_t kVersionAt = 49;
// This offset and the next must move when a field is added before them, or the damage cases would
// change some other byte.
constexpr size_t kFlag1At = 63;
constexpr size_t kStateAt = 65;

class GameObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes values drawn at random during construction repeat from run to run.
        CreateGlobalRandom(7);
        BuildAnimationMachines(m_machines.Load(kMachines));
        m_objects.Load(kObjects);
    }
    void TearDown() override
    {
        // Back to the machines of the program's table, which other tests of the program use.
        BuildAnimationMachines();
        DestroyGlobalRandom();
    }

    // An unknown name marks the test as failed but does not stop it, and the null pointer is still
    // returned to the caller.
    std::shared_ptr<const GameObjectDefinition> Definition(const char* name)
    {
        std::shared_ptr<const GameObjectDefinition> definition = m_objects.Table().FindShared(name);
        EXPECT_NE(definition, nullptr) << name;
        return definition;
    }
    std::unique_ptr<GameObject> Make(const char* name) { return CreateGameObject(Definition(name)); }

    test::LooseTable<AnimationDefinition> m_machines{"Animation", "Name"};
    test::LooseTable<GameObjectDefinition> m_objects{"GameObject", "Name"};
};

TEST_F(GameObjectTest, ConstructionTakesItsValuesFromTheDefinition)
{
    const std::unique_ptr<GameObject> hatch = Make("hatch");
    // A definition with 0 hit points turns m_noHitPoints on; the crate's 5 leave it off.
    EXPECT_EQ(hatch->m_hitPoints, 0);
    EXPECT_TRUE(hatch->m_noHitPoints);
    EXPECT_STREQ(hatch->m_faction.c_str(), "crew");
    EXPECT_STREQ(hatch->m_armorType.c_str(), "steel");
    EXPECT_EQ(hatch->m_turnsAlive, 3);
    EXPECT_EQ(hatch->m_fadeTimer.GetDuration(), 2.0f);
    EXPECT_TRUE(hatch->m_fadeTimer.IsStarted());
    EXPECT_EQ(hatch->m_tileAnchor, fpVector2(0.25f, 0.75f));
    EXPECT_EQ(hatch->m_physics.m_collisionCategory, 0x4u);
    EXPECT_TRUE(hatch->m_activation.active);
    EXPECT_TRUE(hatch->m_activation.enabled);
    // The definition gives the range 2 to 4, and the object holds one value from it, with both
    // ends allowed.
    EXPECT_GE(hatch->m_trapRoundOffset, 2u);
    EXPECT_LE(hatch->m_trapRoundOffset, 4u);
    ASSERT_NE(hatch->GetBehaviorMachine(), nullptr);
    // CheckAnimationState has three answers: 1 when the machine is in the state, 0 when it is in
    // another, and 2 when the object has no machine, as for the crate below. Used as a bool, 2
    // would pass for a match.
    EXPECT_EQ(hatch->CheckAnimationState("Closed"), 1);
    EXPECT_EQ(hatch->CheckAnimationState("Open"), 0);

    const std::unique_ptr<GameObject> crate = Make("crate");
    EXPECT_EQ(crate->m_hitPoints, 5);
    EXPECT_FALSE(crate->m_noHitPoints);
    EXPECT_EQ(crate->m_fadeTimer.GetDuration(), 0.8f); // no fade time: the default timer
    EXPECT_EQ(crate->GetBehaviorMachine(), nullptr);
    EXPECT_EQ(crate->CheckAnimationState("Closed"), 2);
}

TEST_F(GameObjectTest, SpecialTypeChoosesTheClass)
{
    const std::unique_ptr<GameObject> door = Make("hatch");
    const std::unique_ptr<GameObject> loot = Make("crate");
    const std::unique_ptr<GameObject> cover = Make("cover");
    EXPECT_NE(dynamic_cast<Door*>(door.get()), nullptr);
    EXPECT_NE(dynamic_cast<Loot*>(loot.get()), nullptr);
    // Cover is a special type too, yet it gives neither of the two derived classes.
    EXPECT_EQ(dynamic_cast<Door*>(cover.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Loot*>(cover.get()), nullptr);
    for (const GameObject* object : {door.get(), loot.get(), cover.get()}) {
        EXPECT_EQ(object->GetType(), EntityType::GameObject);
        EXPECT_FALSE(object->IsActor());
    }
    // The subkind passed to the constructor decides IsActor, not the C++ class: this object is a
    // plain GameObject.
    EXPECT_TRUE(GameObject(GameObject::kSubkindActor, Definition("cover")).IsActor());
}

// The fields are changed after construction, so one that the load skipped would still show the
// value from the definition. The three names cover a record with a door part, one with a loot part
// and one with neither.
TEST_F(GameObjectTest, EveryClassRoundTrips)
{
    for (const char* name : {"hatch", "crate", "cover"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<GameObject> original = Make(name);
        original->m_id = 9;
        original->m_physics.SetPosition(fpVector2(-130, 75));
        original->m_facing = fpVector2(-1, 0);
        original->m_hitPoints = -4;
        original->m_flag2 = true;
        original->m_state = 3;
        original->m_faction = InternString("raiders");
        original->m_name = InternString("bridge_door");
        // Stored as text and read back below through GetBool, which turns the string into a bool.
        original->m_properties.GetOrAdd("OpenOnAlarm") = Variant(std::string("true"));
        original->m_value = 2.5f;
        original->m_turnsAlive = -1;
        original->m_fadeTimer.SetCurveType(CurveType::Cubic);
        original->m_fadeTimer.Start(0.5f);
        original->m_fadeAmount = -7.25f;
        original->m_trapRoundOffset = 11;
        original->m_number2 = 12;
        original->m_hitPointTriggersFired = 13;
        original->m_activation.requiredFaction = InternString("crew");
        original->m_activation.count = 2;
        original->m_activation.flag = true;
        // Asking for the mutable appearance gives the object an override of its own, and the
        // record carries it, so the loaded object must have one as well.
        original->GetMutableAppearance().m_depth = 4.0f;
        if (auto* door = dynamic_cast<Door*>(original.get())) {
            door->m_dockingDoor = true;
            door->m_rooms = {{1, 2}, {3, 4}};
            // The hatch starts in Closed, and the signal with the Update after it takes it to
            // Open. The new object below gets no signal, so it can be in Open just through the
            // load.
            door->GetBehaviorMachine()->Signal("activate");
            door->GetBehaviorMachine()->Update();
        }
        if (auto* loot = dynamic_cast<Loot*>(original.get())) {
            loot->m_content = "laser_pistol";
        }
        const std::vector<uint8_t> record = Record(*original);

        const std::unique_ptr<GameObject> loaded = Make(name);
        ASSERT_EQ(ErrorOfLoad(*loaded, record), "");
        // Equal bytes cover the saved fields that have no check of their own below.
        EXPECT_EQ(Record(*loaded), record);
        EXPECT_EQ(loaded->m_physics.GetPosition(), fpVector2(-130, 75));
        // (-130 + 0.5) / 120 is about -1.08 and floors to -2, and (75 + 0.5) / 60 is about 1.26
        // and gives 1. The hatch's anchor of 0.25 and 0.75 units is too small to change either.
        EXPECT_EQ(loaded->GetTile(), iVector2(-2, 1));
        EXPECT_EQ(loaded->m_hitPoints, -4);
        EXPECT_EQ(loaded->m_turnsAlive, -1);
        EXPECT_STREQ(loaded->m_faction.c_str(), "raiders");
        EXPECT_EQ(loaded->m_properties.GetBool("OpenOnAlarm", false), true);
        EXPECT_TRUE(loaded->m_fadeTimer.IsStarted());
        EXPECT_EQ(loaded->m_fadeTimer.GetCurveType(), CurveType::Cubic);
        EXPECT_STREQ(loaded->m_activation.requiredFaction.c_str(), "crew");
        ASSERT_TRUE(loaded->HasAppearanceOverride());
        EXPECT_EQ(loaded->GetAppearance().m_depth, 4.0f);
        if (auto* door = dynamic_cast<Door*>(loaded.get())) {
            EXPECT_TRUE(door->m_dockingDoor);
            EXPECT_EQ(door->m_rooms, (std::vector<Door::RoomReference>{{1, 2}, {3, 4}}));
            EXPECT_EQ(door->CheckAnimationState("Open"), 1); // restored by name
        }
        if (auto* loot = dynamic_cast<Loot*>(loaded.get())) {
            EXPECT_EQ(loot->m_content, "laser_pistol");
        }
    }
}

TEST_F(GameObjectTest, DoorSavesItsRoomsAsACountAndRawItems)
{
    const std::unique_ptr<GameObject> door = Make("hatch");
    static_cast<Door&>(*door).m_rooms = {{1, 2}, {3, 4}, {5, 6}};
    const std::vector<uint8_t> record = Record(*door);
    // One count byte and 3 rooms of 8 bytes make 25. The rooms end the door's record, each as two
    // 4-byte integers with the low byte first.
    const std::vector<uint8_t> tail(record.end() - 25, record.end());
    const std::vector<uint8_t> expected = {3, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(tail, expected);
}

TEST_F(GameObjectTest, AnimationStateIsRestoredByName)
{
    const std::unique_ptr<GameObject> openDoor = Make("hatch");
    // ChangeState enters a state by its name, with no signal sent.
    openDoor->GetBehaviorMachine()->ChangeState("Open");
    const std::unique_ptr<GameObject> litLamp = Make("lamp");
    litLamp->GetBehaviorMachine()->ChangeState("On");
    // The name saved is the outer machine's state, not that of the machine inside it.
    const std::unique_ptr<GameObject> grounded = Make("statue");
    grounded->GetBehaviorMachine()->ChangeState("Ground");
    // GetName answers for the machine inside, while GetCurrentStateName, used below, answers for
    // the outer one. If the two gave the same name here, the nested case could not tell which of
    // them was saved.
    ASSERT_EQ(grounded->GetBehaviorMachine()->GetName(), "Off");

    struct Case
    {
        const char* what;
        const GameObject* source;
        const char* target;
        const char* error;
    };
    const Case cases[] = {
        {"door", openDoor.get(), "hatch", ""},
        {"lamp", litLamp.get(), "lamp", ""},
        {"nested machine", grounded.get(), "statue", ""},
        // Both are plain records up to the state name; the cover has no machine.
        {"no machine", litLamp.get(), "cover", "Missing animation machine"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<GameObject> target = Make(c.target);
        EXPECT_EQ(ErrorOfLoad(*target, Record(*c.source)), c.error) << c.what;
        // After a good load the target must be in the saved state. In the last case the target has
        // no machine to ask.
        if (*c.error == '\0') {
            EXPECT_EQ(target->CheckAnimationState(c.source->GetBehaviorMachine()->GetCurrentStateName()), 1) << c.what;
        }
    }

    // A lamp record whose state name is one the lamp's machine lacks ("On" -> "Ox").
    std::vector<uint8_t> record = Record(*litLamp);
    // The state name ends the record of a plain object, so its last letter can be swapped without
    // touching a length. The assert stops the test if other data comes to follow the name.
    ASSERT_EQ(record.back(), 'n');
    record.back() = 'x';
    const std::unique_ptr<GameObject> lamp = Make("lamp");
    EXPECT_EQ(ErrorOfLoad(*lamp, record), "Unknown animation state");
    EXPECT_EQ(lamp->CheckAnimationState("Off"), 1) << "the machine keeps a current state";
}

TEST_F(GameObjectTest, AMachineNameWithoutAMachineIsADataError)
{
    // The lookup throws while the object is being made, so the caller gets no object without its
    // machine. The message has to name both the failed lookup and the missing key, which leads
    // back to the bad definition.
    try {
        Make("broken");
        FAIL() << "no error";
    } catch (const AssertReleaseError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("zov::unordered_map::at"), std::string::npos) << text;
        EXPECT_NE(text.find("nothing"), std::string::npos) << text;
    }
}

TEST_F(GameObjectTest, Version0RecordsReadTheirFadeTimerFieldByField)
{
    // A version-1 record of a plain object with no texts puts its fade timer (11
    // bytes) at a fixed place; version 0 held the timer's 16-byte memory image there.
    const std::unique_ptr<GameObject> cover = Make("cover");
    const std::vector<uint8_t> current = Record(*cover);
    constexpr size_t kFadeAt = 79;
    // The splice below relies on this offset, so a byte that cannot be the timer's version stops
    // the test first.
    ASSERT_EQ(current[kFadeAt], 0) << "the timer's version byte";

    // Cuts the 11 timer bytes out of a current record and puts the image in their place, so a
    // 16-byte image makes the record 5 bytes longer. The version byte lies before the cut, so its
    // offset still holds when it is set to 0.
    const auto version0 = [&](const std::vector<uint8_t>& image) {
        std::vector<uint8_t> record(current.size() - 11 + image.size());
        auto out = std::copy(current.begin(), current.begin() + kFadeAt, record.begin());
        out = std::copy(image.begin(), image.end(), out);
        std::copy(current.begin() + kFadeAt + 11, current.end(), out);
        record[kVersionAt] = 0;
        return record;
    };
    // started, three bytes of padding (anything), remaining 0.25, duration 0.5, curve 3.
    const std::vector<uint8_t> image = {1, 0xAB, 0xCD, 0xEF, 0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 3, 0, 0, 0};
    const std::unique_ptr<GameObject> loaded = Make("cover");
    ASSERT_EQ(ErrorOfLoad(*loaded, version0(image)), "");
    EXPECT_TRUE(loaded->m_fadeTimer.IsStarted());
    // The image holds its floats with the low byte first: 0, 0, 0x80, 0x3E is 0x3E800000, which is
    // 0.25, and 0, 0, 0, 0x3F is 0.5. The nonzero padding before them must have no effect.
    EXPECT_EQ(loaded->m_fadeTimer.GetRemaining(), 0.25f);
    EXPECT_EQ(loaded->m_fadeTimer.GetDuration(), 0.5f);
    EXPECT_EQ(loaded->m_fadeTimer.GetCurveType(), CurveType::Cubic);
    EXPECT_EQ(Record(*loaded)[kVersionAt], 1) << "saved again in the current version";

    // The old layout held the bool as a raw memory byte, so values other than 0 and 1 could be
    // read from it; 2 and 0xFF must be refused there too.
    for (const uint8_t started : {uint8_t{2}, uint8_t{0xFF}}) {
        std::vector<uint8_t> bad = image;
        bad[0] = started;
        const std::unique_ptr<GameObject> object = Make("cover");
        EXPECT_EQ(ErrorOfLoad(*object, version0(bad)), "Invalid bool value") << int(started);
    }
}

TEST_F(GameObjectTest, DamagedRecordsFailWithTheirTexts)
{
    const std::unique_ptr<GameObject> hatch = Make("hatch");
    const std::vector<uint8_t> record = Record(*hatch);
    // Changes one byte in a copy of the good record, so the cases do not affect each other.
    const auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = record;
        bytes[at] = value;
        return bytes;
    };
    // The door's room list (the last byte, count 0) claiming more rooms than bytes.
    std::vector<uint8_t> manyRooms = record;
    manyRooms.back() = 0xFF;
    // The count grows from one byte to five, while the eight bytes after it hold a single room, so
    // the read runs out of data.
    manyRooms.insert(manyRooms.end(), {0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3, 4, 5, 6, 7, 8});

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // State 3 passes in the round trip above, so 4 is the first value past the enum, and 255 is
    // the largest a byte can hold.
    const Case cases[] = {
        {"game-object version 2", with(kVersionAt, 2), "Invalid version"},
        {"bool byte 2", with(kFlag1At, 2), "Invalid bool value"},
        {"state 4", with(kStateAt, 4), "Invalid enum value"},
        {"state 255", with(kStateAt, 255), "Invalid enum value"},
        {"room count past the end", manyRooms, "Unexpected end of stream"},
        {"ends inside the door part", std::vector<uint8_t>(record.begin(), record.end() - 2),
         "Unexpected end of stream"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<GameObject> object = Make("hatch");
        EXPECT_EQ(ErrorOfLoad(*object, c.bytes), c.error) << c.what;
    }
}

TEST_F(GameObjectTest, AttachmentsAndTheAppearanceOverride)
{
    const std::unique_ptr<GameObject> object = Make("cover");
    // Until a change is asked for, the object shows the definition's own visuals, with no copy
    // made; the equal addresses prove it.
    EXPECT_EQ(&object->GetAppearance(), &object->GetDefinition().m_visuals);
    // From this call on GetAppearance returns the object's override, so a reference taken from it
    // earlier still points at the definition's visuals.
    object->GetMutableAppearance().m_depth = 3.0f;
    EXPECT_EQ(object->GetAppearance().m_depth, 3.0f);
    EXPECT_EQ(object->GetDefinition().m_visuals.m_depth, 0.0f) << "the definition is shared";

    // Two attachments share the name Hat. FindAttachment returns the first one added, on the bone
    // Head, and RemoveAttachment takes out both, which leaves the weapon.
    object->AddAttachment({InternString("Hat"), InternString("Head"), 0, GameObject::Attachment::kHat, {}});
    object->AddAttachment({InternString("Weapon"), InternString("Gun"), 1, GameObject::Attachment::kWeapon, {}});
    object->AddAttachment({InternString("Hat"), InternString("Back"), 2, GameObject::Attachment::kHat, {}});
    ASSERT_NE(object->FindAttachment("Hat"), nullptr);
    EXPECT_STREQ(object->FindAttachment("Hat")->bone.c_str(), "Head");
    // The flag is cleared first, so finding it set afterwards shows that the removal itself marks
    // the appearance as changed.
    object->m_appearanceDirty = false;
    object->RemoveAttachment("Hat");
    EXPECT_TRUE(object->m_appearanceDirty);
    EXPECT_EQ(object->FindAttachment("Hat"), nullptr);
    EXPECT_EQ(object->GetAttachments().size(), 1u);
}

} // namespace
} // namespace zov
