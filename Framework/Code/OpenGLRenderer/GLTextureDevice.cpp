/*
 * Creates, re-samples and deletes 2D textures for callers that hold only the GL name. Binding goes
 * through the state cache on whichever unit is active, so that texture stays bound there
 * afterwards. Deletion is reported to the cache as well, which keeps a reused name from being
 * mistaken for a bound one.
 */
#include "GLTextureDevice.h"

#include "GLStateCache.h"
#include "GLTextureSampling.h"
#include "TextureSampling.h"
#include "iVector2.h"

#include <GL/glew.h>

#include <limits>

namespace zov {

uint32_t GLTextureDevice::CreateImage(const iVector2& pixelSize, int32_t channels, const uint8_t* pixels,
                                      const TextureSampling& sampling)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    BindTextureOnActiveUnit(name);
    ApplyTextureSampling(sampling);

    if (sampling.mipmap != 0) {
        // Infinity means no limit and leaves the GL's own default maximum in place.
        if (sampling.maxLod < std::numeric_limits<float>::infinity()) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, sampling.maxLod);
        }
        if (sampling.lodBias != 0.0f) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, sampling.lodBias);
        }
        // Set before glTexImage2D, because it is the upload of level 0 that makes the GL build the
        // smaller levels.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }

    const int64_t rowBytes = int64_t(channels) * pixelSize.x;
    // The rows are tightly packed, while the GL assumes 4-byte alignment by default. An RGB image
    // 5 pixels wide has 15-byte rows, which the GL would otherwise read as 16, skewing the
    // picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowBytes % 4 == 0 ? 4 : 1);

    GLint internalFormat = GL_RGBA;
    GLenum pixelFormat = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    switch (channels) {
    case 1:
        // Intensity repeats the single channel in red, green, blue and alpha when sampled.
        internalFormat = GL_INTENSITY;
        pixelFormat = GL_RED;
        break;
    case 3:
        internalFormat = GL_RGB;
        pixelFormat = GL_RGB;
        break;
    case 4:
        type = GL_UNSIGNED_INT_8_8_8_8_REV;
        break;
    default:
        break;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, pixelSize.x, pixelSize.y, 0, pixelFormat, type, pixels);
    return name;
}

void GLTextureDevice::SetSampling(uint32_t name, const TextureSampling& sampling)
{
    // Only filters and wrap modes change; level-of-detail limits and mipmap generation stay as
    // CreateImage set them.
    BindTextureOnActiveUnit(name);
    ApplyTextureSampling(sampling);
}

void GLTextureDevice::EnsureResident(uint32_t name)
{
    BindTextureOnActiveUnit(name);
    GLint resident = GL_TRUE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, &resident);
    // A texture the driver reports as not resident is paged in by drawing it
    // once; that draw goes through the frame's quad batch, which is not part
    // of this library yet, so for now the driver pages it in on first use.
    (void)resident;
}

void GLTextureDevice::DeleteImage(uint32_t name)
{
    const GLuint glName = name;
    ForgetTexture(name);
    glDeleteTextures(1, &glName);
}

const std::shared_ptr<ITextureDevice>& GetGLTextureDevice()
{
    static const std::shared_ptr<ITextureDevice> device = std::make_shared<GLTextureDevice>();
    return device;
}

} // namespace zov
