/*
 * Turns rects in a layout's virtual units into GL scissor and viewport boxes, and routes
 * framebuffer calls to the ARB or the EXT entry points. One process-wide record holds that choice
 * and the name of the screen framebuffer. BindScreenTarget makes the choice before it binds; code
 * that creates framebuffers earlier has to call DetectFramebufferApi itself, or the ARB entry
 * points are used unasked.
 */
#include "GLState.h"

#include "RenderCounters.h"
#include "ScreenLayout.h"
#include "fpRect.h"

#include <GL/glew.h>

namespace zov {

// The header exposes names as uint32_t to stay free of GL includes; DeleteFramebuffer passes the
// address of one where a GLuint pointer is expected.
static_assert(sizeof(GLuint) == sizeof(uint32_t));
static_assert(GL_FRAMEBUFFER_COMPLETE == kFramebufferComplete && GL_FRAMEBUFFER_COMPLETE_EXT == kFramebufferComplete);

namespace {

struct FramebufferApi
{
    bool detected = false;
    bool useExt = false;
    GLuint screenFramebuffer = 0;
};

FramebufferApi& Api()
{
    static FramebufferApi api;
    return api;
}

} // namespace

iRect ScreenRectToPixels(const fpRect& rect, const ScreenLayout& layout)
{
    const float x = static_cast<float>(layout.viewport.x) + (rect.x * layout.scale + layout.offset.x);
    // GL measures y upwards from the bottom edge to the box's lower side, so both the top distance
    // and the height are subtracted. With a target 1080 high, scale 2 and no offsets, a rect at y
    // 10 with height 20 gives 1080 - 20 - 40 = 1020.
    const float y = static_cast<float>(layout.targetSize.y) -
                    (static_cast<float>(layout.viewport.y) + (rect.y * layout.scale + layout.offset.y)) -
                    layout.scale * rect.h;
    const float w = rect.w * layout.scale;
    const float h = layout.scale * rect.h;
    return iRect(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h));
}

void EnableScissor(const fpRect& rect, const ScreenLayout& layout)
{
    fpRect clamped = rect;
    // glScissor rejects a negative size with an error and keeps the old box, so sizes are raised
    // to 0 first. This has to precede the conversion, because the box's y depends on the height.
    if (clamped.w < 0.0f) {
        clamped.w = 0.0f;
    }
    if (clamped.h < 0.0f) {
        clamped.h = 0.0f;
    }
    const iRect box = ScreenRectToPixels(clamped, layout);
    CountStateChange();
    glScissor(box.x, box.y, box.w, box.h);
    glEnable(GL_SCISSOR_TEST);
}

void DisableScissor()
{
    CountStateChange();
    glDisable(GL_SCISSOR_TEST);
}

void SetViewportRect(const fpRect& rect, const ScreenLayout& layout)
{
    const iRect box = ScreenRectToPixels(rect, layout);
    glViewport(box.x, box.y, box.w, box.h);
}

void SetViewport(const ScreenLayout& layout)
{
    // The viewport is already in pixels and only needs the flip: target height 1080, top 100 and
    // height 900 give a bottom edge of 80.
    glViewport(layout.viewport.x, layout.targetSize.y - layout.viewport.y - layout.viewport.h, layout.viewport.w,
               layout.viewport.h);
}

void BindScreenTarget(const ScreenLayout& layout)
{
    DetectFramebufferApi();
    BindFramebuffer(Api().screenFramebuffer);
    SetViewport(layout);
}

void SetScreenFramebuffer(uint32_t framebuffer)
{
    Api().screenFramebuffer = framebuffer;
}

void DetectFramebufferApi()
{
    FramebufferApi& api = Api();
    if (api.detected) {
        return;
    }
    api.detected = true;
    // The ARB path needs both the GLEW flag and the extension query to agree; if either says no,
    // EXT is used.
    api.useExt = !GLEW_ARB_framebuffer_object || !glewIsSupported("GL_ARB_framebuffer_object");
}

bool UsesExtFramebufferApi()
{
    return Api().useExt;
}

uint32_t GenerateFramebuffer()
{
    GLuint name = 0;
    if (Api().useExt) {
        glGenFramebuffersEXT(1, &name);
    } else {
        glGenFramebuffers(1, &name);
    }
    return name;
}

void BindFramebuffer(uint32_t framebuffer)
{
    CountStateChange();
    if (Api().useExt) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

void AttachFramebufferTexture(uint32_t texture)
{
    if (Api().useExt) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
}

void DeleteFramebuffer(uint32_t framebuffer)
{
    if (Api().useExt) {
        glDeleteFramebuffersEXT(1, &framebuffer);
    } else {
        glDeleteFramebuffers(1, &framebuffer);
    }
}

uint32_t CheckFramebufferStatus()
{
    if (Api().useExt) {
        return glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

} // namespace zov
