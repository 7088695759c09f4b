#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorTestShip.h"
#include "GameContext.h"
#include "IRigidCharacterFactory.h"
#include "Graph.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

struct FeetBone
{
    const char* name;
    uint32_t parent;
    float x;
    float y;
};

// A root, and per side a hip 60 above it, a knee 30 below the hip and a foot 25 below
// the knee: the feet rest 5 above the origin, the right one at x 10 and the left at -10.
// kneeDrop 0 puts each knee on its hip (a thigh of zero length).
std::shared_ptr<const RigidCharacterDefinition> MakeFeetLegs(float kneeDrop = 30.0f, bool named = true)
{
    const std::vector<FeetBone> bones = {
        {"Root", 0, 0.0f, 0.0f},
        {"Hip.R", 0, 10.0f, -60.0f},
        {"Knee.R", 1, 0.0f, kneeDrop},
        {"Foot.R", 2, 0.0f, 55.0f - kneeDrop},
        {"Hip.L", 0, -10.0f, -60.0f},
        {"Knee.L", 4, 0.0f, kneeDrop},
        {"Foot.L", 5, 0.0f, 55.0f - kneeDrop},
    };
    RigidCharacterData data;
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    for (size_t b = 0; b < bones.size(); ++b) {
        data.bones.push_back({bones[b].parent, InternString(named ? bones[b].name : "Bone" + std::to_string(b))});
        data.translations.push_back(RigidTranslation{{bones[b].x, bones[b].y, 0.0f}});
        data.poseRecords.push_back({static_cast<uint16_t>(b), 0});
    }
    data.keys.push_back(RigidKey{});
    data.visibilitySets.emplace_back();
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

fpVector2 FeetBonePositionOf(const RigidCharacter& character, const char* bone)
{
    const Matrix4x3& m = character.bones[static_cast<size_t>(character.GetDefinition().FindBone(bone))];
    return fpVector2(m.At(3, 0), m.At(3, 1));
}

float FeetBoneAngleOf(const RigidCharacter& character, const char* bone)
{
    const Matrix4x3& m = character.bones[static_cast<size_t>(character.GetDefinition().FindBone(bone))];
    return std::atan2(m.At(0, 1), m.At(0, 0));
}

// "legs" has the foot bones, "stilts" the same bones under other names.
class FeetCharacterFactory : public IRigidCharacterFactory
{
public:
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        return std::make_shared<RigidCharacter>(MakeFeetLegs(30.0f, std::string(name.c_str()) == "legs"));
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float) override { character.Update(dt); }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }
};

class FootPlantingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadActorTestShipDefinitions(); }

    FootPlantingTest()
        : m_context(std::make_shared<Persistent>())
        , m_world(&m_context)
        , m_characters(m_world)
        , m_actor(ActorDefinition::GetTable().FindShared("ats_captain"))
    {
        m_state.actor.emplace();
        m_state.actor->flags = CharacterActorExtras::kFootPlantingAllowed;
        m_state.actor->plantBlend = 1.0f;
    }

    // Tile (1, 0) of kind bits, the actor standing on it.
    void StandOn(uint32_t kind)
    {
        m_node.m_kind = kind;
        m_node.m_tile = iVector2(1, 0);
        m_actor.m_currentNode = &m_node;
    }

    // The legs posed at position, with planting's idle values filled in.
    void Pose(const fpVector2& position, float scaleX = 1.0f, float kneeDrop = 30.0f)
    {
        m_state.character = std::make_shared<RigidCharacter>(MakeFeetLegs(kneeDrop));
        m_state.character->position = fpVector3(position.x, position.y, 0.0f);
        m_state.character->scale = fpVector2(scaleX, 1.0f);
        AnimationPlayRequest idle;
        idle.name = "Idle";
        m_state.character->player.Play(idle);
        m_state.character->Update(0.0f);
        m_characters.InitFootPlanting(m_state);
    }

    RigidCharacter& Character() { return *m_state.character; }

    GameContext m_context;
    WorldState m_world;
    RigidCharacterSimulator m_characters;
    Actor m_actor;
    GraphNode m_node;
    CharacterState m_state;
};

TEST_F(FootPlantingTest, IdlePoseGivesFootHeightAndOffsets)
{
    Pose(fpVector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_state.actor->footHeight, 5.0f);
    EXPECT_FLOAT_EQ(m_state.actor->rightFootX, 10.0f);
    EXPECT_FLOAT_EQ(m_state.actor->leftFootX, -10.0f);
}

