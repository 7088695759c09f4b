#include "GLStateCache.h"

#include <GL/glew.h>

namespace zov {

namespace {

enum class Known : int8_t
{
    kUnknown,
    kOff,
    kOn,
};

struct StateCache
{
    uint64_t generation = 1;
    bool programKnown = false;
    GLuint program = 0;
    bool blendKnown = false;
    BlendMode blend = kBlendOpaque;
    Known depthTest = Known::kUnknown;
    Known depthWrite = Known::kUnknown;
};

StateCache& Cache()
{
    static StateCache cache;
    return cache;
}

Known ToKnown(bool enabled)
{
    return enabled ? Known::kOn : Known::kOff;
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
    if (cache.programKnown && cache.program == program) {
        return false;
    }
    glUseProgram(program);
    cache.programKnown = true;
    cache.program = program;
    return true;
}

void ForgetProgram(uint32_t program)
{
    StateCache& cache = Cache();
    if (cache.program == program) {
        cache.programKnown = false;
    }
}

bool IsBlendModeCurrent(BlendMode mode)
{
    const StateCache& cache = Cache();
    return cache.blendKnown && cache.blend == mode;
}

void SetCurrentBlendMode(BlendMode mode)
{
    Cache().blendKnown = true;
    Cache().blend = mode;
}

void ForgetBlendMode()
{
    Cache().blendKnown = false;
}

void SetGLDepthTest(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.depthTest == ToKnown(enabled)) {
        return;
    }
    if (enabled) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    cache.depthTest = ToKnown(enabled);
}

void SetGLDepthWrite(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.depthWrite == ToKnown(enabled)) {
        return;
    }
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    cache.depthWrite = ToKnown(enabled);
}

} // namespace zov
