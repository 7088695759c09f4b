#include "Polygon.h"

#include <cstddef>
#include <vector>

namespace zov {

namespace {

// Ear clipping in double precision over the outline's distinct points. Works on
// a counter-clockwise index ring; each clipped ear is a counter-clockwise triangle.
class EarClipper
{
public:
    explicit EarClipper(const std::vector<fpVector2>& outline)
    {
        m_points.reserve(outline.size());
        for (const fpVector2& p : outline) {
            if (m_points.empty() || !(p == m_points.back())) {
                m_points.push_back(p);
            }
        }
        while (m_points.size() > 1 && m_points.front() == m_points.back()) {
            m_points.pop_back();
        }
    }

    template <typename Emit>
    void Run(Emit&& emit)
    {
        const size_t n = m_points.size();
        if (n < 3) {
            return;
        }
        double twiceArea = 0.0;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            twiceArea +=
                static_cast<double>(m_points[j].x) * m_points[i].y - static_cast<double>(m_points[i].x) * m_points[j].y;
        }
        if (twiceArea == 0.0) {
            return;
        }
        m_ring.resize(n);
        for (size_t i = 0; i < n; ++i) {
            m_ring[i] = twiceArea > 0.0 ? i : n - 1 - i;
        }

        DropFlatCorners();
        size_t k = 0;
        while (m_ring.size() > 3) {
            const size_t m = m_ring.size();
            bool clipped = false;
            for (size_t tries = 0; tries < m; ++tries) {
                const size_t at = (k + tries) % m;
                if (IsEar(at)) {
                    emit(Corner(at, -1), Corner(at, 0), Corner(at, 1));
                    m_ring.erase(m_ring.begin() + static_cast<std::ptrdiff_t>(at));
                    k = at;
                    clipped = true;
                    break;
                }
            }
            if (!clipped) {
                // A simple outline always has an ear: this one crosses itself.
                return;
            }
            DropFlatCorners();
            k = m_ring.empty() ? 0 : k % m_ring.size();
        }
        if (m_ring.size() == 3 && Turn(1) > 0.0) {
            emit(Corner(1, -1), Corner(1, 0), Corner(1, 1));
        }
    }

private:
    const fpVector2& Corner(size_t at, int offset) const
    {
        const size_t m = m_ring.size();
        const size_t index = offset < 0 ? at + m - 1 : at + static_cast<size_t>(offset);
        return m_points[m_ring[index % m]];
    }

    static double Cross(const fpVector2& o, const fpVector2& a, const fpVector2& b)
    {
        return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
               (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
    }

    // Positive for a convex corner of the counter-clockwise ring, 0 for a flat one.
    double Turn(size_t at) const { return Cross(Corner(at, -1), Corner(at, 0), Corner(at, 1)); }

    // Removes corners without area (repeats, collinear points, zero-width spikes)
    // until none is left: they are never ears, and a spike left in the ring could
    // make a neighbouring corner look like one.
    void DropFlatCorners()
    {
        bool dropped = true;
        while (dropped && m_ring.size() >= 3) {
            dropped = false;
            for (size_t at = 0; at < m_ring.size(); ++at) {
                if (Turn(at) == 0.0) {
                    m_ring.erase(m_ring.begin() + static_cast<std::ptrdiff_t>(at));
                    dropped = true;
                    break;
                }
            }
        }
    }

    bool IsEar(size_t at) const
    {
        if (Turn(at) <= 0.0) {
            return false;
        }
        const fpVector2& a = Corner(at, -1);
        const fpVector2& b = Corner(at, 0);
        const fpVector2& c = Corner(at, 1);
        for (size_t index : m_ring) {
            const fpVector2& p = m_points[index];
            if (p == a || p == b || p == c) {
                continue;
            }
            // Closed test: a corner on the ear's border also blocks it.
            if (Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0) {
                return false;
            }
        }
        return true;
    }

    std::vector<fpVector2> m_points;
    std::vector<size_t> m_ring;
};

std::vector<fpVector2> OutlineWithoutRepeat(const std::vector<fpVector2>& points)
{
    if (points.empty()) {
        return {};
    }
    return {points.begin(), points.end() - 1};
}

} // namespace

void Polygon::Triangulate(std::vector<fpVector2>& points) const
{
    EarClipper clipper(OutlineWithoutRepeat(m_points));
    clipper.Run([&points](const fpVector2& a, const fpVector2& b, const fpVector2& c) {
        points.push_back(a);
        points.push_back(b);
        points.push_back(c);
    });
}

void Polygon::Triangulate(std::vector<Triangle>& triangles) const
{
    EarClipper clipper(OutlineWithoutRepeat(m_points));
    clipper.Run([&triangles](const fpVector2& a, const fpVector2& b, const fpVector2& c) {
        triangles.push_back({a, b, c});
    });
}

} // namespace zov
