/*
 * Cuts the surface lines into straight slots and fills them with randomly chosen decals.
 * DecorateHull takes priorities from high to low and walks one slot list for each: it filters the
 * definitions, lets MakeChoice try the rest, draws a winner from a WeightedBag and replaces the
 * used slot by the remainders on either side. Slots and placement counts carry over to lower
 * priorities, which thus get the gaps left behind. Random numbers are drawn along the way, so the
 * order of candidates and tests affects the result.
 */
#include "HullDecoration.h"

#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "Polygon.h"
#include "Random.h"
#include "Segment.h"
#include "TextureHandler.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zov {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// An edge needs more open space than one tile's width in front of it.
constexpr float kMinFreeSpace = 120.0f;
constexpr float kMinRemainder = 60.0f;
constexpr float kRayLength = 1000000.0f;

float DotProduct(const fpVector2& a, const fpVector2& b) { return a.x * b.x + a.y * b.y; }

// The facing angle of each direction bit, y downward.
struct DirectionAngle
{
    uint32_t bit;
    float angle;
};
constexpr DirectionAngle kDirectionAngles[] = {
    {HullDirection_W, std::numbers::pi_v<float>},
    {HullDirection_N, 3.0f * std::numbers::pi_v<float> / 2.0f},
    {HullDirection_E, 0.0f},
    {HullDirection_S, std::numbers::pi_v<float> / 2.0f},
    {HullDirection_NW, 5.0f * std::numbers::pi_v<float> / 4.0f},
    {HullDirection_NE, 7.0f * std::numbers::pi_v<float> / 4.0f},
    {HullDirection_SE, std::numbers::pi_v<float> / 4.0f},
    {HullDirection_SW, 3.0f * std::numbers::pi_v<float> / 4.0f},
};

// Rounds the angle to the nearest multiple of pi/4 and looks up its bit. A facing just below 2 pi
// rounds up to 2 pi, which has no table entry, hence the extra test for E. The result is 0 when
// nothing matches.
uint32_t SnapDirection(const fpVector2& facing)
{
    float a = std::fmod(std::atan2(facing.y, facing.x), kTwoPi);
    if (a < 0.0f) {
        a += kTwoPi;
    }
    const float r = std::fmod(a, std::numbers::pi_v<float> / 4.0f);
    const float snapped = r < std::numbers::pi_v<float> / 8.0f ? a - r : a - r + std::numbers::pi_v<float> / 4.0f;
    for (const DirectionAngle& entry : kDirectionAngles) {
        if (std::fabs(snapped - entry.angle) < 1e-5f ||
            (entry.bit == HullDirection_E && std::fabs(snapped - kTwoPi) < 1e-5f)) {
            return entry.bit;
        }
    }
    return 0;
}

// Distance from start along dir to the line's nearest crossing; the largest float when none.
float CastDistance(const Polygon& line, const fpVector2& start, const fpVector2& dir)
{
    fpVector2 hit, normal;
    if (line.RaycastNearest(Segment(start, start + kRayLength * dir), hit, normal)) {
        return (start - hit).Length();
    }
    return std::numeric_limits<float>::max();
}

// An axis on which p lies within the rectangle's span adds nothing, so a point inside is at
// distance 0. For a span from 10 to 30, x = 35 gives 5 and x = 4 gives 6.
float DistanceToRect(const fpVector2& p, const fpRect& r)
{
    const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
    const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
    return std::sqrt(dx * dx + dy * dy);
}

// The environment of the room nearest to p among those with their own; without such a
// room the first room's, and without rooms none.
std::string NearestEnvironment(const TileMap& map, const fpVector2& p)
{
    const RoomInfo* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const RoomInfo& room : map.m_rooms) {
        if (room.m_environmentName == "default") {
            continue;
        }
        const fpVector2 corner = TileCorner(iVector2(room.m_rect.x, room.m_rect.y));
        const fpRect rect(corner.x, corner.y, kTileWidth * static_cast<float>(room.m_rect.w),
                          kTileHeight * static_cast<float>(room.m_rect.h));
        const float distance = DistanceToRect(p, rect);
        if (distance < best) {
            best = distance;
            nearest = &room;
        }
    }
    if (nearest == nullptr && !map.m_rooms.empty()) {
        nearest = &map.m_rooms.front();
    }
    return nearest != nullptr ? nearest->m_environmentName : std::string();
}

struct DecalTransform
{
    fpVector2 position;
    float angle;
    float scale;

