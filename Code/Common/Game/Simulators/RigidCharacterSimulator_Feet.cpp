/*
 * Fits the feet of an actor's character to the ground of the navigation graph. InitFootPlanting
 * reads the feet's rest place from "Idle"; PlantFeet later takes the animated bones, looks up the
 * ground under each foot with GetGroundHeight, and bends the leg and turns the foot to match. It
 * has to run after the character is posed, and once per pose, since its rotations are added to the
 * bones it finds. GetFeetGroundOffset uses the same ground lookup to tell how deep a position lies
 * below the ground. The y axis points down, so higher ground has a smaller y.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "Graph.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zov {

namespace {

// The order matters: InitFootPlanting takes the foot height from the first entry, the right foot.
constexpr const char* kFeetBoneNames[] = {"Foot.R", "Foot.L"};
// Seconds planting takes to fade in or out.
constexpr float kFeetBlendTime = 0.2f;
// The probe starts this far above the animated foot and reaches this far below it.
constexpr float kFeetProbeLift = 90.0f;
// Counted from the start of the probe, not from the foot: ground is accepted down to 150 - 90 = 60
// units below the sole.
constexpr float kFeetProbeReach = 150.0f;
// Share of a drop edge after which the feet may plant again.
constexpr float kFeetDropPlantable = 0.7f;
// Leg bones shorter than this make no bend: the law of cosines would divide by zero.
constexpr float kFeetMinBoneLength = 1e-4f;

// Bits of a graph node's kind that tell the shape of its floor.
constexpr uint32_t kFeetFlatFloor = 0x04;
constexpr uint32_t kFeetSlopeRising = 0x08;
constexpr uint32_t kFeetSlopeFalling = 0x10;
// The unit normal of a slope that changes by one unit of height over two of width, (1, -2) divided
// by the root of 5. The x sign is flipped for the rising slope.
constexpr float kFeetSlopeNormalX = 0.4472136f;
constexpr float kFeetSlopeNormalY = -0.8944272f;

// Infinity needs no special case in the callers: it fails the probe's range test, and a position
// minus infinity gives a depth that ends up as 0.
constexpr float kNoGround = std::numeric_limits<float>::infinity();

// Edges on which the actor leaves the ground, so that the node it came from says nothing about the
// ground under it.
bool IsAirEdge(int32_t type)
{
    return type == ActorMovementSimulator::kEdgeDrop || type == ActorMovementSimulator::kEdgeJump ||
           type == ActorMovementSimulator::kEdgeAir;
}

float FeetNodeLeft(const GraphNode& node)
{
    return static_cast<float>(node.m_tile.x) * kTileWidth;
}

// The ground of one node's tile at x, +infinity where the node has none.
float FeetNodeGround(const GraphNode& node, float x, fpVector2& normal)
{
    const float left = FeetNodeLeft(node);
    const float top = static_cast<float>(node.m_tile.y) * kTileHeight;
    // Share of the tile's width, clamped so that an x beside the tile gets the height of the
    // nearer edge. GetGroundHeight relies on this for its nearest node.
    const float u = std::clamp((x - left) / kTileWidth, 0.0f, 1.0f);
    if ((node.m_kind & kFeetFlatFloor) != 0) {
        normal = fpVector2(0.0f, -1.0f);
        return top + kTileHeight;
    }
    if ((node.m_kind & kFeetSlopeFalling) != 0) {
        normal = fpVector2(kFeetSlopeNormalX, kFeetSlopeNormalY);
        // A quarter of the way across, a falling slope lies a quarter of a tile below the top, and
        // a rising one a quarter above the bottom.
        return top + u * kTileHeight;
    }
    if ((node.m_kind & kFeetSlopeRising) != 0) {
        normal = fpVector2(-kFeetSlopeNormalX, kFeetSlopeNormalY);
        return top + kTileHeight - u * kTileHeight;
    }
    normal = fpVector2(0.0f, -1.0f);
    return kNoGround;
}

fpVector2 FeetBonePosition(const Matrix4x3& m)
{
    // Row 3 of the matrix holds the translation.
    return fpVector2(m.At(3, 0), m.At(3, 1));
}

float FeetAngle(const fpVector2& v)
{
    // With y pointing down, a normal that points straight up, (0, -1), has the angle -pi/2. A zero
    // vector gives 0.
    return std::atan2(v.y, v.x);
}

// Turns the bone's axes by angle in world space; its translation stays.
void FeetRotateBone(Matrix4x3& m, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int row = 0; row < 3; ++row) {
        // Both old components are read first, because the second result still needs the x that the
        // first one overwrites.
        const float x = m.At(row, 0);
        const float y = m.At(row, 1);
        m.At(row, 0) = x * c - y * s;
        m.At(row, 1) = x * s + y * c;
    }
}

// Into (-pi, pi].
float FeetWrapAngle(float a)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // The remainder lies between -pi and pi with both ends possible, so 3 pi/2 becomes -pi/2. The
    // next line moves -pi itself to pi.
    a = std::remainder(a, 2.0f * kPi);
    return a <= -kPi ? a + 2.0f * kPi : a;
}

float FeetSign(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// Without an "Idle" animation or a foot bone the matching extras keep their values. The values are
// unscaled; the users multiply them by the character's scale.
void RigidCharacterSimulator::InitFootPlanting(CharacterState& state)
{
    if (!state.character || !state.actor) {
        return;
    }
    const RigidCharacterDefinition& definition = state.character->GetDefinition();
    if (definition.FindAnimation("Idle") < 0) {
        return;
    }
    CharacterActorExtras& extras = *state.actor;
    if (definition.FindBone(kFeetBoneNames[0]) >= 0) {
        const fpVector2 right = ComputeRestBoneTransform(definition, kFeetBoneNames[0], "Idle");
        // The bone lies above the origin, at a negative y: -12 gives a foot height of 12.
        extras.footHeight = -right.y;
        extras.rightFootX = right.x;
    }
    if (definition.FindBone(kFeetBoneNames[1]) >= 0) {
        extras.leftFootX = ComputeRestBoneTransform(definition, kFeetBoneNames[1], "Idle").x;
    }
}

// Reads the stored pose data directly and needs no posed character. An index outside the tables
// gives a zero vector, just as an unknown name does.
fpVector2 RigidCharacterSimulator::ComputeRestBoneTransform(const RigidCharacterDefinition& definition,
                                                            std::string_view bone, std::string_view animation)
{
    const int32_t boneIndex = definition.FindBone(bone);
    const int32_t animationIndex = definition.FindAnimation(animation);
    const RigidCharacterData& data = definition.GetData();
    if (boneIndex < 0 || animationIndex < 0) {
        return fpVector2();
    }
    const RigidAnimation& clip = data.animations[static_cast<size_t>(animationIndex)];
    if (clip.firstKey >= data.keys.size()) {
        return fpVector2();
    }
    const uint32_t poseBase = data.keys[clip.firstKey].poseBase;
    Matrix4x3 result;
    bool first = true;
    for (uint32_t b = static_cast<uint32_t>(boneIndex);;) {
        // A key's pose is a run of records, one per bone, that starts at poseBase.
        const size_t recordIndex = static_cast<size_t>(poseBase) + b;
        if (recordIndex >= data.poseRecords.size()) {
            return fpVector2();
        }
        const RigidPoseRecord& record = data.poseRecords[recordIndex];
        if (record.linear >= data.linears.size() || record.translation >= data.translations.size()) {
            return fpVector2();
        }
        Matrix4x3 local;
        std::copy(data.linears[record.linear].m, data.linears[record.linear].m + 9, local.m);
        std::copy(data.translations[record.translation].v, data.translations[record.translation].v + 3, local.m + 9);
        if (first) {
            result = local;
            first = false;
        } else {
            // The bone's own transform comes first and each parent's is applied after it, so the
            // result ends in the space of the root.
            Matrix4x3::Multiply(result, result, local);
        }
        // Bone 0 is the root and the one way out of the walk besides a bad index, so the parents
        // of each bone must lead to it.
        if (b == 0) {
            break;
        }
        b = data.bones[b].parent;
    }
    return FeetBonePosition(result);
}

// The order of the candidates is their priority: the current node, the previous one, the target of
// the current edge, the end of the path. x is in the graph's units, without the tile map offset.
float RigidCharacterSimulator::GetGroundHeight(const Actor& actor, float x, fpVector2& normal) const
{
    const GraphNode* candidates[4] = {};
    size_t count = 0;
    if (actor.m_currentNode != nullptr) {
        candidates[count++] = actor.m_currentNode;
    }
    if (actor.GetMovementRecord().m_previousNode != nullptr) {
        // After a drop or jump the previous node may lie at quite another height, and a foot near
        // the border would be set on the ledge just left.
        bool air = false;
        for (const PathEdge& edge : actor.GetMovementRecord().m_previousNode->m_edges) {
            if (edge.m_to == actor.m_currentNode && IsAirEdge(edge.m_type)) {
                air = true;
                break;
            }
        }
        if (!air) {
            candidates[count++] = actor.GetMovementRecord().m_previousNode;
        }
    }
    if (actor.m_pathCursor.IsValid() && actor.m_pathCursor.GetEdge().m_to != nullptr) {
        candidates[count++] = actor.m_pathCursor.GetEdge().m_to;
    }
    if (!actor.m_path.m_nodes.empty() && actor.m_path.m_nodes.back().m_node != nullptr) {
        candidates[count++] = actor.m_path.m_nodes.back().m_node;
    }
    normal = fpVector2(0.0f, -1.0f);
    // The normal already points straight up here, so the caller gets a usable one even without
    // ground.
    if (count == 0 || !std::isfinite(x)) {
        return kNoGround;
    }
    const GraphNode* nearest = nullptr;
    float nearestGap = kNoGround;
    for (size_t i = 0; i < count; ++i) {
        const float left = FeetNodeLeft(*candidates[i]);
        const float right = left + kTileWidth;
        // Both borders count, so an x on the line between two tiles goes to the earlier candidate.
        // The first node that spans x decides, even when it has no ground.
        if (left <= x && x <= right) {
            return FeetNodeGround(*candidates[i], x, normal);
        }
        const float gap = x < left ? left - x : x - right;
        // A strict comparison: of two nodes equally far away, the earlier candidate is kept.
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = candidates[i];
        }
    }
    return nearest != nullptr ? FeetNodeGround(*nearest, x, normal) : kNoGround;
}

// Changes the bones in place, starting from the animated pose. Each foot is handled alone, and one
// without a bone or without ground in reach stays as animated.
void RigidCharacterSimulator::PlantFeet(float dt, Actor& actor, CharacterState& state)
{
    if (!state.character || !state.actor) {
        return;
    }
    CharacterActorExtras& extras = *state.actor;
    bool plantable = true;
    if (actor.m_pathCursor.IsValid() && actor.m_pathCursor.GetEdge().m_type == ActorMovementSimulator::kEdgeDrop) {
        // On a drop, planting waits for the landing: of a duration of 2, a time of 1 is too early
        // and 1.5 is enough. A duration of zero counts as landed and avoids the division.
        plantable =
            actor.GetMovementRecord().m_edgeDuration <= 0.0f ||
            actor.GetMovementRecord().m_edgeTime / actor.GetMovementRecord().m_edgeDuration >= kFeetDropPlantable;
    }
    if ((extras.flags & CharacterActorExtras::kFootPlantingAllowed) != 0 && plantable) {
        // A step of 0.05 seconds moves the blend by 0.25, so a full change takes four such steps.
        extras.plantBlend = std::min(extras.plantBlend + dt / kFeetBlendTime, 1.0f);
    } else {
        extras.plantBlend = std::max(extras.plantBlend - dt / kFeetBlendTime, 0.0f);
        // While the blend still runs down the feet go on being planted, with less weight, so they
        // do not snap back to the animation.
        if (extras.plantBlend <= 0.0f) {
            return;
        }
    }

    RigidCharacter& character = *state.character;
    const RigidCharacterData& data = character.GetDefinition().GetData();
    const fpVector2 offset = GetTileMapOffset(actor);
    const float blend = extras.plantBlend;
    // Distance from the foot bone down to the sole at the character's present scale.
    const float h0 = extras.footHeight * character.scale.y;
    const float bendSign = character.scale.x < 0.0f ? -1.0f : 1.0f;
    bool changed = false;
    for (const char* boneName : kFeetBoneNames) {
        const int32_t found = character.GetDefinition().FindBone(boneName);
        if (found < 0 || static_cast<size_t>(found) >= character.bones.size()) {
            continue;
        }
        const uint32_t foot = static_cast<uint32_t>(found);
        const fpVector2 oldFoot = FeetBonePosition(character.bones[foot]);
        // A sole that stands exactly on the ground gives d = 90. Less means the ground is higher
        // than the sole, more means it is lower.
        const float probeStart = oldFoot.y - kFeetProbeLift + h0;
        fpVector2 normal;
        // The lookup works without the tile map offset, so it is taken off x and put back on the
        // height.
        const float ground = GetGroundHeight(actor, oldFoot.x - offset.x, normal) + offset.y;
        const float d = ground - probeStart;
        // Written as a negation so that a d that is not a number is rejected too, along with the
        // infinite one for no ground.
        if (!(d >= 0.0f && d < kFeetProbeReach)) {
            continue;
        }
        // Full weight up to d = 90, then falling to 0.5 at 120 and 0 at 150, so a foot high above
        // the ground keeps its animated angle.
        const float rotWeight =
            std::clamp((d - kFeetProbeLift) / (kFeetProbeLift - kFeetProbeReach) + 1.0f, 0.0f, 1.0f) * blend;
        // Feet are lifted out of the ground but not pulled down to it; with lower ground the foot
        // just turns.
        const bool bend = d < kFeetProbeLift;
        const float posWeight = bend ? blend : 0.0f;
        // A flat floor gives 0. The falling slope's normal has an angle of about -1.11, which
        // makes a turn of 0.46 radians.
        const float footAngle = FeetWrapAngle(FeetAngle(normal) + std::numbers::pi_v<float> / 2.0f) * rotWeight;
        // With the foot at 100, a sole distance of 10, ground at 104 and half blend, the target is
        // 94 and the foot goes to 97. Its x stays.
        const fpVector2 newFoot(oldFoot.x, oldFoot.y + (ground - h0 - oldFoot.y) * posWeight);

        // The two-bone leg: the foot's parent is the knee, its grandparent the hip.
        uint32_t knee = 0;
        uint32_t hip = 0;
        // Foot and knee must both have a parent for a hip to exist; index 0 is the root. Otherwise
        // the foot is moved without a leg.
        const bool hasLeg = bend && foot != 0 && data.bones[foot].parent != 0;
        if (hasLeg) {
            knee = data.bones[foot].parent;
            hip = data.bones[knee].parent;
            const fpVector2 hipPosition = FeetBonePosition(character.bones[hip]);
            const fpVector2 kneePosition = FeetBonePosition(character.bones[knee]);
            // Lengths come from the posed bones and thus already contain the character's scale.
            const float thigh = (hipPosition - kneePosition).Length();
            const float reach = (hipPosition - newFoot).Length();
            const float shin = (kneePosition - oldFoot).Length();
            if (!(thigh >= kFeetMinBoneLength && reach >= kFeetMinBoneLength)) {
                // A chain of zero length has no bend: the foot stays as animated.
                continue;
            }
            // The angle at the hip between thigh and the line to the foot. Thigh and shin of 50
            // with a reach of 80 give a cosine of 0.8, about 0.64 radians. A reach of 120 would
            // give 1.2; the clamp makes it 1 and the leg straight.
            const float beta = std::acos(
                std::clamp((thigh * thigh + reach * reach - shin * shin) / (2.0f * thigh * reach), -1.0f, 1.0f));
            // Two knee positions fit the lengths, one on each side of the line from hip to foot.
            // The sign picks the side, so a mirrored character bends its knee the mirrored way.
            const float theta = FeetAngle(newFoot - hipPosition) - bendSign * beta;
            const fpVector2 newKnee = hipPosition + fpVector2(std::cos(theta), std::sin(theta)) * thigh;
            // Each leg bone turns by the difference between its new and its animated direction,
            // which keeps whatever rotation the animation gave it.
            FeetRotateBone(character.bones[hip],
                           FeetAngle(newKnee - hipPosition) - FeetAngle(kneePosition - hipPosition));
            Matrix4x3& kneeBone = character.bones[knee];
            FeetRotateBone(kneeBone, FeetAngle(newFoot - newKnee) - FeetAngle(oldFoot - kneePosition));
            // The rotation leaves the translation alone, so the knee is moved separately. The hip
            // stays where it is.
            kneeBone.At(3, 0) = newKnee.x;
            kneeBone.At(3, 1) = newKnee.y;
        }
        Matrix4x3& footBone = character.bones[foot];
        FeetRotateBone(footBone, footAngle);
        footBone.At(3, 1) = newFoot.y;
        changed = true;
    }
    if (changed) {
        // The bones were written directly, so the parts placed by them have to follow; one call
        // after both feet is enough.
        character.UpdateQuadTransforms();
    }
}

// Without a character, or without ground where it is needed, the result is 0, which means no
// correction.
float RigidCharacterSimulator::GetFeetGroundOffset(const Actor& actor, const fpVector2& position,
                                                   bool useRestFeet) const
{
    const auto found = m_characters.find(actor.m_id);
    const CharacterState* state = found != m_characters.end() ? &found->second : nullptr;
    if (state == nullptr || !state->character) {
        return 0.0f;
    }
    const RigidCharacter& character = *state->character;
    fpVector2 normal;
    float gap = kNoGround;
    if (useRestFeet) {
        if (!state->actor) {
            return 0.0f;
        }
        const CharacterActorExtras& extras = *state->actor;
        const float left = GetGroundHeight(actor, extras.leftFootX * character.scale.x + position.x, normal);
        const float right = GetGroundHeight(actor, extras.rightFootX * character.scale.x + position.x, normal);
        // The smaller depth counts: with the position at 205 and ground at 200 and 190, the depths
        // are 5 and 15 and the result is 5. If one foot has no ground, its depth is minus infinity
        // and the result is 0.
        gap = std::min(position.y - left, position.y - right);
    } else {
        // The bones may still be posed for the other direction when the actor has just turned.
        // Their x is then mirrored around the position: a foot at 110 with the position at 100 is
        // looked up at 90.
        const float mirror = FeetSign(character.scale.x) != FeetSign(actor.m_facing.x) ? -1.0f : 1.0f;
        for (const char* boneName : kFeetBoneNames) {
            const int32_t bone = character.GetDefinition().FindBone(boneName);
            if (bone < 0 || static_cast<size_t>(bone) >= character.bones.size()) {
                continue;
            }
            const float boneX = character.bones[static_cast<size_t>(bone)].At(3, 0);
            const float x = position.x + (boneX - position.x) * mirror;
            const float footGap = position.y - GetGroundHeight(actor, x, normal);
            // Unlike with the rest feet, a foot without ground is left out here and the other one
            // decides.
            if (std::isfinite(footGap)) {
                gap = std::min(gap, footGap);
            }
        }
        // Neither foot gave a depth, so the ground right under the position is tried.
        if (!std::isfinite(gap)) {
            gap = position.y - GetGroundHeight(actor, position.x, normal);
        }
    }
    // A position above the ground has a negative depth and also gives 0.
    return std::isfinite(gap) ? std::max(gap, 0.0f) : 0.0f;
}

} // namespace zov
