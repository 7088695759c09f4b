/*
 * Pairs a framebuffer with the texture attached as its colour buffer, so that what is drawn into
 * it can be sampled afterwards. The constructor builds both and checks them once; an incomplete
 * target is logged but still constructed, with m_complete false. Drawing into the target starts
 * with Bind, and Clear binds nothing itself, so it acts on whichever framebuffer is current. Sizes
 * are read back from the texture.
 */
#include "RenderTarget.h"

#include "GLStateCache.h"
#include "DynamicTexture.h"
#include "GLState.h"
#include "LogHandler.h"

#include <GL/glew.h>

#include <sstream>

namespace zov {

RenderTarget::RenderTarget(const iVector2& size, int32_t format, const TextureSampling& sampling)
{
    DetectFramebufferApi();
    m_texture = DynamicTexture::Create(format, size, sampling, 0, nullptr);
    m_framebuffer = GenerateFramebuffer();
    BindFramebuffer(m_framebuffer);
    AttachFramebufferTexture(m_texture->GetGlName());
    // Draw buffers are state of the bound framebuffer, so this has to run before framebuffer 0 is
    // bound again below.
    if (!UsesExtFramebufferApi()) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &attachment);
    }
    const uint32_t status = CheckFramebufferStatus();
    m_complete = status == kFramebufferComplete;
    BindFramebuffer(0);
    if (!m_complete) {
        std::ostringstream message;
        message << "Render target of " << size.x << " x " << size.y << " pixels, format " << format
                << ", is incomplete (framebuffer status 0x" << std::hex << status << ")";
        LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
    }
}

RenderTarget::~RenderTarget()
{
    DeleteFramebuffer(m_framebuffer);
}

iVector2 RenderTarget::GetSize() const
{
    return iVector2(m_texture->GetSize());
}

fpRect RenderTarget::GetBounds() const
{
    const fpVector2& size = m_texture->GetSize();
    return fpRect(0.0f, 0.0f, size.x, size.y);
}

Texture RenderTarget::GetTexture() const
{
    return Texture(m_texture);
}

void RenderTarget::Bind(bool setViewport) const
{
    BindFramebuffer(m_framebuffer);
    if (setViewport) {
        const iVector2 size = GetSize();
        glViewport(0, 0, size.x, size.y);
    }
}

void RenderTarget::Clear(bool clearColor, uint32_t packedColor, bool clearDepthStencil, uint8_t stencil, float depth)
{
    GLbitfield bits = 0;
    if (clearColor) {
        // glClear obeys the colour mask, so a channel left masked would keep its old contents.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        NoteColorMaskOpened();
        // Red sits in the lowest byte and alpha in the highest: 0x80FF0000 clears to blue 1.0 with
        // alpha 128 / 255, about 0.5.
        glClearColor(static_cast<float>(packedColor & 0xFFu) / 255.0f,
                     static_cast<float>((packedColor >> 8) & 0xFFu) / 255.0f,
                     static_cast<float>((packedColor >> 16) & 0xFFu) / 255.0f,
                     static_cast<float>((packedColor >> 24) & 0xFFu) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepthStencil) {
        glClearDepth(depth);
        glClearStencil(stencil);
        bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
}

void DeleteRenderTarget(std::unique_ptr<RenderTarget>& target)
{
    target.reset();
}

} // namespace zov
