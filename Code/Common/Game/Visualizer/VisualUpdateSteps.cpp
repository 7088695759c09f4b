/*
 * Computes the per-step values behind health bars, cull boxes, ropes, the actor marker, the aim
 * icon, shield beams and the letterbox from plain inputs. The running state belongs to the caller:
 * timers, levels and links come in by reference and change in place, so each step must get back
 * what the last one left. The world is reached only through the centre lookup given to the beam
 * merge.
 */
#include "VisualUpdateSteps.h"

#include "Matrix4x3.h"
#include "RectGeometry.h"
#include "Segment.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// A full bar drains in 2 s; a changed one stays up 1.5 s, a held one at least 0.5 s.
constexpr float kHealthBarRate = 0.5f;
constexpr float kHealthBarShowTime = 1.5f;
constexpr float kHealthBarHoldTime = 0.5f;

// The bar and its number hang this far below the collision box, plus a text line.
constexpr float kHealthBarStrip = 40.0f;

constexpr float kActorMarkerInset = 60.0f;
constexpr float kQuarterTurn = 1.5707964f;

constexpr float kAimIconWrap = 2.0f;
constexpr float kAimIconPulseDecay = 3.0f;
constexpr float kAimIconFadeRate = 900.0f;

uint32_t AimIconColour(uint32_t level)
{
    // The multiplication copies the level into all four bytes: 0x80 becomes 0x80808080. A level
    // above 255 would carry into the next byte, so the caller clamps first.
    return level * 0x01010101u;
}

} // namespace

void StepHealthBar(float& shownHealth, float& barTimer, int32_t hitPoints, int32_t maxHitPoints, bool visible,
                   bool hold, float dt)
{
    const float target = float(hitPoints);
    // Without a maximum the ease would never move and the timer would stay up.
    if (!visible || maxHitPoints <= 0) {
        shownHealth = target;
        barTimer = 0.0f;
        return;
    }
    // Counts down before the comparison, so a changing value overwrites the result with the full
    // show time and only a settled one lets it run out. The last step may leave it slightly below
    // zero.
    if (barTimer > 0.0f) {
        barTimer -= dt;
    }
    if (shownHealth == target) {
        // Raises a short timer and never cuts a longer one: 0.2 becomes 0.5, 1.1 stays.
        if (barTimer < kHealthBarHoldTime && hold) {
            barTimer = kHealthBarHoldTime;
        }
        return;
    }
    // With a maximum of 100 and a step of 0.1 s the change is 5. A shown 52 heading for 50 would
    // reach 47, but the clamp stops it at exactly 50, which lets the equality test above succeed
    // next time.
    const float change = kHealthBarRate * float(maxHitPoints) * dt;
    shownHealth =
        shownHealth > target ? std::max(target, shownHealth - change) : std::min(target, shownHealth + change);
    barTimer = kHealthBarShowTime;
}

fpRect GetGameObjectCullBox(const fpRect& characterBounds, const fpRect& collisionBox, float lineHeight)
{
    const fpRect& base = characterBounds;
    const fpRect& cb = collisionBox;
    const float minX = std::min(base.x, cb.x);
    // Y grows downwards, and the strip starts at the collision box's bottom edge. Bounds from -100
    // to 5, a box bottom at 0 and a line of 20 give a bottom of 60 and a height of 160.
    const float minY = std::min(base.y, cb.y + cb.h);
    const float maxX = std::max(base.x + base.w, cb.x + cb.w);
    const float maxY = std::max(base.y + base.h, cb.y + cb.h + lineHeight + kHealthBarStrip);
    return fpRect{minX, minY, maxX - minX, maxY - minY};
}

Matrix4 GetPhysicalObjectTransform(const Matrix4x3& local, float angle, const fpVector2& drawPosition)
{
    // The identity supplies the fourth column, which the 4x3 source lacks.
    Matrix4 l = Matrix4::Identity();
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            l.At(row, col) = local.At(row, col);
        }
    }
    // Resting bodies skip the trigonometry.
    const float c = angle == 0.0f ? 1.0f : std::cos(angle);
    const float s = angle == 0.0f ? 0.0f : std::sin(angle);
    Matrix4 w = Matrix4::Identity();
    w.At(0, 0) = c;
    // With row vectors the x axis maps to (c, s), so a quarter turn takes (1, 0) to (0, 1). The
    // translation sits in the last row for the same reason.
    w.At(0, 1) = s;
    w.At(1, 0) = -s;
    w.At(1, 1) = c;
    w.At(3, 0) = drawPosition.x;
    w.At(3, 1) = drawPosition.y;
    Matrix4 out;
    Matrix4::Multiply(out, l, w);
    return out;
}

RopeQuad GetRopeQuad(const fpVector2& start, const fpVector2& end, float regionWidth, float regionHeight,
                     float textureWidth)
{
    const fpVector2 along{end.x - start.x, end.y - start.y};
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // A rope of no length gets a zero direction instead of a division by zero, and its quad
    // collapses to a point.
    const fpVector2 d = length > 0.0f ? fpVector2{along.x / length, along.y / length} : fpVector2{0.0f, 0.0f};
    const float h = regionWidth * 0.5f;
    const fpVector2 n{-d.y * h, d.x * h};
    const float u = regionWidth * (1.0f / textureWidth);
    // V starts at 1 and runs downwards: a length of 96 over a region height of 32 gives -2, three
    // repeats. Values below 0 need a texture that wraps vertically.
    const float v = 1.0f - length / regionHeight;
    RopeQuad quad;
    quad.positions[0] = {start.x + n.x, start.y + n.y};
    quad.positions[1] = {end.x + n.x, end.y + n.y};
    quad.positions[2] = {start.x - n.x, start.y - n.y};
    quad.positions[3] = {end.x - n.x, end.y - n.y};
    quad.uvs[0] = {0.0f, 1.0f};
    quad.uvs[1] = {0.0f, v};
    quad.uvs[2] = {u, 1.0f};
    quad.uvs[3] = {u, v};
    return quad;
}

