/*
 * Hit-tests the shapes of a character's parts and breaks a character up into loose physical
 * objects. RayCastParts tests a segment against the polygons that GetShapePolygon builds from the
 * current bone transforms. SpawnBodyParts turns the visible parts that have a shape into objects,
 * spreads the hit's force over the skeleton through PartsImpulseMap, then passes qualifying
 * attachments to DetachAttachment. Bone and quad transforms share a space that includes the tile
 * map offset, so the offset is subtracted from positions before they go to spawning or to
 * ApplyForce. Ray casting, spawning and detaching all look the character up in m_characters by
 * object id.
 */
#include "RigidCharacterSimulator.h"

#include "Actor.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "Simulator.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

namespace zov {

namespace {

// A bone this many bones or more from the hit bone gets no share of the hit.
constexpr float kPartsImpulseReach = 5.0f;
// A segment ending this little past an edge still hits it.
constexpr float kPartsSegmentSlack = 1.001f;

// Points are row vectors: rows 0 to 2 hold the axes and row 3 the translation. The z input still
// counts, but the resulting z is dropped.
fpVector2 PartsTransformPoint(const Matrix4x3& m, float x, float y, float z)
{
    return fpVector2(x * m.At(0, 0) + y * m.At(1, 0) + z * m.At(2, 0) + m.At(3, 0),
                     x * m.At(0, 1) + y * m.At(1, 1) + z * m.At(2, 1) + m.At(3, 1));
}

fpVector2 PartsTranslation(const Matrix4x3& m)
{
    return fpVector2(m.At(3, 0), m.At(3, 1));
}

float PartsCross(const fpVector2& a, const fpVector2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum. The corners (0,0), (1,0), (1,1) give +0.5, and the reverse order gives -0.5;
// RayCastParts uses the sign to tell the winding.
float PartsSignedArea(const std::vector<fpVector2>& polygon)
{
    float area = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        area += PartsCross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return area * 0.5f;
}

// Even-odd rule; points on an edge may fall either way.
bool PartsPolygonContains(const std::vector<fpVector2>& polygon, const fpVector2& p)
{
    bool inside = false;
    // With an empty polygon j wraps around, but the loop body never runs, so it is not used as an
    // index.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const fpVector2& a = polygon[i];
        const fpVector2& b = polygon[j];
        // The first test also guarantees that a.y and b.y differ, so the division cannot be by
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return polygon.size() >= 3 && inside;
}

fpVector2 PartsClosestOnSegment(const fpVector2& a, const fpVector2& b, const fpVector2& p)
{
    const fpVector2 ab = b - a;
    const float length2 = ab.LengthSquared();
    // Clamping keeps the result between the end points, and an edge of zero length yields a
    // instead of dividing by zero.
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// The squared distance from p to the polygon's outline, with the nearest edge's index.
float PartsOutlineDistance2(const std::vector<fpVector2>& polygon, const fpVector2& p, size_t& edge, fpVector2& closest)
{
    // An empty polygon returns infinity and leaves edge and closest as the caller set them. On
    // equal distances the edge with the lowest index wins.
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const fpVector2 q = PartsClosestOnSegment(polygon[i], polygon[(i + 1) % polygon.size()], p);
        const float d2 = (q - p).LengthSquared();
        if (d2 < best) {
            best = d2;
            edge = i;
            closest = q;
        }
    }
    return best;
}

// Where start + t * segment crosses edge a-b, as t; none when parallel or missing it.
std::optional<float> PartsSegmentCrossing(const fpVector2& start, const fpVector2& segment, const fpVector2& a,
                                          const fpVector2& b)
{
    const fpVector2 edge = b - a;
    // Solves start + t * segment = a + u * edge with cross products. For start (0,0), segment
    // (10,0), a (5,-1) and b (5,1) the denominator is 20, t is 10/20 = 0.5 and u is 10/20 = 0.5.
    const float denominator = PartsCross(segment, edge);
    if (denominator == 0.0f) {
        return std::nullopt;
    }
    const fpVector2 toA = a - start;
    const float t = PartsCross(toA, edge) / denominator;
    const float u = PartsCross(toA, segment) / denominator;
    // Written as negated comparisons so that a NaN is rejected too. There is no upper limit on t
    // here; RayCastParts applies it through bestT.
    if (!(t >= 0.0f) || !(u >= 0.0f && u <= 1.0f)) {
        return std::nullopt;
    }
    return t;
}

// The result points into m_entityTimers, so copy the record before anything is appended there, as
// SpawnBodyParts does.
const EntityTimerRecord* PartsFindHurtFlash(const WorldState& world, uint32_t id)
{
    for (const EntityTimerRecord& record : world.m_entityTimers) {
        if (record.m_entityId == id) {
            return &record;
        }
    }
    return nullptr;
}

void PartsJoinHurtFlash(WorldState& world, const std::optional<EntityTimerRecord>& flash, uint32_t id)
{
    if (flash) {
        EntityTimerRecord record = *flash;
        record.m_entityId = id;
        world.m_entityTimers.push_back(record);
    }
}

// Holds borrowed pointers that are valid only during one ray cast. A null attachment means the
// character itself rather than something attached to it.
struct PartsRayCandidate
{
    const RigidCharacter* character;
    const RigidCharacterAttachment* attachment;
};

struct PartsRayScratch
{
    std::vector<PartsRayCandidate> candidates;
    std::vector<fpVector2> polygon;
    std::vector<int32_t> shapeParts;
    std::vector<bool> used;
};

// Bone distances from the hit bone and the point each bone's share of the hit acts on.
struct PartsImpulseMap
{
    std::vector<int32_t> distance;
    std::vector<fpVector2> point;

    // With bones 0-1-2 in a chain, bone 3 also hanging from 1, and a hit on bone 2, the distances
    // for bones 0 to 3 are 2, 1, 0, 2 and the shares 0.6, 0.8, 1, 0.6. A hit bone out of range
    // leaves all distances at -1, so every share is 0.
    void Build(const RigidCharacter& character, uint32_t hitBone, const fpVector2& hitPoint)
    {
        const RigidCharacterData& data = character.GetDefinition().GetData();
        const size_t count = std::min(data.bones.size(), character.bones.size());
        distance.assign(count, -1);
        point.assign(count, fpVector2());
        if (hitBone >= count) {
            return;
        }
        distance[hitBone] = 0;
        point[hitBone] = hitPoint;
        // Up to the root: each parent is pushed at the joint with its child.
        for (uint32_t child = hitBone; child != 0;) {
            const uint32_t parent = data.bones[child].parent;
            distance[parent] = distance[child] + 1;
            point[parent] = PartsTranslation(character.bones[child]);
            child = parent;
        }
        // Parents precede their children, so one pass in index order reaches every bone.
        for (size_t b = 1; b < count; ++b) {
            // Bones on the path to the root already have a distance and keep it; the others are
            // pushed at their own joint, the end nearer to the hit.
            if (distance[b] < 0) {
                distance[b] = distance[data.bones[b].parent] + 1;
                point[b] = PartsTranslation(character.bones[b]);
            }
        }
    }

    // 1 at the hit bone, falling to 0 five bones away.
    float Share(uint32_t bone) const
    {
        if (bone >= distance.size() || distance[bone] < 0) {
            return 0.0f;
        }
        return 1.0f - std::min(static_cast<float>(distance[bone]) / kPartsImpulseReach, 1.0f);
    }
};

} // namespace

// Leaves points empty when the shape or its bone is out of range, so callers test the size instead
// of a result code. The points come out in the space of the bone transforms, tile map offset
// included.
void RigidCharacterSimulator::GetShapePolygon(const RigidCharacter& character, uint32_t shape,
                                              std::vector<fpVector2>& points)
{
    points.clear();
    const std::vector<RigidShape>& shapes = character.GetDefinition().GetData().shapes;
    if (shape >= shapes.size()) {
        return;
    }
    const uint32_t bone = shapes[shape].GetBone();
    if (bone >= character.bones.size()) {
        return;
    }
    const Matrix4x3& transform = character.bones[bone];
    for (const RigidTranslation& p : shapes[shape].points) {
        points.push_back(PartsTransformPoint(transform, p.v[0], p.v[1], p.v[2]));
    }
}

// Writes index only when it returns true. A shape containing the point counts as distance 0, so
// among overlapping shapes the one with the lowest index wins. Shapes of hidden parts take part as
// well.
bool RigidCharacterSimulator::FindNearestShape(const RigidCharacter& character, const fpVector2& point, uint32_t& index)
{
    const size_t count = character.GetDefinition().GetData().shapes.size();
    std::vector<fpVector2> polygon;
    float best = std::numeric_limits<float>::infinity();
    bool found = false;
    for (uint32_t s = 0; s < count; ++s) {
        GetShapePolygon(character, s, polygon);
        if (polygon.empty()) {
            continue;
        }
        size_t edge = 0;
        fpVector2 closest;
        const float d2 =
            PartsPolygonContains(polygon, point) ? 0.0f : PartsOutlineDistance2(polygon, point, edge, closest);
        if (!found || d2 < best) {
            best = d2;
            index = s;
            found = true;
        }
    }
    return found;
}

// Fills result only on a hit. A start inside a shape takes precedence over any crossing and
// reports the nearest outline point with penetration 0; otherwise the crossing with the smallest t
// wins.
bool RigidCharacterSimulator::RayCastParts(uint32_t entityId, const fpVector2& start, const fpVector2& segment,
                                           PartRayHit& result, int32_t mask) const
{
    const auto found = m_characters.find(entityId);
    const CharacterState* state = found != m_characters.end() ? &found->second : nullptr;
    if (state == nullptr || !state->character) {
        return false;
    }
    // Reused between calls: shots ask many times per update. Main thread only.
    static PartsRayScratch scratch;
    std::vector<PartsRayCandidate>& candidates = scratch.candidates;
    candidates.clear();
    // A negative mask includes the character's own shapes, and -1 also matches attachments with
    // any mask bit set. A mask of 2 tests only attachments having that bit: one with mask 3 is
    // tested, one with mask 1 is not. A mask of 0 matches nothing.
    if (mask < 0) {
        candidates.push_back({state->character.get(), nullptr});
    }
    for (const RigidCharacterAttachment& attachment : state->character->GetAttachments()) {
        if (attachment.child && (attachment.mask & static_cast<uint32_t>(mask)) != 0) {
            candidates.push_back({attachment.child.get(), &attachment});
        }
    }

    bool inside = false;
    float bestDistance2 = std::numeric_limits<float>::infinity();
    float bestT = kPartsSegmentSlack;
    bool crossed = false;
    fpVector2 hitPoint;
    fpVector2 edgeDirection;
    int32_t partId = -1;
    const RigidCharacterAttachment* hitAttachment = nullptr;
    mapped_const_string_ref hitShapeName;
    std::vector<fpVector2>& polygon = scratch.polygon;
    std::vector<int32_t>& shapeParts = scratch.shapeParts;
    std::vector<bool>& used = scratch.used;
    for (const PartsRayCandidate& candidate : candidates) {
        const RigidCharacterData& data = candidate.character->GetDefinition().GetData();
        // A shape counts through its first visible part, or on its own when no part uses it.
        shapeParts.assign(data.shapes.size(), -1);
        used.assign(data.shapes.size(), false);
        for (size_t q = 0; q < data.quads.size(); ++q) {
            const int32_t shape = data.quads[q].shape;
            if (shape < 0 || static_cast<size_t>(shape) >= data.shapes.size()) {
                continue;
            }
            used[static_cast<size_t>(shape)] = true;
            const bool visible = !candidate.character->IsQuadHidden(q);
            // Parts are visited in index order, so the lowest visible index is kept and later
            // parts sharing the shape do not replace it.
            if (visible && shapeParts[static_cast<size_t>(shape)] < 0) {
                shapeParts[static_cast<size_t>(shape)] = static_cast<int32_t>(q);
            }
        }
        for (uint32_t s = 0; s < data.shapes.size(); ++s) {
            // Skips shapes whose parts are all hidden. A shape that no part uses goes on with part
            // id -1.
            if (used[s] && shapeParts[s] < 0) {
                continue;
            }
            GetShapePolygon(*candidate.character, s, polygon);
            if (polygon.size() < 2) {
                continue;
            }
            // The winding decides which side of an edge is outside, and takeEdge reverses the
            // edges of clockwise shapes so that the normal computed at the end points outward
            // either way.
            const bool clockwise = PartsSignedArea(polygon) < 0.0f;
            const auto takeEdge = [&](size_t edge) {
                const fpVector2 direction = polygon[(edge + 1) % polygon.size()] - polygon[edge];
                edgeDirection = clockwise ? -direction : direction;
                partId = shapeParts[s];
                hitAttachment = candidate.attachment;
                hitShapeName = data.shapes[s].name;
            };
            if (PartsPolygonContains(polygon, start)) {
                size_t edge = 0;
                fpVector2 closest;
                const float d2 = PartsOutlineDistance2(polygon, start, edge, closest);
                // Among several shapes containing the start, the one whose outline is closest to
                // it is reported.
                if (!inside || d2 < bestDistance2) {
                    inside = true;
                    bestDistance2 = d2;
                    hitPoint = closest;
                    takeEdge(edge);
                }
                continue;
            }
            // Once a containing shape is known, crossings no longer matter; later shapes are only
            // checked for containing the start.
            if (inside) {
                continue;
            }
            for (size_t e = 0; e < polygon.size(); ++e) {
                const std::optional<float> t =
                    PartsSegmentCrossing(start, segment, polygon[e], polygon[(e + 1) % polygon.size()]);
                // Because bestT begins at kPartsSegmentSlack and only shrinks, this one test both
                // limits the segment's length and keeps the nearest crossing.
                if (t && *t < bestT) {
                    bestT = *t;
                    crossed = true;
                    takeEdge(e);
                }
            }
        }
    }
    if (!inside && !crossed) {
        return false;
    }
    // A crossing in the slack, such as t = 1.0005, is pulled back to the segment's end and gets
    // penetration 0. A crossing at t = 0.25 gets penetration 0.75, the fraction of the segment
    // left beyond the hit.
    result.point = inside ? hitPoint : start + segment * std::min(bestT, 1.0f);
    result.penetration = inside ? 0.0f : std::max(1.0f - bestT, 0.0f);
    // A quarter turn makes the edge a normal: direction (1,0) along the y = 0 side of a square
    // lying at y > 0 becomes (0,-1), which points out of it. An edge of zero length falls back to
    // that same direction.
    const fpVector2 turned(edgeDirection.y, -edgeDirection.x);
    const float length = turned.Length();
    result.normal = length > 0.0f ? turned / length : fpVector2(0.0f, -1.0f);
    result.partId = partId;
    result.attachment = hitAttachment;
    result.shapeName = hitShapeName;
    return true;
}

// Returns false, with nothing spawned, when there is no character, no simulator or no quads. After
// that it returns true even if no single object could be spawned.
bool RigidCharacterSimulator::SpawnBodyParts(GameObject& object, int32_t amount, bool noImpulse, const BodyPartHit& hit)
{
    const auto found = m_characters.find(object.m_id);
    CharacterState* state = found != m_characters.end() ? &found->second : nullptr;
    if (state == nullptr || !state->character || m_simulator == nullptr) {
        return false;
    }
    // Keep the character alive while its attachments are detached below.
    const std::shared_ptr<RigidCharacter> character = state->character;
    const RigidCharacterData& data = character->GetDefinition().GetData();
    if (data.quads.empty()) {
        return false;
    }
    EntitySimulator& entities = m_simulator->GetEntitySimulator();
    PhysicsSimulator& physics = m_simulator->GetPhysicsSimulator();

    // A base of (2,0) with (0.5,0) per unit and an amount of 4 gives (4,0). A zero total switches
    // the impulse off just as noImpulse does.
    const fpVector2 force = hit.baseForce + hit.forcePerUnit * static_cast<float>(amount);
    bool withImpulse = !noImpulse && force != fpVector2();
    std::optional<EntityTimerRecord> flash;
    // Taken as a copy now, because the records appended for the spawned parts could move the one
    // this pointer refers to.
    if (const EntityTimerRecord* flashEntry = PartsFindHurtFlash(m_world, object.m_id)) {
        flash = *flashEntry;
    }

    PartsImpulseMap impulses;
    if (withImpulse) {
        // The named shape is preferred; an empty or unknown name falls back to the shape nearest
        // to hit.point. If that fails too, the parts still spawn but get no share of the hit.
        int32_t shape = hit.shapeName.empty() ? -1 : character->GetDefinition().FindShape(hit.shapeName.c_str());
        uint32_t nearest = 0;
        if (shape < 0 && FindNearestShape(*character, hit.point, nearest)) {
            shape = static_cast<int32_t>(nearest);
        }
        if (shape < 0) {
            withImpulse = false;
        } else {
            impulses.Build(*character, data.shapes[static_cast<size_t>(shape)].GetBone(), hit.point);
        }
    }

    const fpVector2 offset = GetTileMapOffset(object);
    const GameObjectDefinition& definition = object.GetDefinition();
    const int32_t renderPriority = object.GetAppearance().m_renderPriority;
    std::vector<fpVector2> polygon;
    for (size_t q = 0; q < data.quads.size() && q < character->quadTransforms.size(); ++q) {
        const RigidQuad& quad = data.quads[q];
        if (character->IsQuadHidden(q) || quad.shape < 0 || static_cast<size_t>(quad.shape) >= data.shapes.size()) {
            continue;
        }
        // A quad named "arm" asks for "body_part_arm", then the general "body_part" if the table
        // lacks it. A non-empty replacement from the object's definition overrides either, without
        // a table check here.
        std::string name = std::string("body_part_") + quad.name.c_str();
        if (PhysicalObjectDefinition::GetTable().Find(name) == nullptr) {
            name = "body_part";
        }
        const auto replaced = definition.m_debrisReplacements.find(InternString(quad.name.c_str()));
        if (replaced != definition.m_debrisReplacements.end() && !replaced->second.empty()) {
            name = replaced->second.c_str();
        }
        const Matrix4x3& partTransform = character->quadTransforms[q];
        const fpVector2 partPosition = PartsTranslation(partTransform);
        PhysicalObject* part = entities.SpawnPhysicalObject(partPosition - offset, name, true);
        if (part == nullptr) {
            continue;
        }
        // The part's look: its texture and its transform relative to its position.
        part->m_name3 = InternString(character->GetQuadTexture(static_cast<uint32_t>(q)).name);
        Matrix4x3 look = partTransform;
        // The translation is cleared because the object's own position already carries it; keeping
        // it would shift the part twice.
        look.At(3, 0) = 0.0f;
        look.At(3, 1) = 0.0f;
        static_assert(sizeof(look.m) == sizeof(part->m_block));
        std::memcpy(part->m_block.data(), look.m, sizeof(look.m));
        // Adding the quad index keeps the parts in their order within the character: with a base
        // of 100, quad 3 gets 103.
        part->m_renderPriority = renderPriority + static_cast<int32_t>(q);
        GetShapePolygon(*character, static_cast<uint32_t>(quad.shape), polygon);
        part->m_points.clear();
        for (const fpVector2& p : polygon) {
            // The outline is stored relative to the part's position, like its look.
            part->m_points.push_back(p - partPosition);
        }
        const PhysicalObjectDefinition& partDefinition = part->GetDefinition();
        if (withImpulse) {
            const uint32_t bone = data.shapes[static_cast<size_t>(quad.shape)].GetBone();
            // A bone two steps from the hit has share 0.6, so a factor of 0.5 passes on 0.3 of the
            // force. Bones outside the map have share 0, which keeps the lookup of their point
            // below from running.
            const float w = impulses.Share(bone) * partDefinition.m_hitForceFactor;
            if (w > 0.0f) {
                physics.ApplyForce(*part, force * w, impulses.point[bone] - offset, true);
            }
        }
        // This kick does not depend on the hit, so it also applies with noImpulse. Up is negative
        // y.
        if (partDefinition.m_hitForceUpConstant != 0.0f) {
            physics.ApplyForce(*part, fpVector2(0.0f, -partDefinition.m_hitForceUpConstant), partPosition - offset,
                               true);
        }
        PartsJoinHurtFlash(m_world, flash, part->m_id);
    }

    // Attached characters that are loose objects of their own drop off with the rest.
    std::vector<std::string> dropped;
    std::vector<std::pair<fpVector2, fpVector2>> pushes;
    for (const RigidCharacterAttachment& attachment : character->GetAttachments()) {
        if (!attachment.child || attachment.child->GetDefinition().GetData().quads.empty() ||
            PhysicalObjectDefinition::GetTable().Find(attachment.name) == nullptr) {
            continue;
        }
        fpVector2 point;
        fpVector2 share;
        if (withImpulse && attachment.bone < impulses.point.size()) {
            point = impulses.point[attachment.bone] - offset;
            // The object's hit force factor is left out, as DetachAttachment multiplies by it;
            // including it here would apply it twice.
            share = force * impulses.Share(attachment.bone);
        }
        dropped.push_back(attachment.name);
        pushes.emplace_back(point, share);
    }
    for (size_t i = 0; i < dropped.size(); ++i) {
        // Passing false withholds the upward kick, and with it the hat name that would be set on a
        // hat.
        if (PhysicalObject* loose = DetachAttachment(object, dropped[i], pushes[i].first, pushes[i].second, false)) {
            loose->m_replaceWhenStill = false;
            PartsJoinHurtFlash(m_world, flash, loose->m_id);
        }
    }
    return true;
}

// Returns the loose object, or null if none was made. The attachment is removed from both the
// object and the character in either case. The point must already have the tile map offset
// subtracted, like the spawn position.
PhysicalObject* RigidCharacterSimulator::DetachAttachment(GameObject& object, std::string_view name,
                                                          const fpVector2& point, const fpVector2& force,
                                                          bool applyUpKick)
{
    // A string_view need not end in a null character, so the copy supplies the c_str() used below.
    const std::string attachmentName(name);
    const auto found = m_characters.find(object.m_id);
    CharacterState* state = found != m_characters.end() ? &found->second : nullptr;
    RigidCharacterAttachment* attachment =
        state != nullptr && state->character ? state->character->FindAttachment(name) : nullptr;
    // With nothing to turn into an object, the name is still cleared from both sides so that they
    // agree.
    if (attachment == nullptr || !attachment->child || m_simulator == nullptr) {
        object.RemoveAttachment(attachmentName.c_str());
        if (state != nullptr && state->character) {
            state->character->RemoveAttachment(name);
        }
        return nullptr;
    }
    RigidCharacter& character = *state->character;
    // A bone index past the end uses the last bone: with 10 bones, index 12 becomes 9.
    const Matrix4x3& transform = character.bones[std::min<size_t>(attachment->bone, character.bones.size() - 1)];
    const fpVector2 offset = GetTileMapOffset(object);
    const fpVector2 position = PartsTranslation(transform) - offset;
    // The subkind check is also what makes the casts to Actor below valid.
    const bool isHat = object.GetSubkind() == GameObject::kSubkindActor && attachmentName == "Hat";
    PhysicalObject* loose = m_simulator->GetEntitySimulator().SpawnPhysicalObject(position, attachmentName, true);
    if (loose != nullptr) {
        const fpVector2 xAxis(transform.At(0, 0), transform.At(0, 1));
        const fpVector2 yAxis(transform.At(1, 0), transform.At(1, 1));
        // A negative cross product of the axes means the bone is mirrored, which a rotation alone
        // cannot express, so the sign goes into the x scale.
        const float sign = PartsCross(xAxis, yAxis) < 0.0f ? -1.0f : 1.0f;
        const float magnitude = xAxis.Length();
        constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
        // The character rules make a physical object's character from this name.
        const RigidCharacterDefinition& childDefinition = attachment->child->GetDefinition();
        loose->m_name1 =
            childDefinition.GetName().empty() ? InternString(childDefinition.GetPath()) : childDefinition.GetName();
        loose->m_scale = fpVector2(magnitude * sign, yAxis.Length());
        // Unmirrored, this is just the x axis angle a; mirrored, it becomes pi - a. For axes
        // (-1,0) and (0,1) the sign is -1 and a is pi, so the object gets angle 0 and a negative x
        // scale.
        loose->m_physics.SetAngle((std::atan2(xAxis.y, xAxis.x) - kHalfPi) * sign + kHalfPi);
        const int32_t partCount = static_cast<int32_t>(character.GetDefinition().GetData().quads.size());
        const int32_t ownLayer = attachment->slot == RigidCharacterAttachment::kAfterAllQuads
                                     ? partCount
                                     : static_cast<int32_t>(attachment->slot) - 1;
        // Keeps the object above the parts from SpawnBodyParts, whose offsets stay below
        // partCount. With 12 quads and a base of 100, slot 3 gives max(12, 2), so 112, while slot
        // 15 gives max(12, 14), so 114.
        loose->m_renderPriority = object.GetAppearance().m_renderPriority + std::max(partCount, ownLayer);

        // A hat shot off (kicked up) can be picked up again; one that falls with its
        // wearer cannot.
        if (applyUpKick && isHat) {
            // Reads m_hat, so it has to come before the hat is cleared further down.
            if (const HatDefinition* hat = HatDefinition::GetTable().Find(static_cast<Actor&>(object).m_hat)) {
                loose->m_name2 = hat->GetName();
            }
        }
        const PhysicalObjectDefinition& looseDefinition = loose->GetDefinition();
        PhysicsSimulator& physics = m_simulator->GetPhysicsSimulator();
        if (force != fpVector2()) {
            physics.ApplyForce(*loose, force * looseDefinition.m_hitForceFactor, point, true);
        }
        if (looseDefinition.m_hitForceUpConstant > 0.0f && applyUpKick) {
            physics.ApplyForce(*loose, fpVector2(0.0f, -looseDefinition.m_hitForceUpConstant), position, true);
        }
    }
    // Runs even when spawning failed, since the attachment is removed regardless and the actor
    // must not keep a hat that is gone.
    if (isHat) {
        static_cast<Actor&>(object).m_hat = mapped_const_string_ref();
    }
    // Removal comes last because the code above still reads the attachment, its child's definition
    // and its slot.
    object.RemoveAttachment(attachmentName.c_str());
    character.RemoveAttachment(name);
    return loose;
}

} // namespace zov
