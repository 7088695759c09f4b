/*
 * Submits a run of placed quads one by one through the batch's own virtual draw calls, choosing
 * the call by whether an extra transform is given.
 */
#include "ITextureBatch.h"

#include "Matrix4.h"
#include "QuadPlacement.h"

#include <cmath>

namespace zov {

void ITextureBatch::AddQuads(const Texture& texture, std::span<const QuadPlacement> quads, const Matrix4* transform)
{
    for (const QuadPlacement& q : quads) {
        if (transform == nullptr) {
            DrawRegion(texture, q.position, q.source, q.color, 0u, q.pivot, q.angle, q.z, q.scale, q.flags);
            continue;
        }
        // The placement DrawRegion builds, as a matrix, followed by transform.
        const float s = q.angle == 0.0f ? 0.0f : std::sin(q.angle);
        const float c = q.angle == 0.0f ? 1.0f : std::cos(q.angle);
        // Scales, rotates, then translates: scale 2, angle 0 and position (10, 5) take (1, 0) to
        // (12, 5). The pivot is not included; DrawTransformed receives it separately.
        const Matrix4 placed{{q.scale.x * c, q.scale.x * s, 0.0f, 0.0f, -q.scale.y * s, q.scale.y * c, 0.0f, 0.0f,
                              0.0f, 0.0f, 1.0f, 0.0f, q.position.x, q.position.y, q.z, 1.0f}};
        Matrix4 moved;
        Matrix4::Multiply(moved, placed, *transform);
        DrawTransformed(texture, moved, q.source, q.color, 0u, q.pivot, q.flags);
    }
}

} // namespace zov
