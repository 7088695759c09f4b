/*
 * Backs a framebuffer object with one RGBA8 texture, so tests can draw offscreen and read the
 * result. The constructor ends either valid or with an error text, and the destructor frees
 * whatever was created.
 */
#include "GLTestTarget.h"

#include "GLStateCache.h"

#include <GL/glew.h>

namespace zov::test {

GLTestTarget::GLTestTarget(int width, int height) : m_width(width), m_height(height)
{
    // GLEW leaves this pointer null when the driver lacks the function. Returning here keeps both
    // names 0, so the destructor makes no GL calls.
    if (glGenFramebuffers == nullptr) {
        m_error = "framebuffer objects are not available";
        return;
    }
    glGenTextures(1, &m_texture);
    BindTextureOnActiveUnit(m_texture);
    // The default minifying filter wants mipmaps; with level 0 alone the texture would be
    // incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        m_error = "framebuffer incomplete: " + std::to_string(status);
        return;
    }
    m_valid = true;
}

GLTestTarget::~GLTestTarget()
{
    if (m_framebuffer != 0) {
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_texture != 0) {
        ForgetTexture(m_texture);
        glDeleteTextures(1, &m_texture);
    }
}

void GLTestTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

void GLTestTarget::Unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLTestImage GLTestTarget::Read() const
{
    // The framebuffer stays bound after the read.
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return ReadFramebuffer(0, 0, m_width, m_height);
}

} // namespace zov::test