TEST_F(FootPlantingTest, GroundDistanceDecidesTurnLiftAndBend)
{
    // Slope falling to the right on tile (1, 0): ground y = 60 * (x - 120) / 120. The right
    // foot stands at x 190 where the ground is at 35; the probe starts 85 above the foot.
    const float slopeAngle = std::atan2(-0.8944272f, 0.4472136f) + std::numbers::pi_v<float> / 2.0f;
    struct Case
    {
        float groundBelowProbe;
        float rotWeight;
        bool lifted;
    };
    const Case cases[] = {
        {95.0f, 1.0f - 5.0f / 60.0f, false}, // turns, keeps its height, no bend
        {160.0f, 0.0f, false},               // too far: left as animated
        {-1.0f, 0.0f, false},                // ground above the probe: left as animated
        {60.0f, 1.0f, true},                 // ground 30 above the animated foot: lifted, leg bent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groundBelowProbe);
        StandOn(0x10);
        // foot y = ground - d + 90 - footHeight, with the feet 5 above the origin.
        const float footY = 35.0f - c.groundBelowProbe + 85.0f;
        Pose(fpVector2(180.0f, footY + 5.0f));
        const fpVector2 hip = FeetBonePositionOf(Character(), "Hip.R");
        const fpVector2 knee = FeetBonePositionOf(Character(), "Knee.R");
        const fpVector2 foot = FeetBonePositionOf(Character(), "Foot.R");
        ASSERT_FLOAT_EQ(foot.y, footY);

        m_characters.PlantFeet(0.0f, m_actor, m_state);

        const fpVector2 newFoot = FeetBonePositionOf(Character(), "Foot.R");
        const fpVector2 newKnee = FeetBonePositionOf(Character(), "Knee.R");
        EXPECT_NEAR(FeetBoneAngleOf(Character(), "Foot.R"), slopeAngle * c.rotWeight, 1e-4f);
        EXPECT_FLOAT_EQ(newFoot.x, foot.x);
        EXPECT_NEAR(FeetBonePositionOf(Character(), "Hip.R").x, hip.x, 1e-4f);
        if (!c.lifted) {
            EXPECT_FLOAT_EQ(newFoot.y, foot.y);
            EXPECT_FLOAT_EQ(newKnee.x, knee.x);
            EXPECT_FLOAT_EQ(newKnee.y, knee.y);
            continue;
        }
        EXPECT_NEAR(newFoot.y, 35.0f - 5.0f, 1e-3f);
        // The bent leg keeps its bone lengths and the knee goes forward (+x).
        EXPECT_NEAR((newKnee - hip).Length(), 30.0f, 1e-3f);
        EXPECT_NEAR((newFoot - newKnee).Length(), 25.0f, 1e-3f);
        EXPECT_GT(newKnee.x, hip.x);
    }
}

TEST_F(FootPlantingTest, MirroredLegBendsTheOtherWay)
{
    StandOn(0x04);
    // Flat floor at y 60; the feet stand 30 below it and get lifted onto it.
    Pose(fpVector2(180.0f, 95.0f), -1.0f);
    const fpVector2 hip = FeetBonePositionOf(Character(), "Hip.R");
    m_characters.PlantFeet(0.0f, m_actor, m_state);
    const fpVector2 knee = FeetBonePositionOf(Character(), "Knee.R");
    EXPECT_NEAR(FeetBonePositionOf(Character(), "Foot.R").y, 55.0f, 1e-3f);
    EXPECT_NEAR((knee - hip).Length(), 30.0f, 1e-3f);
    EXPECT_LT(knee.x, hip.x);
}

TEST_F(FootPlantingTest, ZeroLengthThighLeavesTheFootAsAnimated)
{
    StandOn(0x10);
    Pose(fpVector2(180.0f, 95.0f), 1.0f, 0.0f);
    const std::vector<Matrix4x3> before = Character().bones;
    m_characters.PlantFeet(0.0f, m_actor, m_state);
    for (const char* bone : {"Hip.R", "Knee.R", "Foot.R", "Hip.L", "Knee.L", "Foot.L"}) {
        SCOPED_TRACE(bone);
        const size_t b = static_cast<size_t>(Character().GetDefinition().FindBone(bone));
        EXPECT_EQ(Character().bones[b], before[b]);
    }
}

TEST_F(FootPlantingTest, DropEdgeFadesPlantingOutUntilSeventyPercentDone)
{
    StandOn(0x04);
    GraphNode below;
    below.m_tile = iVector2(1, 3);
    below.m_kind = 0x04;
    m_node.m_edges.push_back({&m_node, &below, ActorMovementSimulator::kEdgeDrop, 0});
    m_actor.m_pathCursor = PathCursor{&m_node.m_edges, 0};
    test::WorldRecordAccess::Movement(m_actor).m_edgeDuration = 1.0f;
    Pose(fpVector2(180.0f, 95.0f));

    test::WorldRecordAccess::Movement(m_actor).m_edgeTime = 0.5f;
    m_characters.PlantFeet(0.05f, m_actor, m_state);
    EXPECT_FLOAT_EQ(m_state.actor->plantBlend, 0.75f);
    Character().Update(0.0f);
    m_characters.PlantFeet(0.2f, m_actor, m_state);
    EXPECT_FLOAT_EQ(m_state.actor->plantBlend, 0.0f);
    // Faded out: the pose stays as animated.
    EXPECT_FLOAT_EQ(FeetBonePositionOf(Character(), "Foot.R").y, 90.0f);

    test::WorldRecordAccess::Movement(m_actor).m_edgeTime = 0.7f;
    m_characters.PlantFeet(0.1f, m_actor, m_state);
    EXPECT_FLOAT_EQ(m_state.actor->plantBlend, 0.5f);
}

