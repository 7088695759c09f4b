#include "GLTestContext.h"

#include "GLLightOverlayDevice.h"
#include "GLRenderState.h"
#include "GLSkinnedMeshDevice.h"
#include "GLStateCache.h"
#include "GLTextureDevice.h"

#include <GL/glew.h>
#include <SDL.h>

// Allocations the window system and the GL driver keep for the life of the
// process; the leak checker of sanitized test builds ignores them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libSDL2\n"
           // The dynamic loader's own bookkeeping of the driver's libraries.
           "leak:add_to_global_resize\n"
           "leak:_dl_map_object_deps\n"
           "leak:_dl_exception_create\n"
           "leak:_dlerror_run\n";
}

// The leak checker's walk of thread-local storage at exit can crash on the
// storage the GL driver's libraries leave behind once unloaded; without that
// walk nothing held only there counts as reachable, so the check is stricter.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

namespace zov::test {

GLTestContext::GLTestContext(int width, int height)
{
    // GLEW loads through GLX: without an X display SDL would fall back to a
    // driver whose EGL context GLEW cannot load, which shows up much later as
    // "GLEW: Unknown error". A virtual X server under load can refuse a
    // connection for a moment, so opening it is tried a few times.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    int video = SDL_InitSubSystem(SDL_INIT_VIDEO);
    for (int attempt = 1; video != 0 && attempt < 5; ++attempt) {
        SDL_Delay(200);
        video = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (video != 0) {
        m_error = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    m_sdlStarted = true;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    m_window = SDL_CreateWindow("GL test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (m_window == nullptr) {
        m_error = std::string("SDL window: ") + SDL_GetError();
        return;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        m_error = std::string("OpenGL context: ") + SDL_GetError();
        return;
    }
    if (!MakeCurrent()) {
        m_error = std::string("OpenGL context not current: ") + SDL_GetError();
        return;
    }
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        m_error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return;
    }
    if (!GLEW_VERSION_2_1) {
        m_error = "OpenGL 2.1 is not available";
        return;
    }
    // glewInit may leave an error behind on some drivers.
    while (glGetError() != GL_NO_ERROR) {}
    // Textures uploaded from here on become GL images, as in the program.
    SetTextureDevice(GetGLTextureDevice());
    SetRenderState(GetGLRenderState());
    SetLightOverlayDevice(GetGLLightOverlayDevice());
    SetSkinnedMeshDevice(GetGLSkinnedMeshDevice());
    m_valid = true;
}

GLTestContext::~GLTestContext()
{
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    if (m_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GLTestContext::MakeCurrent()
{
    if (m_window == nullptr || m_context == nullptr || SDL_GL_MakeCurrent(m_window, m_context) != 0) {
        return false;
    }
    // The renderer's state cache describes whichever context was current before.
    ForgetGLState();
    return true;
}

} // namespace zov::test
