/*
 * Times easing curves, curve timers and 2D splines, with a hand-written fade and Boost's
 * Catmull-Rom for comparison. The spline cases take their control points from PathPoints, so both
 * libraries work on the same path, at 16 and 256 points to show how cost grows. Build cases
 * construct a spline in every pass; evaluation cases build it once before the loop, then step a
 * position along it and wrap to zero past the end.
 */
#include "CurveEvaluation.h"
#include "CurveTimer.h"
#include "Spline2.h"

#include <benchmark/benchmark.h>
#include <boost/math/interpolators/catmull_rom.hpp>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Point = std::array<float, 2>;

// A winding path through n points, the same for both spline implementations.
std::vector<zov::fpVector2> PathPoints(int n)
{
    std::vector<zov::fpVector2> points;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i) * 10.0f;
        // x grows by 10 per point, so neighbours never coincide and no chord has zero length,
        // which a chord-length parametrisation relies on. The sine advances 0.7 radians per point,
        // about nine points to a wave; point 1 is (10, 12.9).
        points.emplace_back(x, 20.0f * std::sin(x * 0.07f));
    }
    return points;
}

// ---- Curve timers ----------------------------------------------------------

// One frame of a typical effect: count down, then read the eased value.
void BM_CurveTimerUpdateAndValue(benchmark::State& state)
{
    zov::CurveTimer timer(1.0f);
    timer.SetCurveType(zov::CurveType::SmoothStep);
    timer.Start(0.0f);
    for (auto _ : state) {
        timer.Update(1.0f / 60.0f);
        // Restarting keeps the countdown running; without it, all but the first second of
        // simulated frames would measure a finished timer.
        if (timer.IsDone()) {
            timer.Reset(1.0f);
        }
        benchmark::DoNotOptimize(timer.GetValue());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CurveTimerUpdateAndValue);

// The same fade written by hand with std::lerp and the smoothstep polynomial: the
// floor for what a timer can cost.
void BM_StdLerpSmoothStepFade(benchmark::State& state)
{
    float remaining = 1.0f;
    for (auto _ : state) {
        remaining -= 1.0f / 60.0f;
        if (remaining <= 0.0f) {
            remaining = 1.0f;
        }
        const float t = std::lerp(0.0f, 1.0f, remaining);
        // With remaining at 0.25 this gives 0.0625 * 2.5 = 0.156.
        benchmark::DoNotOptimize(t * t * (3.0f - 2.0f * t));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdLerpSmoothStepFade);

// All twelve curves in turn (the switch cannot be predicted from one curve).
void BM_EvaluateCurveMixed(benchmark::State& state)
{
    int curve = 0;
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zov::EvaluateCurve(static_cast<zov::CurveType>(curve), t));
        curve = curve == 11 ? 0 : curve + 1;
        // t passes 1 before it wraps: 77 steps of 0.013 reach 1.001, so the curves are also
        // evaluated just beyond the end of the range.
        t = t >= 1.0f ? 0.0f : t + 0.013f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateCurveMixed);

// ---- Splines: building -----------------------------------------------------

void BM_Spline2ResampleCatmullRom(benchmark::State& state)
{
    const std::vector<zov::fpVector2> points = PathPoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        zov::Spline2 spline;
        spline.SetType(zov::SplineType::CatmullRom);
        spline.SetControlPoints(points);
        spline.Resample(false);
        benchmark::DoNotOptimize(spline.GetLength());
    }
    // Items are control points, so equal rates at 16 and 256 would mean the build cost grows
    // linearly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Spline2ResampleCatmullRom)->Arg(16)->Arg(256);

void BM_BoostCatmullRomBuild(benchmark::State& state)
{
    std::vector<Point> source;
    for (const zov::fpVector2& p : PathPoints(static_cast<int>(state.range(0)))) {
        source.push_back({p.x, p.y});
    }
    for (auto _ : state) {
        // The constructor consumes the vector it is given, so each pass needs a fresh copy, and
        // that copy is part of the measured time.
        std::vector<Point> points = source;
        boost::math::catmull_rom<Point> spline(std::move(points));
        benchmark::DoNotOptimize(spline.max_parameter());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BoostCatmullRomBuild)->Arg(16)->Arg(256);

// ---- Splines: evaluation by distance along the curve -----------------------

void BM_Spline2PointAtLength(benchmark::State& state)
{
    zov::Spline2 spline;
    spline.SetType(zov::SplineType::CatmullRom);
    spline.SetControlPoints(PathPoints(static_cast<int>(state.range(0))));
    spline.Resample(false);
    const float length = spline.GetLength();
    float s = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.PointAtLength(s));
        // Small forward steps make successive lookups land close together, so this measures a
        // steady walk along the curve, not random access.
        s += 0.37f;
        if (s > length) {
            s = 0.0f;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spline2PointAtLength)->Arg(16)->Arg(256);

// Boost's Catmull-Rom is parametrised by (centripetal) chord length: its parameter
// is the nearest thing to our distance along the curve.
void BM_BoostCatmullRomAtParameter(benchmark::State& state)
{
    std::vector<Point> points;
    for (const zov::fpVector2& p : PathPoints(static_cast<int>(state.range(0)))) {
        points.push_back({p.x, p.y});
    }
    const boost::math::catmull_rom<Point> spline(std::move(points));
    const float length = spline.max_parameter();
    float s = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline(s));
        s += 0.37f;
        // Wrapping before the next call keeps s between 0 and max_parameter, the range the
        // interpolator is defined on.
        if (s > length) {
            s = 0.0f;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoostCatmullRomAtParameter)->Arg(16)->Arg(256);

void BM_Spline2PointAtParam(benchmark::State& state)
{
    zov::Spline2 spline;
    spline.SetType(zov::SplineType::CatmullRom);
    spline.SetControlPoints(PathPoints(static_cast<int>(state.range(0))));
    spline.Resample(false);
    // The parameter advances by one per segment, and n points have n - 1 segments: 16 points give
    // a range of 0 to 15, with about 77 lookups in each segment.
    const float segments = static_cast<float>(state.range(0) - 1);
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.PointAtParam(t));
        t += 0.013f;
        if (t > segments) {
            t = 0.0f;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Spline2PointAtParam)->Arg(16)->Arg(256);

} // namespace
