/*
 * Gathers a text report on the OpenGL implementation, shows it in a message box and ends the
 * process. MakeReport hands back the window and context by reference, so RunGlInfo can release
 * whatever exists even when a later step failed and the report is an error text.
 */
#include "GlInfo.h"

#include "Dialogs.h"
#include "GLCapabilities.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zov {

namespace {

constexpr const char* kTitle = "OpenGL Info";

// The report, or the text of the first step that failed.
std::string MakeReport(SDL_Window*& window, SDL_GLContext& context)
{
    if (SDL_Init(0) != 0) {
        return std::string("Error: Could not initialize SDL 2: ") + SDL_GetError();
    }
    // Runs from the std::exit in RunGlInfo, after the context and window are gone.
    std::atexit(SDL_Quit);
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_MINIMIZED);
    if (!window) {
        return std::string("Error: Could not create SDL Window: ") + SDL_GetError();
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        return std::string("Error: Could not create OpenGL context: ") + SDL_GetError();
    }
    std::string error;
    if (!InitGlExtensions(error)) {
        return "Error: Could not initialize GLEW: " + error;
    }
    return GetGlInfoReport();
}

} // namespace

bool HasGlInfoArgument(int argc, const char* const* argv)
{
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-glinfo") == 0) {
            return true;
        }
    }
    return false;
}

void RunGlInfo()
{
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const std::string report = MakeReport(window, context);
    if (context) {
        SDL_GL_DeleteContext(context);
    }
    if (window) {
        SDL_DestroyWindow(window);
    }
    ShowMessageBox(kTitle, report, "OK");
    // Never returns to the caller; the status is 0 even when the box showed an error.
    std::exit(0);
}

} // namespace zov
