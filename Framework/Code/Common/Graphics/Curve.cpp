/*
 * Evaluates keyframe curves and builds them from text. Parse turns text entries into keys, and
 * Evaluate finds the two keys around a time and interpolates between them. If either key is
 * Bézier, the segment is a cubic in both time and value, so SolveBezierParameter first turns the
 * time into a parameter s, and EvaluateBezier then gives the value at that s. Evaluate's search
 * assumes keys in ascending time, and Parse does not sort them.
 */
#include "Curve.h"

#include "TextParse.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zov {

// The four weights sum to 1 for every s, so s = 0 gives p0 and s = 1 gives p3. For 0, 0, 1, 1 at s
// = 0.5 the result is 0.375 + 0.125 = 0.5.
float EvaluateBezier(float p0, float p1, float p2, float p3, float s)
{
    const float r = 1.0f - s;
    return r * r * r * p0 + 3.0f * r * r * s * p1 + 3.0f * r * s * s * p2 + s * s * s * p3;
}

float Curve::SolveBezierParameter(float t, float x0, float x1, float x2, float x3)
{
    // Times at or beyond either end map straight to the end parameters, which also covers a
    // segment of almost no length.
    if (t - x0 < 1e-10f) {
        return 0.0f;
    }
    if (x3 - t < 1e-10f) {
        return 1.0f;
    }
    float lo = 0.0f;
    float hi = 1.0f;
    for (int step = 0; step < 100; ++step) {
        // Repeated midpoints split the cubic at the middle of its current range; mid is the
        // curve's x there. With t = 0.25 and points 0, 0, 1, 1, mid is 0.5, so the left half 0, 0,
        // 0.25, 0.5 is kept; the next mid is 0.15625, which leaves s between 0.25 and 0.5.
        const float m01 = (x0 + x1) * 0.5f;
        const float m12 = (x1 + x2) * 0.5f;
        const float m23 = (x2 + x3) * 0.5f;
        const float m012 = (m01 + m12) * 0.5f;
        const float m123 = (m12 + m23) * 0.5f;
        const float mid = (m012 + m123) * 0.5f;
        // Leaving before lo and hi change makes the midpoint returned below the parameter that
        // belongs to this mid.
        if (std::fabs(mid - t) < 1e-4f) {
            break;
        }
        // The right half keeps x3 and the left half keeps x0, so only three points are replaced.
        if (t > mid) {
            x0 = mid;
            x1 = m123;
            x2 = m23;
            lo = (lo + hi) * 0.5f;
        } else {
            x1 = m01;
            x2 = m012;
            x3 = mid;
            hi = (lo + hi) * 0.5f;
        }
    }
    return std::clamp((lo + hi) * 0.5f, 0.0f, 1.0f);
}

float Curve::Evaluate(float t) const
{
    const size_t count = keys.size();
    if (count == 0) {
        return 0.0f;
    }
    // Not-a-number compares false everywhere and would find no segment.
    if (count == 1 || !(t > keys.front().time)) {
        return keys.front().value;
    }
    if (t > keys.back().time) {
        return keys.back().value;
    }
    // The search starts at the second key so that found - 1 always exists.
    const auto found = std::lower_bound(keys.begin() + 1, keys.end(), t,
                                        [](const CurveKey& key, float time) { return key.time < time; });
    // Keys written out of order can leave no key at or after t.
    if (found == keys.end()) {
        return keys.back().value;
    }
    const CurveKey& b = *found;
    const CurveKey& a = *(found - 1);
    // Keys at times 0.2 and 0.6 with t = 0.3 give f = 0.25, so values 10 and 20 yield 12.5. The
    // comparison keeps a zero span out of the division.
    const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 0.0f;
    if (a.interpolation == 0 && b.interpolation == 0) {
        return a.value + f * (b.value - a.value);
    }
    const fpVector2 p0(a.time, a.value);
    const fpVector2 p3(b.time, b.value);
    // A linear key in a mixed segment has no handle of its own, so its end point doubles as the
    // control point.
    const fpVector2 p1 = a.interpolation == 1 ? a.outHandle : p0;
    const fpVector2 p2 = b.interpolation == 1 ? b.inHandle : p3;
    const float s = SolveBezierParameter(t, p0.x, p1.x, p2.x, p3.x);
    return EvaluateBezier(p0.y, p1.y, p2.y, p3.y, s);
}

Curve Curve::Parse(std::string_view text)
{
    Curve curve;
    std::string pieces[6];
    size_t start = 0;
    // The test includes text.size(), so empty text or a trailing ';' produces one empty entry;
    // that has a single piece and is skipped.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view entry = text.substr(start, end - start);
        size_t count = 0;
        size_t pieceStart = 0;
        bool tooMany = false;
        while (pieceStart <= entry.size()) {
            size_t pieceEnd = entry.find(':', pieceStart);
            if (pieceEnd == std::string_view::npos) {
                pieceEnd = entry.size();
            }
            // A seventh piece rejects the entry before it could be written past the array.
            if (count == 6) {
                tooMany = true;
                break;
            }
            pieces[count++].assign(entry.substr(pieceStart, pieceEnd - pieceStart));
            pieceStart = pieceEnd + 1;
        }
        if (!tooMany && (count == 2 || count == 6)) {
            CurveKey key;
            key.time = static_cast<float>(ParseFloat(pieces[0].c_str()));
            key.value = static_cast<float>(ParseFloat(pieces[1].c_str()));
            if (count == 6) {
                key.interpolation = 1;
                key.inHandle = fpVector2(static_cast<float>(ParseFloat(pieces[2].c_str())),
                                         static_cast<float>(ParseFloat(pieces[3].c_str())));
                key.outHandle = fpVector2(static_cast<float>(ParseFloat(pieces[4].c_str())),
                                          static_cast<float>(ParseFloat(pieces[5].c_str())));
            }
            curve.keys.push_back(key);
        }
        start = end + 1;
    }
    return curve;
}

} // namespace zov