fpRect GetActorMarkerInset(const fpRect& view, float safeAreaScale)
{
    // The scale covers both sides together, hence the half. A view 1000 wide at 0.1 has margins of
    // 60 + 50 = 110 and keeps 780.
    const float mx = kActorMarkerInset + safeAreaScale * view.w * 0.5f;
    const float my = kActorMarkerInset + safeAreaScale * view.h * 0.5f;
    return fpRect{view.x + mx, view.y + my, view.w - 2.0f * mx, view.h - 2.0f * my};
}

ActorMarkerPlacement PlaceActorMarker(const fpRect& view, float safeAreaScale, const fpVector2& actorCentre,
                                      const fpVector2& actorDrawPosition)
{
    const fpRect inset = GetActorMarkerInset(view, safeAreaScale);
    const fpVector2 middle{inset.x + inset.w * 0.5f, inset.y + inset.h * 0.5f};
    ActorMarkerPlacement placement;
    fpVector2 crossing;
    // The middle lies inside the inset, so a segment from an actor outside has to cross the
    // border.
    if (IntersectRectSegment(inset, Segment(actorCentre, middle), crossing)) {
        placement.position = crossing;
        // An actor straight above the middle has an angle of minus a quarter turn, which the
        // offset brings to 0; one to the right gets a quarter turn.
        placement.rotation = std::atan2(actorCentre.y - middle.y, actorCentre.x - middle.x) + kQuarterTurn;
    } else {
        placement.position = actorDrawPosition;
        placement.rotation = 0.0f;
    }
    return placement;
}

float GetActorMarkerAlpha(bool playerFaction, int32_t actionState, int32_t actionsLeft)
{
    constexpr int32_t kPerforming = 2;
    return playerFaction && actionState != kPerforming && actionsLeft != 0 ? 1.0f : 0.0f;
}

void AdvanceAimIconTimer(float& timer, float dt)
{
    timer += dt;
    if (timer > kAimIconWrap) {
        // Subtracting keeps the overshoot: 2.02 becomes 0.02, where a reset to 0 would lose it.
        // One subtraction is enough for steps shorter than the wrap.
        timer -= kAimIconWrap;
    }
}

void StepAimIcon(float& pulse, uint32_t& colour, const AimIconFlags& flags, float dt)
{
    const bool blocked = flags.evaluated && !flags.clear;
    if (blocked) {
        pulse = 1.0f;
    } else if (pulse > 0.0f) {
        pulse = std::max(0.0f, pulse - kAimIconPulseDecay * dt);
    }

    const uint32_t level = GetAimIconLevel(colour);
    if (!flags.aiming || flags.firing) {
        if (level != 0) {
            colour = 0;
        }
        return;
    }
    const uint32_t target = flags.clear ? 0u : 255u;
    if (level == target) {
        return;
    }
    const float step = kAimIconFadeRate * dt;
    const float moved = flags.clear ? float(level) - step : float(level) + step;
    // The clamp makes both ends exact: at 0.02 s the step is 18, so 250 becomes 255 and 10 becomes
    // 0. It must precede the unsigned cast, as the fade down can go below zero.
    const uint32_t next = uint32_t(std::clamp(int32_t(moved), 0, 255));
    if (next != level) {
        colour = AimIconColour(next);
    }
}

// Both lists must ascend in the same order. Links (1,2), (3,4) against pairs (1,2), (2,5) age the
// first, insert (2,5) before (3,4), and fade (3,4).
void MergeShieldBeamLinks(std::vector<ShieldBeamLink>& links, const std::vector<ShieldPair>& pairs, float dt,
                          const EntityCentreLookup& findCentre)
{
    const auto refresh = [&](ShieldBeamLink& link) {
        findCentre(uint32_t(link.sourceId), link.sourceCentre);
        findCentre(uint32_t(link.targetId), link.targetCentre);
    };
    size_t i = 0;
    size_t j = 0;
    while (i < links.size() || j < pairs.size()) {
        const bool haveLink = i < links.size();
        const bool havePair = j < pairs.size();
        const ShieldPair linkKey =
            haveLink ? ShieldPair{uint32_t(links[i].sourceId), uint32_t(links[i].targetId)} : ShieldPair{};
        if (haveLink && havePair && linkKey == pairs[j]) {
            ShieldBeamLink& link = links[i];
            link.age += dt;
            // A pair back within the fade shows its beam in full again.
            link.fade = 0.0f;
            refresh(link);
            ++i;
            ++j;
        } else if (havePair && (!haveLink || pairs[j] < linkKey)) {
            ShieldBeamLink link;
            link.sourceId = int32_t(pairs[j].first);
            link.targetId = int32_t(pairs[j].second);
            // Refreshes the stored copy through the returned iterator. Stepping past it keeps the
            // new link from ageing in the step that made it.
            refresh(*links.insert(links.begin() + std::ptrdiff_t(i), link));
            ++i;
            ++j;
        } else {
            // A fading link is not refreshed, so its beam stays where its ends last were.
            ShieldBeamLink& link = links[i];
            link.age += dt;
            link.fade += dt;
            if (link.fade > kShieldBeamFadeTime) {
                // The next link slides into this index, so i must not advance.
                links.erase(links.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    }
}

int32_t GetLetterboxMode(int32_t blockingLevel, int32_t encounterState)
{
    if (blockingLevel < 2) {
        return 0;
    }
    // Encounter states 1 and 2: pending and active.
    return encounterState == 1 || encounterState == 2 ? 2 : 1;
}

} // namespace zov
