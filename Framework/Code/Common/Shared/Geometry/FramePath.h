#pragma once

#include <cstddef>
#include <vector>

#include "Quaternion.h"
#include "fpVector3.h"

namespace zov {

struct Matrix4;
struct Plane;
class Spline3;

// One oriented frame of a path: curve parameter, distance from the start,
// rotation and position.
struct FrameSample
{
    float param = 0.0f;
    float length = 0.0f;
    Quaternion rotation; // (0, 0, 0, 1) when new
    fpVector3 position;
};

// A path of oriented frames along a space curve, ordered by length. The
// builders replace all frames.
class FramePath
{
public:
    const std::vector<FrameSample>& GetFrames() const { return m_frames; }
    std::size_t GetFrameCount() const { return m_frames.size(); }

    // Two frames, at a (length 0) and at b (length |b - a|), both turned to the
    // basis with rows f x up, (f x up) x f and f, f the unit direction a -> b and up
    // (0, 1, 0).
    void BuildBetween(const fpVector3& a, const fpVector3& b);
    // One frame per sample q of railA, midway between q and the point of railB
    // nearest to q; lengths add up the distances between consecutive frames. The
    // frame's basis has rows s, f x s and f: s from the railB point toward q, f from
    // the next sample toward q (at the last sample: from q toward the previous one).
    void BuildFromRails(const Spline3& railA, const Spline3& railB);

    // The frame at distance s: the end frames outside the range; between the
    // bracketing frames, the position interpolated linearly and the rotation
    // spherically (not renormalised). A default frame when there are none.
    FrameSample FrameAtLength(float s) const;

    // As Spline3, on the chords between consecutive frame positions.
    bool ClosestPoint(const fpVector3& p, fpVector3& point, float& length) const;
    bool ClosestToPlane(const Plane& plane, fpVector3& point, float& length) const;
    // Among the chords that cross the plane, the crossing nearest to p and its
    // length; false when none crosses.
    bool CrossingNearest(const Plane& plane, const fpVector3& p, fpVector3& point, float& length) const;

    // Moves every frame position by the affine part of m and turns every rotation
    // q into r q, r being the rotation of m's 3x3 part.
    void Transform(const Matrix4& m);

private:
    std::vector<FrameSample> m_frames;
};

} // namespace zov
