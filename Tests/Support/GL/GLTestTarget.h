#pragma once

#include "GLTestImage.h"

#include <cstdint>
#include <string>

namespace zov::test {

// An offscreen RGBA8 framebuffer for tests to draw into (the window of the
// test context is hidden, so its own pixels are undefined). Needs a current
// context; IsValid tells whether the framebuffer is complete.
class GLTestTarget
{
public:
    GLTestTarget(int width, int height);
    ~GLTestTarget();
    GLTestTarget(const GLTestTarget&) = delete;
    GLTestTarget& operator=(const GLTestTarget&) = delete;

    bool IsValid() const { return m_valid; }
    const std::string& GetError() const { return m_error; }

    // Binds it for drawing and reading and sets the viewport to all of it.
    void Bind() const;
    // Binds the window's framebuffer again.
    static void Unbind();
    // Its pixels, top row first.
    GLTestImage Read() const;

    uint32_t GetColorTexture() const { return m_texture; }

private:
    int m_width;
    int m_height;
    uint32_t m_framebuffer = 0;
    uint32_t m_texture = 0;
    bool m_valid = false;
    std::string m_error;
};

} // namespace zov::test
