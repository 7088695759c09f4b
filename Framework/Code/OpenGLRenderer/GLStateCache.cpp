#include "GLStateCache.h"

#include <GL/glew.h>

#include <optional>

namespace zov {

namespace {

// What was last set through the cache; empty when unknown.
struct StateCache
{
    uint64_t generation = 1;
    std::optional<GLuint> program;
    std::optional<BlendMode> blend;
    std::optional<bool> depthTest;
    std::optional<bool> depthWrite;
};

StateCache& Cache()
{
    static StateCache cache;
    return cache;
}

} // namespace

void ForgetGLState()
{
    StateCache& cache = Cache();
    const uint64_t next = cache.generation + 1;
    cache = StateCache();
    cache.generation = next;
}

uint64_t GetGLStateGeneration()
{
    return Cache().generation;
}

bool UseProgram(uint32_t program)
{
    StateCache& cache = Cache();
    if (cache.program == program) {
        return false;
    }
    glUseProgram(program);
    cache.program = program;
    return true;
}

void ForgetProgram(uint32_t program)
{
    StateCache& cache = Cache();
    if (cache.program == program) {
        cache.program.reset();
    }
}

bool IsBlendModeCurrent(BlendMode mode)
{
    return Cache().blend == mode;
}

void SetCurrentBlendMode(BlendMode mode)
{
    Cache().blend = mode;
}

void ForgetBlendMode()
{
    Cache().blend.reset();
}

void SetGLDepthTest(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.depthTest == enabled) {
        return;
    }
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    cache.depthTest = enabled;
}

void SetGLDepthWrite(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.depthWrite == enabled) {
        return;
    }
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    cache.depthWrite = enabled;
}

} // namespace zov
