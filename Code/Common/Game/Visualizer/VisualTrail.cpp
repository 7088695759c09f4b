#include "VisualTrail.h"

#include "PhysicalTexture.h"
#include "Projectile.h"
#include "Random.h"
#include "TrailDefinition.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// Samples closer than this to the trail's last point add nothing (world units).
constexpr float kMinSampleDistance = 4.0f;
// A sample farther than this many spacings is reached through evenly spaced points.
constexpr float kInterpolateSpacings = 1.75f;
// Below this speed a point's age is not derived from its distance.
constexpr float kMinAgingSpeed = 0.1f;

float AgeOver(float distance, float speed)
{
    return speed > kMinAgingSpeed ? distance / speed : 0.0f;
}

} // namespace

void VisualTrail::AddPoint(const fpVector2& position, float speed, float age, Random& random)
{
    const TrailDefinition& def = *m_definition;
    const float texel = GetTexel();
    TrailPoint point;
    point.m_position = position;
    point.m_velocity.x = random.NextFloatRange(def.m_velocityMin.x, def.m_velocityMax.x);
    point.m_velocity.y = random.NextFloatRange(def.m_velocityMin.y, def.m_velocityMax.y);
    point.m_age = age;
    point.m_width = def.m_width;
    point.m_widthRate = random.NextFloatRange(def.m_widthDeltaMin, def.m_widthDeltaMax);
    if (def.m_uFromDistance && !m_points.empty()) {
        // The texture runs on from the previous point, so it does not jump along the ribbon.
        const TrailPoint& previous = m_points.back();
        point.m_u = previous.m_u + (position - previous.m_position).Length() * def.m_uScale * texel;
    } else {
        point.m_u = random.NextFloatRange(def.m_uMin, def.m_uMax) * texel;
    }
    point.m_uRate = (def.m_uDeltaFromSpeed ? speed * def.m_uScale : def.m_uDelta) * texel;
    point.m_width += point.m_widthRate * age;
    point.m_position += point.m_velocity * age;
    point.m_u += point.m_uRate * age;
    m_points.push_back(point);
}

void VisualTrail::Advance(float dt)
{
    const TrailDefinition& def = *m_definition;
    const float uEnd = m_texture.rect.w * GetTexel();
    size_t cut = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        TrailPoint& point = m_points[i];
        point.m_age += dt;
        point.m_position += point.m_velocity * dt;
        point.m_width += point.m_widthRate * dt;
        point.m_u += point.m_uRate * dt;
        // The next point is not advanced yet: its u is the one from before this step.
        const bool clamped = def.m_uClamp && i + 1 < m_points.size() && m_points[i + 1].m_u > uEnd;
        if (point.m_age > def.m_lifeTime || clamped) {
            cut = i + 1;
        }
    }
    // A ribbon cannot have holes: everything older than an expired point goes with it.
    m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(cut));
}

float VisualTrail::GetTexel() const
{
    if (!m_texture.texture) {
        return 0.0f;
    }
    const float width = m_texture.texture->GetSize().x;
    return width > 0.0f ? 1.0f / width : 0.0f;
}

void VisualTrail::Extend(const Projectile& projectile, const fpVector2& position, const fpVector2& drawOffset,
                         Random& random)
{
    const float spacing = m_definition->m_segmentSpacing;
    const float flightTime = projectile.m_elapsed;
    const std::vector<ProjectileEvent>& records = projectile.m_events;
    const std::vector<ProjectilePathPoint>& samples = projectile.m_pathPoints;

    // The points of the path records the flight has reached.
    for (; m_pathCursor < records.size(); ++m_pathCursor) {
        const ProjectileEvent& record = records[m_pathCursor];
        if (record.m_pointIndex < 0 || static_cast<uint64_t>(record.m_pointIndex) >= samples.size()) {
            continue;
        }
        const ProjectilePathPoint& sample = samples[static_cast<size_t>(record.m_pointIndex)];
        if (sample.m_time > flightTime) {
            break;
        }
        const float speed = record.m_velocity.Length();
        const fpVector2 q = sample.m_position + drawOffset;
        const float age = flightTime - sample.m_time;
        if (m_points.empty()) {
            AddPoint(q, speed, age, random);
            continue;
        }
        const fpVector2 last = m_points.back().m_position;
        const fpVector2 d = q - last;
        const float distanceSquared = d.LengthSquared();
        if (!(distanceSquared > kMinSampleDistance * kMinSampleDistance)) {
            continue;
        }
        const float reach = kInterpolateSpacings * spacing;
        if (distanceSquared > reach * reach) {
            const float distance = std::sqrt(distanceSquared);
            // Capped so a far jump with a fine spacing stays a bounded amount of work.
            float count = std::round(distance / spacing);
            if (!(count >= 0.0f)) {
                count = 0.0f;
            } else if (count > static_cast<float>(kMaxPointsPerStep)) {
                count = static_cast<float>(kMaxPointsPerStep);
            }
            const int32_t n = static_cast<int32_t>(count);
            for (int32_t k = 1; k < n; ++k) {
                const float f = static_cast<float>(k) / static_cast<float>(n);
                AddPoint(last + d * f, speed, AgeOver((1.0f - f) * distance, speed) + age, random);
            }
        }
        AddPoint(q, speed, age, random);
    }

    const float speed = projectile.m_velocity.Length();
    if (m_points.empty()) {
        AddPoint(position, speed, 0.0f, random);
    }

    // Catch up with the projectile, leaving the last point less than a spacing behind it.
    // A long jump in one step widens the spacing so the points stay bounded.
    const float gap = (position - m_points.back().m_position).Length();
    const float step = std::max(spacing, gap / static_cast<float>(kMaxPointsPerStep));
    for (int32_t added = 0; added < kMaxPointsPerStep; ++added) {
        const fpVector2 last = m_points.back().m_position;
        const fpVector2 toProjectile = position - last;
        const float distance = toProjectile.Length();
        if (!(distance >= step) || !(distance > 0.0f)) {
            break;
        }
        const fpVector2 next = last + toProjectile * (step / distance);
        AddPoint(next, speed, AgeOver((position - next).Length(), speed), random);
    }
}

std::shared_ptr<VisualTrail> MakeVisualTrail()
{
    return std::make_shared<VisualTrail>();
}

const TrailDefinition* FindTrailDefinition(mapped_const_string_ref name)
{
    return TrailDefinition::GetTable().Find(name);
}

} // namespace zov