TEST_F(FootPlantingTest, GroundComesFromTheFirstCandidateSpanningX)
{
    GraphNode current;
    current.m_tile = iVector2(2, 1);
    current.m_kind = 0x04;
    GraphNode previous;
    previous.m_tile = iVector2(1, 1);
    previous.m_kind = 0x08;
    GraphNode far;
    far.m_tile = iVector2(5, 0);
    far.m_kind = 0x10;
    m_actor.m_currentNode = &current;
    test::WorldRecordAccess::Movement(m_actor).m_previousNode = &previous;
    previous.m_edges.push_back({&previous, &current, ActorMovementSimulator::kEdgeWalk, 0});
    m_actor.m_path.m_nodes.push_back({&far, 0, 0});

    fpVector2 normal;
    EXPECT_FLOAT_EQ(m_characters.GetGroundHeight(m_actor, 300.0f, normal), 120.0f);
    EXPECT_FLOAT_EQ(normal.y, -1.0f);
    // The rising slope of the previous tile: 60 + 60 - 60 * 30 / 120.
    EXPECT_FLOAT_EQ(m_characters.GetGroundHeight(m_actor, 150.0f, normal), 105.0f);
    EXPECT_FLOAT_EQ(normal.x, -0.4472136f);
    // The path's last node, falling slope: 60 * 60 / 120.
    EXPECT_FLOAT_EQ(m_characters.GetGroundHeight(m_actor, 660.0f, normal), 30.0f);
    // Spanned by none: the nearest tile edge, here the path node's right edge (clamped).
    EXPECT_FLOAT_EQ(m_characters.GetGroundHeight(m_actor, 800.0f, normal), 60.0f);

    // Reached through the air, the previous node is no ground; the current one is nearer.
    previous.m_edges.back().m_type = ActorMovementSimulator::kEdgeDrop;
    EXPECT_FLOAT_EQ(m_characters.GetGroundHeight(m_actor, 150.0f, normal), 120.0f);

    Actor nowhere(ActorDefinition::GetTable().FindShared("ats_captain"));
    EXPECT_EQ(m_characters.GetGroundHeight(nowhere, 150.0f, normal), std::numeric_limits<float>::infinity());
}

TEST_F(FootPlantingTest, FeetGroundOffsetProbesUnderTheFeet)
{
    // A slope rising to the right on tile (1, 0): ground y = 60 - 60 * (x - 120) / 120.
    StandOn(0x08);
    RigidCharacterSimulator characters(std::make_shared<FeetCharacterFactory>(), m_world, nullptr);
    m_actor.m_id = 41;
    struct Case
    {
        const char* character;
        bool useRestFeet;
        float facing;
        fpVector2 position;
        float expected;
    };
    const Case cases[] = {
        // Feet at x 170 and 190 (ground 35 and 25): the lower gap counts.
        {"legs", true, 1.0f, {180.0f, 60.0f}, 25.0f},
        {"legs", false, 1.0f, {180.0f, 60.0f}, 25.0f},
        // Facing against the character's scale mirrors the posed feet about the position:
        // x 230 and 210, ground 5 and 15.
        {"legs", false, -1.0f, {200.0f, 60.0f}, 45.0f},
        // Standing above the ground gives no offset.
        {"legs", true, 1.0f, {180.0f, 10.0f}, 0.0f},
        // Without foot bones the ground under the position counts (30 at x 180).
        {"stilts", false, 1.0f, {180.0f, 60.0f}, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        SCOPED_TRACE(c.position.x);
        characters.RemoveEntity(m_actor);
        CharacterState* state = characters.CreateCharacter(m_actor.m_id, InternString(c.character));
        ASSERT_NE(state, nullptr);
        state->actor.emplace();
        state->character->position = fpVector3(180.0f, 60.0f, 0.0f);
        state->character->Update(0.0f);
        characters.InitFootPlanting(*state);
        m_actor.m_facing = fpVector2(c.facing, 0.0f);
        EXPECT_NEAR(characters.GetFeetGroundOffset(m_actor, c.position, c.useRestFeet), c.expected, 1e-3f);
    }
}

} // namespace
} // namespace zov
