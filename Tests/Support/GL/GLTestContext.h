#pragma once

#include <string>

struct SDL_Window;

namespace zov::test {

// A hidden SDL window with an OpenGL 2.1 compatibility context, current on
// the creating thread, with GLEW initialised. Whether it worked is IsValid;
// the reason when not is GetError. Only one should exist at a time; tests
// normally share the one of the GLTest fixture.
class GLTestContext
{
public:
    explicit GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;

    bool IsValid() const { return m_valid; }
    const std::string& GetError() const { return m_error; }

    // Makes the context current on the calling thread again.
    bool MakeCurrent();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr; // SDL_GLContext
    bool m_sdlStarted = false;
    bool m_valid = false;
    std::string m_error;
};

} // namespace zov::test
