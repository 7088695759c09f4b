/*
 * Creates a GL texture from pixels in memory and can refill it later. Create makes the name, binds
 * it and sets the sampling, and Specify then describes the image to GL. Update binds again and
 * goes through the same Specify, so both uploads share one layout. Specify works on whatever
 * texture is bound, so its callers must bind first.
 */
#include "DynamicTexture.h"

#include "GLStateCache.h"
#include "GLTextureDevice.h"
#include "GLTextureSampling.h"

#include <GL/glew.h>

namespace zov {

namespace {

// The count picks the GL formats in Specify, so it must agree with TypeOf: a 5-6-5 type is valid
// only with a three-channel pixel format.
int32_t ChannelsOf(int32_t format)
{
    switch (format) {
    case kTextureRGB565:
        return 3;
    case kTextureIntensity8:
        return 1;
    default:
        return 4;
    }
}

GLenum TypeOf(int32_t format)
{
    switch (format) {
    case kTextureRGBA4444:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case kTextureRGBA5551:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    case kTextureRGB565:
        return GL_UNSIGNED_SHORT_5_6_5;
    default:
        return GL_UNSIGNED_BYTE;
    }
}

int64_t BytesPerPixel(int32_t format)
{
    switch (format) {
    case kTextureRGBA4444:
    case kTextureRGBA5551:
    case kTextureRGB565:
        return 2;
    case kTextureIntensity8:
        return 1;
    default:
        return 4;
    }
}

} // namespace

// Both dimensions must be non-zero, as they are divided into 1 to get the size of a texel: 256 x
// 64 gives (1/256, 1/64). No GL call is made in this body.
DynamicTexture::DynamicTexture(int32_t format, const iVector2& size, const TextureSampling& sampling)
    : PhysicalTexture("$dynamic", fpVector2(size), size,
                      fpVector2(1.0f / static_cast<float>(size.x), 1.0f / static_cast<float>(size.y)),
                      ChannelsOf(format), sampling, format)
{
}

std::shared_ptr<DynamicTexture> DynamicTexture::Create(int32_t format, const iVector2& size,
                                                       const TextureSampling& sampling, uint32_t /*flags*/,
                                                       const void* pixels)
{
    auto texture = std::make_shared<DynamicTexture>(format, size, sampling);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture->m_glName = name;
    texture->m_device = GetGLTextureDevice();
    BindTextureOnActiveUnit(name);
    ApplyTextureSampling(sampling);
    texture->Specify(pixels);
    return texture;
}

void DynamicTexture::Update(const void* pixels)
{
    BindTextureOnActiveUnit(m_glName);
    Specify(pixels);
}

void DynamicTexture::Specify(const void* pixels)
{
    // GL would read rows padded to its current alignment; ours are packed.
    const int64_t rowBytes = int64_t{BytesPerPixel(m_format)} * m_pixelSize.x;
    // A 3-pixel row of RGB565 takes 6 bytes; with alignment 4 GL would step 8 and skew the image.
    // A 4-pixel row takes 8 bytes and can keep alignment 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowBytes % 4 == 0 ? 4 : 1);
    GLint internalFormat = GL_RGBA;
    GLenum pixelFormat = GL_RGBA;
    if (m_channels == 1) {
        // GL_INTENSITY repeats the single value in red, green, blue and alpha when sampled. It is
        // not a valid format for the source pixels, which are therefore described as luminance.
        internalFormat = GL_INTENSITY;
        pixelFormat = GL_LUMINANCE;
    } else if (m_channels == 3) {
        internalFormat = GL_RGB;
        pixelFormat = GL_RGB;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, m_pixelSize.x, m_pixelSize.y, 0, pixelFormat, TypeOf(m_format),
                 pixels);
}

} // namespace zov
