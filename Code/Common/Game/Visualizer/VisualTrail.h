#pragma once

#include "Texture.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class Projectile;
class Random;
class TrailDefinition;

// One point of a trail ribbon; it drifts, widens and scrolls on its own.
struct TrailPoint
{
    fpVector2 m_position; // draw space: physics position plus the tile map's offset
    fpVector2 m_velocity; // world units per second
    float m_age = 0.0f;   // seconds
    float m_width = 0.0f; // half the ribbon's thickness here
    float m_widthRate = 0.0f;
    float m_u = 0.0f; // in units of the texture's physical width
    float m_uRate = 0.0f;
};

// The points a flying projectile drops along its path, oldest first. Held both by the
// projectile's visual and by the Visualizer's trail list; the list lets go once the
// trail has no points and no projectile feeds it any more. A listed trail always has
// its definition and a loaded texture. Main thread only.
class VisualTrail
{
public:
    // The most points one extension adds between two path samples, and the most it adds
    // catching up with the projectile: a far jump in one step spreads them wider instead.
    static constexpr int32_t kMaxPointsPerStep = 256;

    // Appends a point at position and advances it by age, as if it had been dropped
    // age seconds ago. speed: the projectile's speed there, for a speed-driven u rate.
    // The drift, widening and (unless u follows the distance from the previous point)
    // u come from random, in that order.
    void AddPoint(const fpVector2& position, float speed, float age, Random& random);

    // Turns the path records that the flight time has reached into points (sample
    // positions moved by drawOffset into draw space), then drops points up to position,
    // the projectile's draw position, until the last is less than a spacing behind it.
    void Extend(const Projectile& projectile, const fpVector2& position, const fpVector2& drawOffset, Random& random);

    // Ages and moves every point by dt, then drops every point up to the newest one that
    // expired (older than the LifeTime) or scrolled past the texture's end (U Clamp).
    void Advance(float dt);

    // Texture coordinate units per world unit along the trail: 1 / the physical
    // texture's width; 0 without a loaded texture.
    float GetTexel() const;

    Texture m_texture;
    const TrailDefinition* m_definition = nullptr;
    // 1 + the index of the definition's environment, 0 for none.
    uint8_t m_environment = 0;
    // The next of the projectile's path records to turn into points.
    size_t m_pathCursor = 0;
    std::vector<TrailPoint> m_points;
};

// A new trail with no texture, no definition and no points, in one shared allocation.
std::shared_ptr<VisualTrail> MakeVisualTrail();
// The trail definition of that name, or null.
const TrailDefinition* FindTrailDefinition(mapped_const_string_ref name);

} // namespace zov
