#pragma once

#include <cstddef>
#include <memory>

namespace zov {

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

} // namespace zov