    // Rotates, scales, then moves. With the angle of a slot's facing, local x points away from the
    // hull and local y along the edge: for a facing of (0, -1), scale 1 and position zero, (1, 0)
    // maps to (0, -1) and (0, 1) to (1, 0).
    fpVector2 Map(const fpVector2& v) const
    {
        const float c = std::cos(angle), s = std::sin(angle);
        return position + scale * fpVector2(v.x * c - v.y * s, v.x * s + v.y * c);
    }
};

fpRect TransformRectBounds(const fpRect& local, const DecalTransform& transform)
{
    const fpVector2 corners[4] = {transform.Map({local.x, local.y}), transform.Map({local.x + local.w, local.y}),
                                  transform.Map({local.x, local.y + local.h}),
                                  transform.Map({local.x + local.w, local.y + local.h})};
    fpVector2 lo = corners[0], hi = corners[0];
    for (const fpVector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Contains(const std::vector<const HullDecalDefinition*>& list, const HullDecalDefinition* definition)
{
    return std::find(list.begin(), list.end(), definition) != list.end();
}

// Slot lists keep their storage from one ship to the next.
std::vector<HullDecalSlot>& SlotScratch()
{
    static std::vector<HullDecalSlot> slots;
    return slots;
}

void CutSlots(const TileMap& map, const std::vector<Polygon>& surfaceLines, std::vector<HullDecalSlot>& slots)
{
    slots.clear();
    for (const Polygon& line : surfaceLines) {
        const std::vector<fpVector2>& points = line.GetPoints();
        const std::vector<fpVector2>& normals = line.GetNormals();
        for (size_t i = 1; i < points.size() && i - 1 < normals.size(); ++i) {
            const fpVector2 a = points[i - 1], b = points[i], normal = normals[i - 1];
            const fpVector2 u = fpVector2::Normalized(b - a);
            // The probe points sit 0.01 outside the edge and 0.01 in from its ends, so that the
            // rays do not hit the edge itself or a neighbour at the shared vertex.
            const fpVector2 a1 = a - 0.01f * normal + 0.01f * u;
            const fpVector2 b1 = b - 0.01f * normal - 0.01f * u;
            // The smaller distance from the two ends counts, measured against the slot's own line
            // and not other outlines. Parallel stretches of one line facing each other 200 apart
            // pass; at 100 neither becomes a slot. The negated test below also drops a NaN.
            const float free = std::min(CastDistance(line, a1, -normal), CastDistance(line, b1, -normal));
            if (!(free > kMinFreeSpace)) {
                continue;
            }
            HullDecalSlot slot;
            slot.start = a;
            slot.end = b;
            slot.facing = -normal;
            slot.direction = SnapDirection(-normal);
            slot.environment = NearestEnvironment(map, (a + b) / 2.0f);
            slot.freeDistance = free;
            slots.push_back(std::move(slot));
        }
    }
}

// Where in its range a decal goes, from 0 at the start to 1 at the end. A hug mask without a
// cardinal bit uses one random draw, while a cardinal bit picks an end and draws nothing; with
// several set, the first match in the order N, S, W, E decides.
float HugFactor(uint32_t hug, const fpVector2& along, Random& random)
{
    constexpr uint32_t kCardinal = HullDirection_W | HullDirection_N | HullDirection_E | HullDirection_S;
    if ((hug & kCardinal) == 0) {
        return random.NextFloatMax(1.0f);
    }
    if ((hug & HullDirection_N) != 0) {
        return along.y > 0.0f ? 1.0f : 0.0f;
    }
    if ((hug & HullDirection_S) != 0) {
        return along.y > 0.0f ? 0.0f : 1.0f;
    }
    if ((hug & HullDirection_W) != 0) {
        return along.x > 0.0f ? 0.0f : 1.0f;
    }
    return along.x > 0.0f ? 1.0f : 0.0f;
}

// The decal d would be on the slot, or false when it does not fit. Draws as it goes.
bool MakeChoice(const HullDecalDefinition& d, const HullDecalSlot& slot, const Texture& texture,
                const HullGeometry& geometry, int32_t placed, Random& random, HullDecalChoice& choice)
{
    const float tw = texture.rect.w, th = texture.rect.h;
    const fpVector2 span = slot.end - slot.start;
    const float length = span.Length();
    const float cw = d.m_collisionBoundsMax.x - d.m_collisionBoundsMin.x;
    const float ch = d.m_collisionBoundsMax.y - d.m_collisionBoundsMin.y;
    // A decal stands with its texture height along the edge and its width pointing outward, so
    // collision x fractions pair with th and y fractions with tw. These are its sizes at scale 1.
    const float along = th * cw, out = tw * ch;
    // Empty decals never fit: their scale would be undefined.
    if (!(along > 0.0f) || !(out > 0.0f)) {
        return false;
    }
    // Tested before the first draw, so a decal that cannot fit even at its smallest uses no random
    // numbers.
    if (!(along * d.m_scaleMin <= length) || !(out * d.m_scaleMin <= slot.freeDistance)) {
        return false;
    }
    const float s = d.m_fillEdge ? d.m_scaleMax : random.NextFloatRange(d.m_scaleMin, d.m_scaleMax);
    // The largest scale up to s that fits both the edge and the open space. With along 100, out
    // 50, length 150, free distance 60 and s = 2 the limits are 1.5 and 1.2, so k = 1.2.
    const float k = std::min(std::min(length, s * along) / along, std::min(slot.freeDistance, s * out) / out);
    if (along * d.m_scaleMin > along * k || out * d.m_scaleMin > out * k || !std::isfinite(k) ||
        !(k > 0.0f)) {
        return false;
    }
    const float rotation = random.NextFloatRange(d.m_rotationMin, d.m_rotationMax);
    float angle = std::fmod(rotation * kTwoPi / 360.0f + std::atan2(slot.facing.y, slot.facing.x), kTwoPi);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    const fpVector2 u = length > 0.0f ? span / length : fpVector2::Zero();
    const float hk = th * k;
    // The stretch on which the origin may lie so that the unrotated collision box stays within the
    // slot. With hk = 200, origin x 0.5 and box x from 0.1 to 0.9, it starts 80 past the slot's
    // start and ends 80 before its end.
    const fpVector2 rangeStart = slot.start + u * (hk * (d.m_origin.x - d.m_collisionBoundsMin.x));
    const fpVector2 rangeEnd = slot.end - u * (hk * (d.m_collisionBoundsMax.x - d.m_origin.x));
    const float t = HugFactor(d.m_hugDirection, u, random);
    const fpVector2 position = rangeStart + t * (rangeEnd - rangeStart);

    PlacedHullDecal& decal = choice.decal;
    decal.definition = &d;
    decal.texture = texture;
    decal.position = position;
    decal.angle = angle;
    decal.scale = {k, k};
    decal.color = d.m_color;
    decal.pivot = {d.m_origin.y * tw, d.m_origin.x * th};
    const DecalTransform transform{position, angle, k};
    decal.drawBounds = TransformRectBounds({-decal.pivot.x, -decal.pivot.y, tw, th}, transform);
    decal.collisionBounds = TransformRectBounds(
        {tw * (d.m_collisionBoundsMin.y - d.m_origin.y), th * (d.m_collisionBoundsMin.x - d.m_origin.x), tw * ch,
         th * cw},
        transform);
    // Decals that ignore collision skip this test and are in turn skipped by OverlapsPlacedDecals.
    // The draws above are used up even when the decal is turned down here.
    if (!d.m_ignoreCollision && (OverlapsPlacedDecals(geometry.backDecals, decal.collisionBounds) ||
                                 OverlapsPlacedDecals(geometry.frontDecals, decal.collisionBounds))) {
        return false;
    }
    choice.alongLength = hk;
    choice.rangeStart = rangeStart;
    choice.rangeEnd = rangeEnd;
    // Earlier uses lower the weight: a decal not yet placed weighs 1 and one placed three times
    // 0.25, so between these two the odds are 4 to 1.
    choice.weight = 1.0f / static_cast<float>(placed + 1);
    return true;
}

} // namespace

// Entries before next have been drawn, and remaining is the weight of those from next on. Fill
// starts with the whole bag undrawn.
void WeightedBag::Fill(std::vector<HullDecalChoice> choices)
{
    entries = std::move(choices);
    next = 0;
    total = 0.0f;
    for (const HullDecalChoice& entry : entries) {
        total += entry.weight;
    }
    remaining = total;
}

// Needs a filled bag, which DecorateHull ensures by checking for empty choices first.
HullDecalChoice WeightedBag::Draw(Random& random)
{
    if (next >= entries.size()) {
        next = 0;
        remaining = total;
    }
    // The running sum picks the first entry that reaches b. With weights 1, 0.5 and 0.25 and b =
    // 1.2, the sums 1 and 1.5 pick the second, which is then swapped to the front, out of the next
    // draw's reach.
    const float b = random.NextFloatRange(0.0f, remaining);
    size_t chosen = 0;
    float sum = 0.0f;
    for (size_t i = next; i < entries.size(); ++i) {
        sum += entries[i].weight;
        if (sum >= b) {
            chosen = i;
            break;
        }
    }
    HullDecalChoice result = entries[chosen];
    remaining -= result.weight;
    if (chosen != next) {
        std::swap(entries[chosen], entries[next]);
    }
    ++next;
    return result;
}

// The index is kept between calls and rebuilt when the table's list of addresses differs from the
// one it was built from. A later call may thus change the object behind an earlier reference, and
// an edit that keeps the addresses does not trigger a rebuild.
const HullDecalIndex& GetHullDecalIndex()
{
    static HullDecalIndex index;
    const DefinitionTable<HullDecalDefinition>& table = HullDecalDefinition::GetTable();
    std::vector<const HullDecalDefinition*> current;
    current.reserve(table.GetCount());
    for (size_t i = 0; i < table.GetCount(); ++i) {
        current.push_back(&table.GetAt(i));
    }
    if (!index.priorities.empty() && current == index.source) {
        return index;
    }
    index = HullDecalIndex();
    index.source = current;
    for (const HullDecalDefinition* definition : current) {
        index.byPriority[definition->m_priority].push_back(definition);
        // A definition is listed under each direction bit it allows, so DecorateHull can look up
        // candidates by the slot's single bit.
        for (uint32_t b = 0; b < 8; ++b) {
            if ((definition->m_allowedDirections & (1u << b)) != 0) {
                index.byDirection[1u << b].push_back(definition);
            }
        }
    }
    for (const auto& [priority, list] : index.byPriority) {
        index.priorities.push_back(priority);
    }
    std::sort(index.priorities.begin(), index.priorities.end(), std::greater<>());
    return index;
}

void SplitHullDecalSlot(std::vector<HullDecalSlot>& slots, const HullDecalSlot& parent, const fpVector2& from,
                        const fpVector2& to)
{
    const fpVector2 piece = to - from;
    if (!(piece.Length() > kMinRemainder)) {
        return;
    }
    // A decal reaching past the slot's end makes the remainder run backwards, with a dot product
    // of -1 instead of 1; such a piece is dropped.
    if (std::fabs(DotProduct(fpVector2::Normalized(piece), fpVector2::Normalized(parent.end - parent.start)) - 1.0f) >= 1e-5f) {
        return;
    }
    // Facing, direction, environment and free distance are taken over from the parent, not
    // measured again.
    HullDecalSlot slot = parent;
    slot.start = from;
    slot.end = to;
    slot.generation = parent.generation + 1;
    slots.push_back(std::move(slot));
}

bool OverlapsPlacedDecals(const std::vector<PlacedHullDecal>& decals, const fpRect& rect)
{
    for (const PlacedHullDecal& decal : decals) {
        if (decal.definition != nullptr && decal.definition->m_ignoreCollision) {
            continue;
        }
        if (fpRect::Overlaps(decal.collisionBounds, rect)) {
            return true;
        }
    }
    return false;
}

void DecorateHull(const TileMap& map, const std::vector<Polygon>& surfaceLines, HullGeometry& geometry,
                  TextureHandler& textures, const HullDecalIndex& index, const std::vector<fpVector2>& uvGrid,
                  Random& random)
{
    if (map.m_hull == nullptr || !map.HasCurrentLayer()) {
        return;
    }
    std::vector<HullDecalSlot>& slots = SlotScratch();
    CutSlots(map, surfaceLines, slots);

    const TileMapLayer& layer = map.GetCurrentLayer();
    // The ship's exit, the tile of its first generated "exit" (the map's origin tile; a map
    // never built as a ship has none and counts (0, 0)): decals stay off the side it
    // opens to, near it.
    const iVector2 exit = map.m_originTile == iVector2(-1, -1) ? iVector2(0, 0) : map.m_originTile;
    // The exit's side is that of the map half it lies in: with a width of 20, x = 15 gives 1 and x
    // = 10 still gives -1.
    const float side = 2 * exit.x > layer.m_width ? 1.0f : -1.0f;
    const fpVector2 exitCentre = TileCentre(exit);
    const float exitX = exitCentre.x + kTileWidth / 2.0f * side;
    const float exitY = exitCentre.y - 2.0f * kTileHeight;

    std::unordered_map<const HullDecalDefinition*, int32_t> placed;
    std::vector<const HullDecalDefinition*> definitions;
    std::vector<HullDecalChoice> choices;
    static const std::vector<const HullDecalDefinition*> kNone;
    for (int32_t priority : index.priorities) {
        definitions.clear();
        for (const HullDecalDefinition* d : index.byPriority.at(priority)) {
            if (Contains(map.m_hull->m_decals, d)) {
                definitions.push_back(d);
            }
        }
        if (definitions.empty()) {
            continue;
        }
        size_t w = 0;
        while (w < slots.size()) {
            // A copy, because the splits below append to slots and may move its storage.
            const HullDecalSlot slot = slots[w];
            const fpVector2 mid = (slot.start + slot.end) / 2.0f;
            // Truncated toward zero, not floored: a point left of or above the map reads row or column 0's side.
            const int32_t tx = static_cast<int32_t>(mid.x / kTileWidth), ty = static_cast<int32_t>(mid.y / kTileHeight);
            fpVector2 uv{tx < 0 ? 0.0f : 1.0f, ty < 0 ? 0.0f : 1.0f};
            if (tx >= 0 && ty >= 0 && tx < layer.m_width && ty < layer.m_height) {
                const size_t cell = static_cast<size_t>(ty) * static_cast<size_t>(layer.m_width) + static_cast<size_t>(tx);
                if (cell < uvGrid.size()) {
                    uv = uvGrid[cell];
                }
            }
            if (std::fabs(slot.facing.y) < 0.01f && std::fabs(slot.facing.x - side) < 0.01f &&
                std::fabs(mid.x - exitX) <= kTileWidth && std::fabs(mid.y - exitY) <= 720.0f) {
                ++w;
                continue;
            }
            const auto allowedEntry = index.byDirection.find(slot.direction);
            const std::vector<const HullDecalDefinition*>& allowed =
                allowedEntry != index.byDirection.end() ? allowedEntry->second : kNone;
            choices.clear();
            for (const HullDecalDefinition* d : definitions) {
                if (!Contains(allowed, d)) {
                    continue;
                }
                if (!(d->m_horizontalRangeMin <= uv.x && uv.x <= d->m_horizontalRangeMax &&
                      d->m_verticalRangeMin <= uv.y && uv.y <= d->m_verticalRangeMax)) {
                    continue;
                }
                if (!d->m_environment.empty() && slot.environment != d->m_environment.c_str()) {
                    continue;
                }
                const int32_t count = placed[d];
                if (d->m_maxAllowed > 0 && count >= d->m_maxAllowed) {
                    continue;
                }
                // Each split raises the generation by one, so pieces of a slot that was cut
                // repeatedly take no more hugging decals.
                if (d->m_hugDirection != 0 && slot.generation > 1) {
                    continue;
                }
                const Texture texture = textures.GetTexture(const_string_range(std::string_view(d->m_texture.c_str())));
                if (texture.texture == nullptr) {
                    continue;
                }
                HullDecalChoice choice;
                if (MakeChoice(*d, slot, texture, geometry, count, random, choice)) {
                    choices.push_back(std::move(choice));
                }
            }
            if (choices.empty()) {
                // Nothing fits at this priority, so the slot stays whole for the lower ones.
                ++w;
                continue;
            }
            WeightedBag bag;
            bag.Fill(std::move(choices));
            choices = {};
            const HullDecalChoice chosen = bag.Draw(random);
            const HullDecalDefinition& d = *chosen.decal.definition;
            (d.m_sortBack ? geometry.backDecals : geometry.frontDecals).push_back(chosen.decal);
            ++placed[&d];
            const float length = (slot.end - slot.start).Length();
            const fpVector2 u = length > 0.0f ? (slot.end - slot.start) / length : fpVector2::Zero();
            // The two ends of the decal's collision box along the edge. With alongLength 200,
            // origin x 0.5, box x from 0.1 to 0.9 and a position 150 along a slot of 300, they lie
            // at 70 and 230; the 70 units left on either side exceed kMinRemainder, so both become
            // slots.
            const fpVector2 c0 = chosen.decal.position + u * (chosen.alongLength * (d.m_collisionBoundsMin.x - d.m_origin.x));
            const fpVector2 c1 = chosen.decal.position + u * (chosen.alongLength * (d.m_collisionBoundsMax.x - d.m_origin.x));
            SplitHullDecalSlot(slots, slot, slot.start, c0);
            SplitHullDecalSlot(slots, slot, c1, slot.end);
            // w is not advanced: the erase brings the next slot to this index, and the appended
            // remainders are reached later in the same pass, so one priority can place several
            // decals on an edge. Appending before erasing leaves index w valid.
            slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(w));
        }
    }
}

} // namespace zov
