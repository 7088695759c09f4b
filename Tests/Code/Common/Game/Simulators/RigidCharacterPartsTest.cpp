/*
 * Checks how a rigid character comes apart: parts flying off as physical objects, hats and other
 * attachments dropping, and segments being tested against the part shapes. A factory supplies two
 * characters built in code, so every expected position follows from a chain of bones 20 apart. The
 * fixture replaces the world's character simulator with one using that factory, and entities
 * spawned afterwards get their characters from it. Dropped parts reach the registry when the
 * pending adds are flushed, and their pushes take effect once the deferred forces are flushed and
 * the physics world is stepped.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "IRigidCharacterFactory.h"
#include "Persistent.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "RecordingUserInterface.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <pugixml.hpp>
#include <box2d/b2_world.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// "bp_chain": a root and six bones in a row, each 20 to the right of its parent; every
// bone carries one part with a 10 x 10 square shape around the bone. Part 0 is "head",
// part 1 "arm", the rest "p2" ... "p6"; shape 3 is wound the other way round.
// "bp_hat": one bone with one part and a square shape.
std::shared_ptr<const RigidCharacterDefinition> MakePartsCharacter(size_t boneCount)
{
    RigidCharacterData data;
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    Matrix4x3 identity;
    identity.At(0, 0) = identity.At(1, 1) = identity.At(2, 2) = 1.0f;
    for (size_t b = 0; b < boneCount; ++b) {
        const std::string suffix = std::to_string(b);
        // The root names itself as parent and every other bone the one before it. As the offsets
        // below are relative to the parent, bone 6 ends up 6 * 20 = 120 to the right of the root.
        data.bones.push_back({b == 0 ? 0u : static_cast<uint32_t>(b - 1), InternString("B" + suffix)});
        data.translations.push_back(RigidTranslation{{b == 0 ? 0.0f : 20.0f, 0.0f, 0.0f}});
        // Each bone has its own translation, while all of them share the single identity linear.
        data.poseRecords.push_back({static_cast<uint16_t>(b), 0});
        const std::string name = b == 0 ? "head" : (b == 1 ? "arm" : "p" + suffix);
        data.quads.push_back({static_cast<uint32_t>(b), 0, InternString(name), identity, static_cast<int32_t>(b)});
        RigidShape shape;
        shape.name = InternString("s" + suffix);
        shape.bone = static_cast<uint32_t>(b);
        shape.points = {{{-5, -5, 0}}, {{5, -5, 0}}, {{5, 5, 0}}, {{-5, 5, 0}}};
        if (b == 3) {
            // Swapping the second and fourth corner reverses the winding and leaves the same
            // square. The first corner stays at (-5, -5), which the check on a part's first point
            // relies on.
            std::swap(shape.points[1], shape.points[3]);
        }
        data.shapes.push_back(shape);
    }
    data.keys.push_back(RigidKey{});
    // One flag per part, all false. Parts with this flag still count as visible: the tests expect
    // all seven to fly off.
    data.visibilitySets.emplace_back(boneCount, false);
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    data.textures.emplace_back();
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// Serves both characters from definitions built once in the constructor. Characters of one name
// share their constant definition, while each gets its own pose and attachments.
class PartsCharacterFactory : public IRigidCharacterFactory
{
public:
    PartsCharacterFactory()
    {
        m_definitions["bp_chain"] = MakePartsCharacter(7);
        m_definitions["bp_hat"] = MakePartsCharacter(1);
    }

    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        const auto found = m_definitions.find(name.c_str());
        // An unknown name yields null rather than an empty character.
        return found != m_definitions.end() ? std::make_shared<RigidCharacter>(found->second) : nullptr;
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        // An override time of zero or more replaces the frame's step; a negative one means there
        // is none.
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

private:
    std::map<std::string, std::shared_ptr<const RigidCharacterDefinition>> m_definitions;
};

// "body_part" and "Hat" come with the sample content.
void LoadPartsDefinitions()
{
    // The sample content goes in first, as the definitions added below are used along with it.
    test::LoadTestWorldDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // Being static, the documents keep their nodes alive after the function returns. When the
        // tables have been rebuilt, load_string discards the old content and parses the text
        // again.
        static pugi::xml_document physical;
        physical.load_string(R"(<PhysicalObjectDefinitions>
            <PhysicalObject><Name>body_part_head</Name><Density>1</Density><HitForce Factor="1" UpConstant="0"/></PhysicalObject>
            <PhysicalObject><Name>bp_arm_debris</Name><Density>1</Density><HitForce Factor="1"/></PhysicalObject>
            <PhysicalObject><Name>bp_hat</Name><Density>1</Density><HitForce Factor="2" UpConstant="30"/>
                <ReplacementWhenStill>bp_dummy</ReplacementWhenStill></PhysicalObject>
        </PhysicalObjectDefinitions>)");
        LoadDefinitionEntries(PhysicalObjectDefinition::GetTable(), physical.document_element(), "physicalobjects.xml");
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions><GameObject><Name>bp_dummy</Name>
            <CollisionBox>-10;-10;20;20</CollisionBox>
            <Visuals><RigidCharacter>bp_chain</RigidCharacter><RenderPriority>7</RenderPriority></Visuals>
            <DebrisReplacements><DebrisReplacement BodyPart="arm">bp_arm_debris</DebrisReplacement></DebrisReplacements>
        </GameObject></GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "gameobjects.xml");
        static pugi::xml_document hats;
        hats.load_string("<HatDefinitions><Hat><Name>bp_cap</Name></Hat></HatDefinitions>");
        LoadDefinitionEntries(HatDefinition::GetTable(), hats.document_element(), "hats.xml");
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions><Actor><Name>bp_actor</Name><Faction>rangers</Faction>
            <HitPoints>5</HitPoints><CollisionBox>-20;-90;40;90</CollisionBox>
            <Visuals><RigidCharacter>bp_chain</RigidCharacter></Visuals></Actor></ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
        // Recorded last, once all four tables have their entries.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Sets up a world whose characters come from PartsCharacterFactory, with helpers to spawn a dummy,
// attach a hat, collect the dropped parts and step the physics. The definitions are loaded once
// for the whole suite, whereas each test gets a world of its own.
class BodyPartsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadPartsDefinitions(); }

    BodyPartsTest() : m_context(std::make_shared<Persistent>()), m_world(&m_context), m_simulator(m_world, m_ui)
    {
        m_simulator.Init();
        // Done after Init and before anything is spawned: an entity created earlier would have its
        // character state in the simulator that is dropped here.
        m_world.m_characterSimulator =
            std::make_unique<RigidCharacterSimulator>(std::make_shared<PartsCharacterFactory>(), m_world, &m_simulator);
    }

    RigidCharacterSimulator& Characters() { return *m_world.m_characterSimulator; }
    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }

    GameObject& SpawnDummy()
    {
        GameObject* dummy = Entities().SpawnGameObject(kDummyAt, "bp_dummy", false);
        // EXPECT is used because the fatal ASSERT macros can stand only in functions returning
        // void.
        EXPECT_NE(dummy, nullptr);
        EXPECT_NE(Characters().FindCharacterState(dummy->m_id), nullptr);
        return *dummy;
    }

    // The hat character on the last bone, sharing bit 2.
    void AttachHat(Entity& wearer, const char* name)
    {
        CharacterState* state = Characters().FindCharacterState(wearer.m_id);
        // A failure here leaves just this helper, not the calling test.
        ASSERT_NE(state, nullptr);
        std::shared_ptr<RigidCharacter> hat = Characters().GetFactory()->Create(InternString("bp_hat"));
        state->character->Attach(name, "B6", 2, hat, "", 0.0f);
        // A step of zero time brings the attached character to its bone without advancing an
        // animation, so its position is valid for the checks that follow.
        Characters().UpdateCharacter(0.0f, wearer, *state, 0);
    }

    // The physical objects in the world after the flush, by id order.
    std::vector<PhysicalObject*> FlushParts()
    {
        Entities().FlushAdds();
        std::vector<PhysicalObject*> parts;
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::PhysicalObject)) {
            parts.push_back(static_cast<PhysicalObject*>(entity));
        }
        // The tests treat entry i as part i, which needs a fixed order; the order of the
        // registry's view is not relied on.
        std::sort(parts.begin(), parts.end(), [](auto* a, auto* b) { return a->m_id < b->m_id; });
        return parts;
    }

    void StepPhysics()
    {
        PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
        // The pushes are held back when parts are spawned, so they have to be flushed before the
        // step, or the velocities read afterwards would not include them.
        physics.FlushDeferredForces();
        m_world.m_physicsWorld.GetWorld()->Step(0.05f, 6, 2);
    }

    // The root bone stands here, so bone i and its part are at x 1000 + 20 * i.
    static constexpr fpVector2 kDummyAt{1000.0f, 500.0f};

    GameContext m_context;
    WorldState m_world;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator;
};

TEST_F(BodyPartsTest, EveryVisiblePartFliesOffPushedByBoneDistance)
{
    struct Case
    {
        const char* shape;
        fpVector2 point;
        fpVector2 force;
        // Parts 0 to 6: whether the hit pushes them.
        bool pushed[7];
    };
    // The push reaches four bones from the one hit. A hit on s0 moves parts 0 to 4; the point at x
    // 1125 touches the right edge of the last square (1115 to 1125), so bone 6 is hit and parts 2
    // to 6 move. Zero force moves none, yet the parts still come off.
    const Case cases[] = {
        {"s0", {1000, 500}, {400, 0}, {true, true, true, true, true, false, false}},
        // No shape named: the one nearest the point, the last bone's.
        {"", {1125, 500}, {400, 0}, {false, false, true, true, true, true, true}},
        {"s0", {1000, 500}, {0, 0}, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        SCOPED_TRACE(c.force.x);
        // Clears away the parts of the previous case. The removals must be flushed as well,
        // otherwise the count of seven below would include old parts.
        for (PhysicalObject* old : FlushParts()) {
            Entities().RemoveEntity(*old, EntitySimulator::kRemoveSilent);
        }
        Entities().FlushRemovals();
        GameObject& dummy = SpawnDummy();
        // A running flash, 0.25 s left of 0.5 s, has to exist before the parts are spawned for
        // them to take it over.
        m_world.m_entityTimers.push_back({dummy.m_id, 0.25f, 0.5f});
        BodyPartHit hit;
        hit.shapeName = InternString(c.shape);
        hit.point = c.point;
        // A force of 400 gives a base of 200 and 100 per unit.
        hit.baseForce = c.force * 0.5f;
        hit.forcePerUnit = c.force * 0.25f;
        ASSERT_TRUE(Characters().SpawnBodyParts(dummy, 2, false, hit));
        const std::vector<PhysicalObject*> parts = FlushParts();
        ASSERT_EQ(parts.size(), 7u);
        StepPhysics();
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            const PhysicalObject& part = *parts[i];
            // The head has a definition of its own, the arm is renamed by the dummy's debris
            // replacement, and the other parts fall back to the general one.
            const char* expectedName = i == 0 ? "body_part_head" : (i == 1 ? "bp_arm_debris" : "body_part");
            EXPECT_STREQ(part.GetDefinition().GetName().c_str(), expectedName);
            // The dummy's priority of 7 plus the part's place in the drawing order, so the pieces
            // keep overlapping as they did on the character.
            EXPECT_EQ(part.m_renderPriority, 7 + static_cast<int32_t>(i));
            EXPECT_NEAR(part.m_physics.GetPosition().x, kDummyAt.x + 20.0f * static_cast<float>(i), 1e-3f);
            ASSERT_EQ(part.m_points.size(), 4u);
            // A part's points are relative to its own body: -5, not a world coordinate such as
            // 995.
            EXPECT_NEAR(part.m_points[0].x, -5.0f, 1e-4f);
            EXPECT_EQ(part.m_physics.GetVelocity().x > 0.0f, c.pushed[i]);
            // The hurt flash goes along with every part.
            const auto flash = std::find_if(m_world.m_entityTimers.begin(), m_world.m_entityTimers.end(),
                                            [&](const EntityTimerRecord& r) { return r.m_entityId == part.m_id; });
            ASSERT_NE(flash, m_world.m_entityTimers.end());
            EXPECT_FLOAT_EQ(flash->m_remaining, 0.25f);
            EXPECT_FLOAT_EQ(flash->m_duration, 0.5f);
        }
        // Nearer the hit, harder the push.
        if (c.pushed[0]) {
            // Part 4 is the farthest one this hit still moves, so it makes the clearest comparison
            // with part 0.
            EXPECT_GT(parts[0]->m_physics.GetVelocity().x, parts[4]->m_physics.GetVelocity().x);
        }
    }
}

TEST_F(BodyPartsTest, NothingBreaksWithoutCharacterOrSimulator)
{
    GameObject& dummy = SpawnDummy();
    BodyPartHit hit;
    // Drops just the character state; the dummy itself stays in the world. Without a state
    // SpawnBodyParts has to return false and spawn nothing.
    Characters().RemoveEntity(dummy);
    EXPECT_FALSE(Characters().SpawnBodyParts(dummy, 1, false, hit));
    EXPECT_TRUE(FlushParts().empty());
}

TEST_F(BodyPartsTest, HatShotOffCarriesItsItemAndFallenHatDoesNot)
{
    for (const bool shotOff : {true, false}) {
        SCOPED_TRACE(shotOff);
        Actor* actor = Entities().SpawnActor("bp_actor", kDummyAt, false);
        ASSERT_NE(actor, nullptr);
        // The item's name and the visible attachment are set separately, and both have to be gone
        // from the actor at the end.
        actor->m_hat = InternString("bp_cap");
        AttachHat(*actor, "Hat");
        PhysicalObject* hat = nullptr;
        if (shotOff) {
            hat = Characters().DetachAttachment(*actor, "Hat", kDummyAt, fpVector2(10.0f, 0.0f), true);
        } else {
            BodyPartHit hit;
            ASSERT_TRUE(Characters().SpawnBodyParts(*actor, 1, true, hit));
            // Runs through to the last match instead of stopping at the first: both rounds share
            // one world, where the hat shot off in the first round may still lie. In id order the
            // newest one comes last.
            for (PhysicalObject* part : FlushParts()) {
                if (std::string(part->GetDefinition().GetName().c_str()) == "Hat") {
                    hat = part;
                }
            }
        }
        ASSERT_NE(hat, nullptr);
        // A hat that was shot off carries the item's name with it; one that fell with the body has
        // an empty name.
        EXPECT_STREQ(hat->m_name2.c_str(), shotOff ? "bp_cap" : "");
        EXPECT_TRUE(actor->m_hat.empty());
        EXPECT_EQ(Characters().FindCharacterState(actor->m_id)->character->FindAttachment("Hat"), nullptr);
        // The hat hangs on B6, so it starts at 1000 + 120.
        EXPECT_NEAR(hat->m_physics.GetPosition().x, kDummyAt.x + 120.0f, 1e-3f);
    }
}

TEST_F(BodyPartsTest, AttachmentsThatAreLooseObjectsDropWithoutReplacement)
{
    GameObject& dummy = SpawnDummy();
    AttachHat(dummy, "bp_hat");
    // Uses the same hat character, but no physical object definition has this attachment name, so
    // it must not add to the count.
    AttachHat(dummy, "not_a_physical_object");
    BodyPartHit hit;
    ASSERT_TRUE(Characters().SpawnBodyParts(dummy, 1, true, hit));
    int dropped = 0;
    for (PhysicalObject* part : FlushParts()) {
        if (std::string(part->GetDefinition().GetName().c_str()) == "bp_hat") {
            ++dropped;
            // The definition names bp_dummy as its replacement when still; an object dropped from
            // a character must not turn into it.
            EXPECT_FALSE(part->m_replaceWhenStill);
        }
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(Characters().FindCharacterState(dummy.m_id)->character->FindAttachment("bp_hat"), nullptr);
}

TEST_F(BodyPartsTest, SegmentsHitPartShapes)
{
    GameObject& dummy = SpawnDummy();
    AttachHat(dummy, "bp_hat");
    // Kept for comparing identity below, which holds as long as nothing is attached or detached in
    // between.
    const RigidCharacterAttachment* hat =
        Characters().FindCharacterState(dummy.m_id)->character->FindAttachment("bp_hat");
    struct Case
    {
        const char* what;
        fpVector2 start;
        fpVector2 segment;
        int32_t mask;
        bool hits;
        fpVector2 point;
        fpVector2 normal;
        // The share of the segment left beyond the hit: from x 1200 over 200 units to 1125 is 75 /
        // 200 = 0.375 travelled, leaving 0.625. A segment starting inside a shape reports 0, with
        // the point where it leaves.
        float penetration;
        int32_t part;
        bool onHat;
    };
    // Ending 0.04 short of an edge still hits, with the segment's end as the point, while 0.1
    // short misses. The normal faces the start whichever way the shape is wound. Mask -1 admits
    // everything, 2 matches the hat's bit alone and 4 matches nothing. The hat's square coincides
    // with that of part 6, and with both admitted the body's part is reported.
    const Case cases[] = {
        {"starts inside", {1001, 500}, {100, 0}, -1, true, {1005, 500}, {1, 0}, 0.0f, 0, false},
        {"ends on the edge", {950, 500}, {45, 0}, -1, true, {995, 500}, {-1, 0}, 0.0f, 0, false},
        {"ends just short", {950, 500}, {44.96f, 0}, -1, true, {994.96f, 500}, {-1, 0}, 0.0f, 0, false},
        {"ends too short", {950, 500}, {44.9f, 0}, -1, false, {}, {}, 0.0f, 0, false},
        {"passes above", {950, 480}, {300, 0}, -1, false, {}, {}, 0.0f, 0, false},
        {"nearest crossing", {1200, 500}, {-200, 0}, -1, true, {1125, 500}, {1, 0}, 0.625f, 6, false},
        {"shape wound clockwise", {1060, 450}, {0, 100}, -1, true, {1060, 495}, {0, -1}, 0.55f, 3, false},
        {"the hat only", {1200, 500}, {-200, 0}, 2, true, {1125, 500}, {1, 0}, 0.625f, 0, true},
        {"no character asked", {1200, 500}, {-200, 0}, 4, false, {}, {}, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PartRayHit result;
        ASSERT_EQ(Characters().RayCastParts(dummy.m_id, c.start, c.segment, result, c.mask), c.hits);
        if (!c.hits) {
            continue;
        }
        EXPECT_NEAR(result.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(result.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(result.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(result.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(result.penetration, c.penetration, 1e-4f);
        EXPECT_EQ(result.partId, c.part);
        // Null stands for the character's own parts. It is needed to tell part 0 of the hat from
        // part 0 of the body, as the part id is the same.
        EXPECT_EQ(result.attachment, c.onHat ? hat : nullptr);
    }
    PartRayHit result;
    // An id without a character gives no hit, even along a segment that hits the dummy.
    EXPECT_FALSE(Characters().RayCastParts(dummy.m_id + 100, {1200, 500}, {-200, 0}, result, -1));
}

} // namespace
} // namespace zov
