#include "PhysicalTexture.h"

#include "Assert.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <GL/glew.h>

#include <limits>
#include <utility>

namespace zov {

namespace {

void DeleteGlTexture(GLuint name)
{
    glDeleteTextures(1, &name);
}

} // namespace

PhysicalTexture::PhysicalTexture(std::string name, const fpVector2& size, const iVector2& pixelSize,
                                 const fpVector2& texelScale, int32_t channels, const TextureSampling& sampling,
                                 int32_t format)
    : m_name(std::move(name))
    , m_size(size)
    , m_pixelSize(pixelSize)
    , m_texelScale(texelScale)
    , m_channels(channels)
    , m_format(format)
    , m_sampling(sampling)
{
}

PhysicalTexture::~PhysicalTexture()
{
    if (m_glName == 0) {
        return;
    }
    if (IsMainThread()) {
        DeleteGlTexture(m_glName);
        return;
    }
    // Without a main-thread queue there is no thread left to own the context:
    // the name goes with it.
    if (PumpedWorkQueue* queue = GetPumpedWorkQueue()) {
        const GLuint name = m_glName;
        queue->Push([name] { DeleteGlTexture(name); });
    }
}

void PhysicalTexture::SetUnpackAlignment(int64_t rowBytes)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, rowBytes % 4 == 0 ? 4 : 1);
}

void PhysicalTexture::Upload(const uint8_t* pixels, const TextureSampling& sampling)
{
    if (!ASSERT_PROGRAMMER(m_glName == 0, "Texture uploaded twice: " << m_name)) {
        return; // the first upload stays
    }
    m_sampling = sampling;

    GLuint name = 0;
    glGenTextures(1, &name);
    m_glName = name;
    glBindTexture(GL_TEXTURE_2D, name);
    ApplyTextureSampling(sampling);

    if (sampling.mipmap != 0) {
        if (sampling.maxLod < std::numeric_limits<float>::infinity()) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, sampling.maxLod);
        }
        if (sampling.lodBias != 0.0f) {
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, sampling.lodBias);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    }

    SetUnpackAlignment(int64_t(m_channels) * m_pixelSize.x);

    GLint internalFormat = GL_RGBA;
    GLenum pixelFormat = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    switch (m_channels) {
    case 1:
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
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, m_pixelSize.x, m_pixelSize.y, 0, pixelFormat, type, pixels);

    PumpedWorkQueue* queue = GetPumpedWorkQueue();
    std::shared_ptr<PhysicalTexture> self = weak_from_this().lock();
    if (queue != nullptr && self != nullptr) {
        queue->Push([self] { self->EnsureResident(); });
    }
}

void PhysicalTexture::EnsureResident()
{
    glBindTexture(GL_TEXTURE_2D, m_glName);
    GLint resident = GL_TRUE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, &resident);
    // A texture the driver reports as not resident is paged in by drawing it
    // once; that draw goes through the frame's quad batch, which is not part
    // of this library yet, so for now the driver pages it in on first use.
    (void)resident;
}

void PhysicalTexture::SetSampling(const TextureSampling& sampling)
{
    m_sampling = sampling;
    glBindTexture(GL_TEXTURE_2D, m_glName);
    ApplyTextureSampling(sampling);
}

} // namespace zov
