// Trail expiry for 50 trails in their steady state: every step each point ages, the
// expired oldest ones go and one new point arrives. The trails keep their points in a
// vector and erase the expired prefix with one block move; the reference keeps them in
// a std::deque and pops them off the front.

#include "PhysicalTexture.h"
#include "RatioReporter.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace zov;

constexpr int kTrails = 50;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLifeTime = 1.5f; // 90 live points a trail

TrailPoint NewPoint(int step)
{
    TrailPoint point;
    point.m_position = fpVector2(static_cast<float>(step) * 10.0f, 0.0f);
    point.m_velocity = fpVector2(1.0f, -15.0f);
    point.m_width = 10.0f;
    point.m_widthRate = 2.0f;
    point.m_uRate = 0.01f;
    return point;
}

TrailDefinition& Definition()
{
    static TrailDefinition definition;
    definition.m_lifeTime = kLifeTime;
    return definition;
}

// The same pass over a deque: age and move each point, then drop the expired front.
void AdvanceDeque(std::deque<TrailPoint>& points, float dt, float lifeTime)
{
    size_t cut = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        TrailPoint& point = points[i];
        point.m_age += dt;
        point.m_position += point.m_velocity * dt;
        point.m_width += point.m_widthRate * dt;
        point.m_u += point.m_uRate * dt;
        if (point.m_age > lifeTime) {
            cut = i + 1;
        }
    }
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(cut));
}

void BM_TrailExpiryVector(benchmark::State& state)
{
    auto texture = std::make_shared<PhysicalTexture>("trail", fpVector2(64.0f, 16.0f), iVector2(64, 16),
                                                     fpVector2(1.0f / 64.0f, 1.0f / 16.0f), 4, TextureSampling());
    std::vector<VisualTrail> trails(kTrails);
    for (VisualTrail& trail : trails) {
        trail.m_definition = &Definition();
        trail.m_texture = Texture(texture);
    }
    int step = 0;
    // Warm up to the steady state.
    for (; step < 200; ++step) {
        for (VisualTrail& trail : trails) {
            trail.Advance(kStep);
            trail.m_points.push_back(NewPoint(step));
        }
    }
    for (auto _ : state) {
        for (VisualTrail& trail : trails) {
            trail.Advance(kStep);
            trail.m_points.push_back(NewPoint(step));
        }
        ++step;
        benchmark::DoNotOptimize(trails.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrails);
}

void BM_TrailExpiryDeque(benchmark::State& state)
{
    std::vector<std::deque<TrailPoint>> trails(kTrails);
    int step = 0;
    for (; step < 200; ++step) {
        for (std::deque<TrailPoint>& trail : trails) {
            AdvanceDeque(trail, kStep, kLifeTime);
            trail.push_back(NewPoint(step));
        }
    }
    for (auto _ : state) {
        for (std::deque<TrailPoint>& trail : trails) {
            AdvanceDeque(trail, kStep, kLifeTime);
            trail.push_back(NewPoint(step));
        }
        ++step;
        benchmark::DoNotOptimize(trails.data());
    }
    state.SetItemsProcessed(state.iterations() * kTrails);
}

BENCHMARK(BM_TrailExpiryVector);
BENCHMARK(BM_TrailExpiryDeque);

} // namespace

int main(int argc, char** argv)
{
    return zov::bench::RunWithRatios(argc, argv, {{"Vector", "Deque"}});
}
