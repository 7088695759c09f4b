/*
 * Supplies the shared index pattern for batches that store four vertices per quad and draw it as
 * two triangles. The quad count is checked first, the indices are filled for that many quads, and
 * DrawQuadRun then picks a range of them by quad number.
 */
#include "QuadIndexBuffer.h"

#include "Assert.h"
#include "GenericBatch.h"
#include "ITextureEffect.h"
#include "RenderCounters.h"
#include "VertexBuffer.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace zov {

size_t CheckedBatchQuadCount(int maxQuads, const char* batchKind)
{
    if (!ASSERT_PROGRAMMER(maxQuads >= 0 && static_cast<size_t>(maxQuads) <= kMaxBatchQuads,
                           batchKind << " of " << maxQuads << " quads: 16-bit indices allow 0 to " << kMaxBatchQuads)) {
        // A refused count is clamped to the nearest limit, so -5 gives 0.
        return maxQuads < 0 ? 0 : kMaxBatchQuads;
    }
    return static_cast<size_t>(maxQuads);
}

std::unique_ptr<VertexBuffer> CreateQuadIndexBuffer(size_t quadCount)
{
    std::vector<uint16_t> indices(quadCount * 6);
    for (size_t q = 0; q < quadCount; ++q) {
        // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 11, 10, 9, two triangles sharing the
        // edge 9-10.
        const uint16_t first = static_cast<uint16_t>(q * 4);
        uint16_t* out = &indices[q * 6];
        out[0] = first;
        out[1] = static_cast<uint16_t>(first + 1);
        out[2] = static_cast<uint16_t>(first + 2);
        out[3] = static_cast<uint16_t>(first + 3);
        out[4] = static_cast<uint16_t>(first + 2);
        out[5] = static_cast<uint16_t>(first + 1);
    }
    auto buffer = std::make_unique<VertexBuffer>(0);
    buffer->Upload(indices.data(), indices.size() * sizeof(uint16_t), true);
    return buffer;
}

const void* BufferByteOffset(size_t bytes)
{
    return reinterpret_cast<const void*>(bytes);
}

void DrawQuadRun(ITextureEffect& effect, const PhysicalTexture& texture, size_t firstQuad, size_t quadCount)
{
    effect.BindTexture(texture);
    CountDrawCall();
    // The offset is in bytes: a run from quad 3 starts at 3 * 6 * 2 = 36.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_SHORT,
                   BufferByteOffset(firstQuad * 6 * sizeof(uint16_t)));
}

} // namespace zov
