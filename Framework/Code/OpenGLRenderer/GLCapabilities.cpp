/*
 * Prepares GL's extension entry points, reports what the driver offers and checks it against what
 * the renderer needs. InitGlExtensions must succeed first, with a context current, because the
 * other checks read flags it fills in. The remaining functions clear the screen target and switch
 * wireframe drawing, keeping the shared GL state cache in step where it is involved.
 */
#include "GLCapabilities.h"

#include "GLStateCache.h"
#include "GLState.h"
#include "ScreenLayout.h"

#include <GL/glew.h>

#include <string>

namespace zov {

namespace {

constexpr int kRequiredTextureSize = 4096;

std::string GetGlText(GLenum name)
{
    // glGetString returns null on an error, and building a std::string from null is undefined.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool HasArbFramebufferObject()
{
    return GLEW_ARB_framebuffer_object && glewIsSupported("GL_ARB_framebuffer_object");
}

bool HasExtFramebufferObject()
{
    return GLEW_EXT_framebuffer_object && glewIsSupported("GL_EXT_framebuffer_object");
}

GLint GetInteger(GLenum name)
{
    // A failed query leaves the variable untouched, so it reads as 0 and counts as too small in
    // the size check.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

bool InitGlExtensions(std::string& error)
{
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        error = reinterpret_cast<const char*>(glewGetErrorString(result));
        return false;
    }
    // The loader may leave an error behind on some drivers; it is not ours.
    while (glGetError() != GL_NO_ERROR) {}
    // A new context: nothing the cache remembers holds for it.
    ForgetGLState();
    return true;
}

std::string GetGlInfoReport()
{
    std::string report;
    report += "OpenGL vendor: " + GetGlText(GL_VENDOR) + "\n";
    report += "OpenGL renderer: " + GetGlText(GL_RENDERER) + "\n";
    report += "OpenGL version: " + GetGlText(GL_VERSION) + "\n";
    report += "GLSL version: " + GetGlText(GL_SHADING_LANGUAGE_VERSION) + "\n";
    report += "Max texture size: " + std::to_string(GetInteger(GL_MAX_TEXTURE_SIZE)) + "\n";
    report += std::string("GL_ARB_framebuffer_object supported: ") + (HasArbFramebufferObject() ? "Yes" : "No") + "\n";
    report += std::string("GL_EXT_framebuffer_object supported: ") + (HasExtFramebufferObject() ? "Yes" : "No") + "\n";
    return report;
}

// Returns the message for the first requirement that fails, or an empty string when all are met.
std::string CheckGlRequirements()
{
    if (!GLEW_VERSION_2_1) {
        return "OpenGL 2.1 support is missing, make sure you have installed your latest graphics card drivers.";
    }
    // Either framebuffer extension is enough on its own.
    if (!HasArbFramebufferObject() && !HasExtFramebufferObject()) {
        return "OpenGL framebuffer object support is missing, make sure you have installed your latest graphics "
               "card drivers.";
    }
    bool bigEnough = GetInteger(GL_MAX_TEXTURE_SIZE) >= kRequiredTextureSize;
    // Rectangle textures became core in OpenGL 3.1, so their limit is queried only from that
    // version on; asking an older context could raise a GL error.
    if (GLEW_VERSION_3_1) {
        bigEnough = bigEnough && GetInteger(GL_MAX_RECTANGLE_TEXTURE_SIZE) >= kRequiredTextureSize;
    }
    if (!bigEnough) {
        return "OpenGL implementation missing support for 4096x4096 textures, make sure you have installed your "
               "latest graphics card drivers.";
    }
    return "";
}

void ClearScreenTarget(const ScreenLayout& screen)
{
    BindScreenTarget(screen);
    glViewport(0, 0, screen.targetSize.x, screen.targetSize.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // glClear obeys the depth and colour write masks, so both must be open before it, or parts of
    // the old frame would survive. The colour mask is set directly in GL, so the state cache is
    // told separately.
    SetGLDepthWrite(true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    NoteColorMaskOpened();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SetWireframe(bool wireframe)
{
    // The mode stays in force for all later polygons until it is set again.
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
}

} // namespace zov
