/*
 * Turns control points into a curve sampled by arc length and answers queries on it. Resample
 * derives work points from the control points, then fills the samples, each with a param, a
 * running length and a position. Queries by length and closest-point searches read those samples,
 * while PointAtParam evaluates the work points directly. Resample must therefore run after control
 * points or type change; Read restores all three arrays and needs no resampling.
 */
#include "SplineCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ArchiveIO.h"
#include "SplineSearch.h"

namespace zov {

namespace {

// Bounds on the work of one segment, so that odd input (a negative tolerance, a
// segment thousands of units long) cannot recurse or loop without end.
constexpr int kMaxSubdivisionDepth = 16;
// This is 2^22, well below 2^24, where adding 1 to a float stops changing it, so the step counter
// in ResampleFixed keeps advancing.
constexpr float kMaxFixedSteps = 4194304.0f;
// The Bezier walk takes steps of this length (in units of the segment's chord).
constexpr float kFixedStepLength = 0.02f;

// These overloads, with MakeSample below, are what let the templates handle both sample layouts.
fpVector2 PointOf(const SplineSample2& s)
{
    return {s.x, s.y};
}

fpVector3 PointOf(const SplineSample3& s)
{
    return {s.x, s.y, s.z};
}

void MakeSample(float param, float length, const fpVector2& p, SplineSample2& s)
{
    s = {param, length, p.x, p.y};
}

void MakeSample(float param, float length, const fpVector3& p, SplineSample3& s)
{
    s = {param, length, p.x, p.y, p.z};
}

template <typename Sample, typename Point>
Sample NewSample(float param, float length, const Point& p)
{
    Sample s;
    MakeSample(param, length, p, s);
    return s;
}

template <typename Point>
float Distance(const Point& a, const Point& b)
{
    return (a - b).Length();
}

// Stores the count and then the elements exactly as they lie in memory, so T's field order and
// size are part of the archive format, and T must be trivially copyable.
template <typename T>
void WriteRaw(OutputArchive& archive, const std::vector<T>& values)
{
    ArchiveWriteVarint(archive, values.size());
    if (!values.empty()) {
        archive.WriteBytes(values.data(), values.size() * sizeof(T));
    }
}

// Mirrors WriteRaw. The resize must come before the read, which copies straight into the vector's
// storage.
template <typename T>
void ReadRaw(InputArchive& archive, std::vector<T>& values)
{
    const uint64_t count = ArchiveReadCount(archive, sizeof(T));
    values.resize(count);
    ArchiveReadBytes(archive, values.data(), count * sizeof(T));
}

constexpr uint8_t kSplineVersion = 0;

} // namespace

template <typename Point, typename Sample>
SplineCurve<Point, Sample>::SplineCurve() : m_basis(GetSplineBasis(SplineType::Bezier))
{
}

// A type without a basis is still recorded, but the previous basis and step stay in use. Existing
// samples are left alone until the next Resample.
template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::SetType(SplineType type)
{
    m_type = type;
    if (const SplineBasis* basis = GetSplineBasis(type)) {
        m_basis = basis;
        m_step = GetSplineStep(type);
    }
}

template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::GetSamplePoint(std::size_t i) const
{
    return PointOf(m_samples[i]);
}

// Lengths accumulate along the samples, so the last one holds the total; after NormalizeLengths a
// curve of positive length reports 1.
template <typename Point, typename Sample>
float SplineCurve<Point, Sample>::GetLength() const
{
    return m_samples.empty() ? 0.0f : m_samples.back().length;
}

template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::Clear()
{
    m_controlPoints.clear();
    m_workPoints.clear();
    m_samples.clear();
}

// Blends four consecutive work points with cubic weights; row 0 of the basis holds the factors of
// t cubed and row 3 the constants. The index wraps around so that a closed curve can reuse its
// first points. There must be at least one work point, or the modulo is by zero.
template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::EvaluateSegment(std::size_t first, float t) const
{
    const std::size_t m = m_workPoints.size();
    const float t2 = t * t;
    const float t3 = t2 * t;
    Point result{};
    for (std::size_t j = 0; j < 4; ++j) {
        const float weight = m_basis->m[0][j] * t3 + m_basis->m[1][j] * t2 + m_basis->m[2][j] * t + m_basis->m[3][j];
        result += m_workPoints[(first + j) % m] * weight;
    }
    return result;
}

template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::Resample(bool closed, float tolerance)
{
    const std::size_t n = m_controlPoints.size();
    // This returns before anything is cleared, so earlier work points and samples survive.
    if (n < 2) {
        return;
    }
    m_samples.clear();
    m_workPoints.clear();
    long k = 1;
    if (closed || m_type == SplineType::Bezier) {
        m_workPoints = m_controlPoints;
    } else {
        // Mirror points continue the curve past both ends.
        m_workPoints.reserve(n + 2);
        // For first points at 0 and 1 the mirror point is -1. The end segments need such a
        // neighbour, as each evaluation takes four points.
        m_workPoints.push_back(m_controlPoints[0] * 2.0f - m_controlPoints[1]);
        m_workPoints.insert(m_workPoints.end(), m_controlPoints.begin(), m_controlPoints.end());
        m_workPoints.push_back(m_controlPoints[n - 1] * 2.0f - m_controlPoints[n - 2]);
        k = -2;
    }
    const long m = static_cast<long>(m_workPoints.size());
    const long step = m_step;
    std::vector<std::size_t> segments;
    // Starts one segment every step points. Seven Bezier points with step 3 give c < 5, so
    // segments at 0 and 3. Four open points become six with the mirrors, and step 1 gives c < 3,
    // three segments. A closed curve of four points with step 1 gives c < 4, the later ones
    // wrapping.
    for (long c = 0; c < k - step + m; c += step) {
        segments.push_back(static_cast<std::size_t>(c));
    }
    // Both resampling methods continue from m_samples.back(), so this first sample has to exist
    // before they run.
    m_samples.push_back(NewSample<Sample>(0.0f, 0.0f, EvaluateSegment(0, 0.0f)));
    if (m_type == SplineType::Bezier) {
        ResampleFixed(segments, tolerance);
    } else {
        ResampleAdaptive(segments, tolerance);
    }
}

template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::ResampleAdaptive(const std::vector<std::size_t>& segments, float tolerance)
{
    const float step = static_cast<float>(m_step);
    for (const std::size_t c : segments) {
        // This has to be a copy: Subdivide appends to m_samples, and a reallocation would
        // invalidate a reference.
        const Sample start = m_samples.back();
        const Point end = EvaluateSegment(c, 1.0f);
        Sample last =
            NewSample<Sample>((static_cast<float>(c) + step) / step, start.length + Distance(end, PointOf(start)), end);
        // The end sample starts with the straight chord length and gains the excess found by
        // splitting. It is pushed only afterwards, because Subdivide appends the samples that lie
        // before it.
        last.length += Subdivide(c, start, last, tolerance, 0);
        m_samples.push_back(last);
    }
    // Params count segments up to here, which Subdivide relies on; only now can they be scaled to
    // 0..1. ResampleFixed leaves its params in segment units.
    const float lastParam = m_samples.back().param;
    if (lastParam > 0.0f) {
        for (Sample& s : m_samples) {
            s.param /= lastParam;
        }
    }
}

// Splitting a chord inserts its mid point and adds the excess f (how much longer
// the two halves are than the chord) to every later length, then splits the
// first half and the second half the same way. The samples come out here in
// order instead: the halves' points never depend on lengths, and a sample's final
// length is the final length of the chord's start plus e plus all excess added
// before it, so each chord returns the excess it added in total.
template <typename Point, typename Sample>
float SplineCurve<Point, Sample>::Subdivide(std::size_t segment, Sample start, Sample end, float tolerance, int depth)
{
    // Depths 0 to 15 may split, so a segment ends up with at most 2^16 = 65536 chords.
    if (depth >= kMaxSubdivisionDepth) {
        return 0.0f;
    }
    const Point p0 = PointOf(start);
    const Point p1 = PointOf(end);
    const float midParam = (start.param + end.param) / 2.0f;
    // Params run on across segments, so the segment's own start is subtracted to get a local t:
    // with step 1 and segment 2, a middle param of 2.5 becomes 0.5.
    const Point mid = EvaluateSegment(segment, midParam - static_cast<float>(segment) / static_cast<float>(m_step));
    const float e = Distance(mid, p0);
    // With p0 at (0, 0), mid at (3, 4) and p1 at (6, 0), e is 5 and the excess is 5 + 5 - 6 = 4.
    const float excess = e + Distance(p1, mid) - Distance(p1, p0);
    // Written as a negation so that a NaN excess also ends the recursion.
    if (!(excess > tolerance)) {
        return 0.0f;
    }
    Sample middle = NewSample<Sample>(midParam, 0.0f, mid);
    // First half, middle, second half is the order that keeps m_samples sorted along the curve.
    // The middle's length also needs the first half's excess, so it is set in between.
    const float firstHalf = Subdivide(segment, start, middle, tolerance, depth + 1);
    middle.length = start.length + e + firstHalf;
    m_samples.push_back(middle);
    const float secondHalf = Subdivide(segment, middle, end, tolerance, depth + 1);
    return excess + firstHalf + secondHalf;
}

// Walks each segment in small steps and keeps a point only where the path has bent enough since
// the last kept one, so straight parts get few samples.
template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::ResampleFixed(const std::vector<std::size_t>& segments, float tolerance)
{
    const std::size_t m = m_workPoints.size();
    const float step = static_cast<float>(m_step);
    for (const std::size_t c : segments) {
        const float base = static_cast<float>(c) / step;
        const Point last = m_workPoints[(c + 3) % m];
        // A chord of 4 units gives dt = 0.005. Chords no longer than one step, including zero
        // length where the division gives infinity, skip the walk and add just the end point.
        float dt = kFixedStepLength / Distance(last, m_workPoints[c % m]);
        if (dt < 1.0f) {
            dt = std::max(dt, 1.0f / kMaxFixedSteps);
            Point previous = PointOf(m_samples.back());
            Point emitted = previous;
            float arc = 0.0f;
            for (float i = 1.0f;; i += 1.0f) {
                // Multiplying by the counter avoids the rounding error that repeated addition of
                // dt would build up.
                const float t = i * dt;
                if (!(t < 1.0f)) {
                    break;
                }
                const Point point = EvaluateSegment(c, t);
                arc += Distance(point, previous);
                previous = point;
                // arc is the walked length since the last kept point. It exceeds the straight
                // distance only when the path bends, and the difference is compared with the
                // tolerance.
                if (std::fabs(Distance(point, emitted) - arc) >= tolerance) {
                    m_samples.push_back(NewSample<Sample>(base + t, m_samples.back().length + arc, point));
                    arc = 0.0f;
                    emitted = point;
                }
            }
        }
        const Sample& tail = m_samples.back();
        // The work point itself closes the segment, so neighbouring segments join exactly. The new
        // sample is built before push_back runs, so reading through tail is still valid here.
        m_samples.push_back(NewSample<Sample>(base + 1.0f, tail.length + Distance(last, PointOf(tail)), last));
    }
}

// Turns lengths into fractions of the total, so 0, 2, 8 becomes 0, 0.25, 1. Queries by length then
// expect fractions as well. A curve of zero length gets 0 throughout.
template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::NormalizeLengths()
{
    if (m_samples.empty()) {
        return;
    }
    const float total = m_samples.back().length;
    for (Sample& s : m_samples) {
        s.length = total > 0.0f ? s.length / total : 0.0f;
    }
}

template <typename Point, typename Sample>
float SplineCurve<Point, Sample>::ParamAtLength(float s) const
{
    const std::size_t count = m_samples.size();
    if (count == 0) {
        return 0.0f;
    }
    // Tested before the end so that on a curve of zero length s = 0 yields the first param, not
    // the last.
    if (s == m_samples.front().length) {
        return m_samples.front().param;
    }
    if (s >= m_samples.back().length || count == 1) {
        return m_samples.back().param;
    }
    const std::size_t i = spline_detail::FindBracket(
        count, [this](std::size_t j) { return m_samples[j].length; }, s);
    if (i + 1 >= count) {
        return m_samples.back().param;
    }
    const Sample& a = m_samples[i];
    const Sample& b = m_samples[i + 1];
    // Coinciding samples have equal lengths, and the interpolation below would divide by zero.
    if (a.length == b.length) {
        return a.param;
    }
    // Between samples with length 4, param 0.2 and length 8, param 0.4, s = 5 gives 0.25.
    return a.param + (b.param - a.param) * (s - a.length) / (b.length - a.length);
}

// Positions are interpolated along the straight chord between two samples, so accuracy depends on
// the tolerance given to Resample. Lengths outside the curve clamp to its ends.
template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::PointAtLength(float s) const
{
    const std::size_t count = m_samples.size();
    if (count == 0) {
        return Point{};
    }
    if (s <= m_samples.front().length) {
        return PointOf(m_samples.front());
    }
    if (s >= m_samples.back().length || count == 1) {
        return PointOf(m_samples.back());
    }
    const std::size_t i = spline_detail::FindBracket(
        count, [this](std::size_t j) { return m_samples[j].length; }, s);
    if (i + 1 >= count) {
        return PointOf(m_samples.back());
    }
    const Sample& a = m_samples[i];
    const Sample& b = m_samples[i + 1];
    if (a.length == b.length) {
        return m_controlPoints.empty() ? PointOf(a) : m_controlPoints.front();
    }
    const float u = (s - a.length) / (b.length - a.length);
    return PointOf(a) + (PointOf(b) - PointOf(a)) * u;
}

// The direction is that of the sample chord containing s, so it is constant along a chord and
// jumps at samples. Fewer than two samples give a value-initialised Point.
template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::TangentAtLength(float s) const
{
    const std::size_t count = m_samples.size();
    if (count < 2) {
        return Point{};
    }
    std::size_t i = 0;
    if (s == m_samples.front().length) {
        i = 0;
    } else if (s >= m_samples.back().length) {
        i = count - 2;
    } else {
        // Capped at the last chord so that sample i + 1 exists.
        i = std::min(spline_detail::FindBracket(
                         count, [this](std::size_t j) { return m_samples[j].length; }, s),
                     count - 2);
    }
    return Point::Normalized(PointOf(m_samples[i + 1]) - PointOf(m_samples[i]));
}

// The whole part of t picks the segment and the fraction is the position within it. With step 3
// and 7 work points, t = 1.5 evaluates the segment at 3 with 0.5, while t = 2 returns the last
// work point.
template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::PointAtParam(float t) const
{
    if (m_workPoints.empty()) {
        return Point{};
    }
    if (t < 0.0f) {
        return m_workPoints.front();
    }
    const double segment = std::floor(static_cast<double>(t));
    const double first = segment * m_step;
    // Compared in double: a huge or NaN t fails here instead of overflowing.
    if (first + 3.0 < static_cast<double>(m_workPoints.size())) {
        return EvaluateSegment(static_cast<std::size_t>(first), t - static_cast<float>(segment));
    }
    return m_workPoints.back();
}

template <typename Point, typename Sample>
bool SplineCurve<Point, Sample>::ClosestPoint(const Point& p, Point& point, float& length) const
{
    return spline_detail::ClosestOnChords(
        m_samples.size(), [this](std::size_t j) { return PointOf(m_samples[j]); },
        [this](std::size_t j) { return m_samples[j].length; }, p, point, length);
}

template <typename Point, typename Sample>
Point SplineCurve<Point, Sample>::ClosestPoint(const Point& p) const
{
    // A single sample forms no chord, so it is answered here.
    if (m_samples.size() == 1) {
        return PointOf(m_samples.front());
    }
    // Starts as p, so p comes back if the search writes no point.
    Point point = p;
    float length = 0.0f;
    ClosestPoint(p, point, length);
    return point;
}

// Considers the samples themselves, not the chords between them. The range includes both ends, and
// the earlier sample wins a tie. When none is in range, length and point stay untouched.
template <typename Point, typename Sample>
bool SplineCurve<Point, Sample>::NearestSample(const Point& p, float paramMin, float paramMax, float& length,
                                               Point& point) const
{
    bool found = false;
    float best = 0.0f;
    for (const Sample& s : m_samples) {
        if (!(s.param >= paramMin && s.param <= paramMax)) {
            continue;
        }
        const float distance = (PointOf(s) - p).LengthSquared();
        if (!found || distance < best) {
            found = true;
            best = distance;
            length = s.length;
            point = PointOf(s);
        }
    }
    return found;
}

// The basis and step are not stored, since Read gets them back from the type. The order of the
// fields here must match Read.
template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kSplineVersion);
    ArchiveWriteByte(archive, static_cast<uint8_t>(static_cast<int32_t>(m_type) & 0xFF));
    WriteRaw(archive, m_controlPoints);
    WriteRaw(archive, m_workPoints);
    WriteRaw(archive, m_samples);
}

template <typename Point, typename Sample>
void SplineCurve<Point, Sample>::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, kSplineVersion);
    int32_t type = 0;
    ArchiveReadByteAsInt(archive, type);
    // The type is checked against the upper limit before SetType uses it to look up a basis.
    ArchiveCheck(archive, type < kSplineTypeCount, "CorruptData");
    SetType(static_cast<SplineType>(type));
    ReadRaw(archive, m_controlPoints);
    ReadRaw(archive, m_workPoints);
    ReadRaw(archive, m_samples);
}

// The member bodies live in this source file, so other files can link only against the
// instantiations listed here. Another point type needs its own line, plus PointOf and MakeSample
// overloads.
template class SplineCurve<fpVector2, SplineSample2>;
template class SplineCurve<fpVector3, SplineSample3>;

} // namespace zov
