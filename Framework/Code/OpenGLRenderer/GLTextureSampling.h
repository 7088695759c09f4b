#pragma once

namespace zov {

struct TextureSampling;

// Sets the filters and wrap modes of the texture bound to GL_TEXTURE_2D.
// Main thread, with the context current. Level-of-detail values are the
// uploader's business.
void ApplyTextureSampling(const TextureSampling& sampling);

} // namespace zov
