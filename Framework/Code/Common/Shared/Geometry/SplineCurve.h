#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "SplineSamples.h"
#include "SplineType.h"
#include "fpVector2.h"
#include "fpVector3.h"

namespace zov {

class InputArchive;
class OutputArchive;

// The common part of Spline2 and Spline3: a cubic spline through control points
// that resamples itself into samples ordered by distance along the curve, so that
// points, tangents and nearest points can be looked up by arc length.
//
// Resample fills the work points (the points the segments are evaluated on) and
// the samples from the control points; everything else reads the samples or the
// work points as they are. A new spline is Bezier with no points.
template <typename Point, typename Sample>
class SplineCurve
{
public:
    SplineCurve();

    // Stores the type; for the four known types also takes their basis and step.
    // Any other value is stored and the previous basis and step are kept.
    void SetType(SplineType type);
    SplineType GetType() const { return m_type; }

    const std::vector<Point>& GetControlPoints() const { return m_controlPoints; }
    void SetControlPoints(std::vector<Point> points) { m_controlPoints = std::move(points); }
    void AddControlPoint(const Point& point) { m_controlPoints.push_back(point); }
    const std::vector<Point>& GetWorkPoints() const { return m_workPoints; }
    const std::vector<Sample>& GetSamples() const { return m_samples; }

    std::size_t GetSampleCount() const { return m_samples.size(); }
    // The point of sample i; i must be below GetSampleCount().
    Point GetSamplePoint(std::size_t i) const;
    // The length of the last sample; 0 without samples.
    float GetLength() const;

    // Empties the control points, work points and samples.
    void Clear();
    // Rebuilds the work points and samples; nothing happens with fewer than 2
    // control points. Bezier curves are walked in fixed steps and keep their
    // params in segment units; the other types are subdivided until each chord
    // is within tolerance of the curve, and their params run from 0 to 1.
    void Resample(bool closed, float tolerance = 0.01f);
    // Divides every length by the last one, so lengths run from 0 to 1 (all 0 when
    // the last length is not positive).
    void NormalizeLengths();

    // Lookups by distance s along the curve, interpolating between the two samples
    // that bracket s. Without samples they give 0 and the zero point; with a single
    // sample, its param and point (and a zero tangent).
    float ParamAtLength(float s) const;
    Point PointAtLength(float s) const;
    // Unit direction of the bracketing chord; zero for a chord without length.
    Point TangentAtLength(float s) const;
    // The curve at param t in segment units (segment floor(t) at t - floor(t)):
    // the first work point for t < 0, the last one past the last whole segment,
    // and the zero point without work points.
    Point PointAtParam(float t) const;

    // The nearest point to p on the chords between consecutive samples and its
    // length along the curve; false (outputs untouched) for fewer than 2 samples.
    bool ClosestPoint(const Point& p, Point& point, float& length) const;
    // Only the point; with a single sample its point, without samples p itself.
    Point ClosestPoint(const Point& p) const;
    // The sample nearest to p among those whose param lies in [paramMin, paramMax]
    // (the first on ties); false when there is none.
    bool NearestSample(const Point& p, float paramMin, float paramMax, float& length, Point& point) const;

    // The record: version 0, the type byte, control points, work points, samples.
    void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData: "Invalid version", "CorruptData" for a type
    // byte of 4 or more, "Unexpected end of stream". Fields read before a failure
    // keep their new values.
    void Read(InputArchive& archive);

protected:
    Point EvaluateSegment(std::size_t first, float t) const;
    void ResampleAdaptive(const std::vector<std::size_t>& segments, float tolerance);
    void ResampleFixed(const std::vector<std::size_t>& segments, float tolerance);
    // Appends the samples strictly between start and end; returns the excess length added.
    float Subdivide(std::size_t segment, Sample start, Sample end, float tolerance, int depth);

    std::vector<Point> m_controlPoints;
    std::vector<Point> m_workPoints;
    SplineType m_type = SplineType::Bezier;
    const SplineBasis* m_basis = nullptr;
    int32_t m_step = 3;
    std::vector<Sample> m_samples;
};

extern template class SplineCurve<fpVector2, SplineSample2>;
extern template class SplineCurve<fpVector3, SplineSample3>;

} // namespace zov
