/*
 * Builds a chain of oriented frames, either straight between two points or midway between two
 * rails, then answers distance and plane queries on it and can move it by a matrix. The builders
 * clear m_frames first, so a second build starts afresh, and the queries only read it.
 * FrameAtLength relies on lengths that do not decrease from frame to frame, which both builders
 * provide by counting up from 0. Searches along the chords go to the spline_detail helpers.
 */
#include "FramePath.h"

#include <cmath>

#include "Matrix4.h"
#include "Plane.h"
#include "Spline3.h"
#include "SplineSearch.h"

namespace zov {

namespace {

fpVector3 Cross(const fpVector3& u, const fpVector3& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

const fpVector3& UpVector()
{
    static const fpVector3 kUp(0.0f, 1.0f, 0.0f);
    return kUp;
}

Quaternion RotationFromRows(const fpVector3& r0, const fpVector3& r1, const fpVector3& r2)
{
    // Only the 3x3 part is written below, so the fourth row and column stay those of the identity.
    Matrix4 m = Matrix4::Identity();
    const fpVector3 rows[3] = {r0, r1, r2};
    for (int row = 0; row < 3; ++row) {
        m.At(row, 0) = rows[row].x;
        m.At(row, 1) = rows[row].y;
        m.At(row, 2) = rows[row].z;
    }
    return Quaternion::FromRotation(m);
}

// Weights both quaternions by sines of the angle between them. For d = 0.5 and u = 0.5 the angle
// is 60 degrees and each weight is 0.5 / 0.866, about 0.577.
Quaternion Slerp(const Quaternion& q0, const Quaternion& q1, float u)
{
    const float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    float w0 = 1.0f - u;
    float w1 = u;
    // Nearly equal rotations keep the linear weights: sinA would be a divisor close to 0, and
    // rounding could lift |d| above 1, outside the domain of acos.
    if (std::fabs(d) <= 0.999999f) {
        const float a = std::acos(std::fabs(d));
        const float sinA = std::sin(a);
        w0 = std::sin((1.0f - u) * a) / sinA;
        w1 = std::sin(u * a) / sinA;
    }
    // q and -q stand for the same rotation, so negating the second weight takes the shorter way
    // round.
    if (d < 0.0f) {
        w1 = -w1;
    }
    return {q0.x * w0 + q1.x * w1, q0.y * w0 + q1.y * w1, q0.z * w0 + q1.z * w1, q0.w * w0 + q1.w * w1};
}

// The Hamilton product r q, both stored x, y, z, w.
Quaternion Multiply(const Quaternion& r, const Quaternion& q)
{
    return {r.w * q.x + r.x * q.w + r.y * q.z - r.z * q.y, r.w * q.y - r.x * q.z + r.y * q.w + r.z * q.x,
            r.w * q.z + r.x * q.y - r.y * q.x + r.z * q.w, r.w * q.w - r.x * q.x - r.y * q.y - r.z * q.z};
}

} // namespace

void FramePath::BuildBetween(const fpVector3& a, const fpVector3& b)
{
    m_frames.clear();
    const fpVector3 f = fpVector3::Normalized(b - a);
    const fpVector3 r0 = Cross(f, UpVector());
    const Quaternion rotation = RotationFromRows(r0, Cross(r0, f), f);
    m_frames.push_back({0.0f, 0.0f, rotation, a});
    m_frames.push_back({1.0f, (b - a).Length(), rotation, b});
}

void FramePath::BuildFromRails(const Spline3& railA, const Spline3& railB)
{
    m_frames.clear();
    const std::size_t count = railA.GetSampleCount();
    m_frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const fpVector3 q = railA.GetSamplePoint(i);
        const fpVector3 other = railB.ClosestPoint(q);
        FrameSample frame;
        frame.param = railA.GetSamples()[i].param;
        frame.position = (q + other) * 0.5f;
        // The first frame keeps length 0. Midpoints (0, 0, 0), (3, 4, 0), (3, 4, 2) get lengths 0,
        // 5 and 7.
        if (!m_frames.empty()) {
            frame.length = m_frames.back().length + (frame.position - m_frames.back().position).Length();
        }
        const fpVector3 s = fpVector3::Normalized(q - other);
        fpVector3 f;
        if (i + 1 < count) {
            f = fpVector3::Normalized(q - railA.GetSamplePoint(i + 1));
        } else if (i > 0) {
            // The last sample has no successor, so it reuses the preceding chord, subtracted in
            // the same sense so that f does not flip at the end.
            f = fpVector3::Normalized(railA.GetSamplePoint(i - 1) - q);
        }
        frame.rotation = RotationFromRows(s, Cross(f, s), f);
        m_frames.push_back(frame);
    }
}

FrameSample FramePath::FrameAtLength(float s) const
{
    const std::size_t count = m_frames.size();
    if (count == 0) {
        return {};
    }
    // Outside the range the end frame comes back with its own length, not with s.
    if (s <= m_frames.front().length) {
        return m_frames.front();
    }
    if (s >= m_frames.back().length || count == 1) {
        return m_frames.back();
    }
    const std::size_t i = spline_detail::FindBracket(
        count, [this](std::size_t j) { return m_frames[j].length; }, s);
    if (i + 1 >= count) {
        return m_frames.back();
    }
    const FrameSample& a = m_frames[i];
    const FrameSample& b = m_frames[i + 1];
    // Frames at the same place share a length; dividing by their difference would be a division by
    // 0.
    if (a.length == b.length) {
        return a;
    }
    // With lengths 2 and 6, s = 3 gives u = 0.25, a quarter of the way from a to b.
    const float u = (s - a.length) / (b.length - a.length);
    FrameSample frame;
    frame.param = a.param + (b.param - a.param) * u;
    frame.length = s;
    frame.position = a.position + (b.position - a.position) * u;
    frame.rotation = Slerp(a.rotation, b.rotation, u);
    return frame;
}

bool FramePath::ClosestPoint(const fpVector3& p, fpVector3& point, float& length) const
{
    // The helper reads positions and lengths by index through the two lambdas, so the frames need
    // not be copied into separate arrays.
    return spline_detail::ClosestOnChords(
        m_frames.size(), [this](std::size_t j) { return m_frames[j].position; },
        [this](std::size_t j) { return m_frames[j].length; }, p, point, length);
}

bool FramePath::ClosestToPlane(const Plane& plane, fpVector3& point, float& length) const
{
    return spline_detail::ClosestToPlaneOnChords(
        m_frames.size(), [this](std::size_t j) { return m_frames[j].position; },
        [this](std::size_t j) { return m_frames[j].length; }, plane, point, length);
}

bool FramePath::CrossingNearest(const Plane& plane, const fpVector3& p, fpVector3& point, float& length) const
{
    return spline_detail::CrossingNearestOnChords(
        m_frames.size(), [this](std::size_t j) { return m_frames[j].position; },
        [this](std::size_t j) { return m_frames[j].length; }, plane, p, point, length);
}

void FramePath::Transform(const Matrix4& m)
{
    const Quaternion r = Quaternion::FromRotation(m);
    // The translation sits in m[12] to m[14]. Length and param stay as built, which fits the moved
    // positions as long as m preserves distances. r must stay the left factor, because quaternion
    // products do not commute.
    for (FrameSample& frame : m_frames) {
        const fpVector3 p = frame.position;
        frame.position = {m.m[0] * p.x + m.m[4] * p.y + m.m[8] * p.z + m.m[12],
                          m.m[1] * p.x + m.m[5] * p.y + m.m[9] * p.z + m.m[13],
                          m.m[2] * p.x + m.m[6] * p.y + m.m[10] * p.z + m.m[14]};
        frame.rotation = Multiply(r, frame.rotation);
    }
}

} // namespace zov
