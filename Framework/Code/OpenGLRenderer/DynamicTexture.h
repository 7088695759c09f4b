#pragma once

#include "PhysicalTexture.h"
#include "TexturePixelFormat.h"

#include <cstdint>
#include <memory>

namespace zov {

// A PhysicalTexture whose pixels come from the program at run time (render
// targets, lookup tables). Named "$dynamic"; no mipmaps. Main thread only,
// like everything that calls GL.
class DynamicTexture : public PhysicalTexture
{
public:
    // A texture of size pixels in the given TexturePixelFormat. pixels holds
    // size.y rows of size.x pixels, packed, first row first, in the format's
    // layout; null allocates storage only. flags has no effect.
    static std::shared_ptr<DynamicTexture> Create(int32_t format, const iVector2& size, const TextureSampling& sampling,
                                                  uint32_t flags, const void* pixels);

    // Specifies the whole image again, same size and layout as Create.
    void Update(const void* pixels);

    // Use Create; public only for std::make_shared.
    DynamicTexture(int32_t format, const iVector2& size, const TextureSampling& sampling);

private:
    void Specify(const void* pixels);
};

} // namespace zov
