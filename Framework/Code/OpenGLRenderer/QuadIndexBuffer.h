#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zov {

class ITextureEffect;
class PhysicalTexture;
class VertexBuffer;

// The quad batches' shared pieces. Quads are drawn as two triangles from a
// static 16-bit index buffer, so a batch holds at most kMaxBatchQuads quads.

// maxQuads as a count; a value below 0 or above kMaxBatchQuads raises a
// release assertion naming the batch kind ("Quad batch", "Light overlay batch").
size_t CheckedBatchQuadCount(int maxQuads, const char* batchKind);

// An index buffer for quadCount quads: 0 1 2 3 2 1, then the same offset by 4...
std::unique_ptr<VertexBuffer> CreateQuadIndexBuffer(size_t quadCount);

// An offset into the bound buffer, in the pointer form glVertexAttribPointer takes.
const void* BufferByteOffset(size_t bytes);

// Draws quadCount quads from firstQuad of the bound vertex buffer through the
// bound quad index buffer, with texture bound on effect: one counted draw call.
void DrawQuadRun(ITextureEffect& effect, const PhysicalTexture& texture, size_t firstQuad, size_t quadCount);

// Draws a batch's texture runs (GenericBatch::TextureRun, closed by the end
// marker at the quad count), one DrawQuadRun each; empty runs and runs
// without a texture draw nothing.
template <class TextureRun>
void DrawTextureRuns(ITextureEffect& effect, const std::vector<TextureRun>& runs)
{
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const TextureRun& run = runs[i];
        const size_t quads = runs[i + 1].firstQuad - run.firstQuad;
        if (quads != 0 && run.texture) {
            DrawQuadRun(effect, *run.texture, run.firstQuad, quads);
        }
    }
}

} // namespace zov
