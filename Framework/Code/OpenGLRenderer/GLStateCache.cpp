/*
 * Shadows the GL state that drawing changes, so that repeating a value costs a comparison instead
 * of a GL call. A setter compares the wanted value with the cached one, returns early on a match,
 * and otherwise counts the call, issues it and remembers the value. An empty entry means unknown
 * and matches nothing, so the next set goes through. The blend functions only keep the record;
 * they issue no GL calls. The Forget functions keep the record true when objects are deleted or
 * state changes elsewhere.
 */
#include "GLStateCache.h"

#include "RenderCounters.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <optional>

namespace zov {

namespace {

// Units and attribute locations the cache tracks; higher ones (no batch of
// ours uses them) are always set.
constexpr uint32_t kTrackedUnits = 8;
// Must not exceed 32, since location masks are 32-bit and a shift by 32 or more is undefined.
constexpr uint32_t kTrackedAttributes = 32;

// Where a vertex attribute reads from.
struct AttributeSource
{
    GLuint buffer = 0;
    int size = 0;
    GLenum type = 0;
    bool normalized = false;
    int stride = 0;
    const void* pointer = nullptr;

    bool operator==(const AttributeSource&) const = default;
};

// What was last set through the cache; empty when unknown.
struct StateCache
{
    uint64_t generation = 1;
    std::optional<GLuint> program;
    std::optional<BlendMode> blend;
    std::optional<bool> depthTest;
    std::optional<bool> depthWrite;
    std::optional<bool> cullFace;
    std::optional<uint32_t> activeUnit;
    std::array<std::optional<GLuint>, kTrackedUnits> textures;
    std::optional<GLuint> arrayBuffer;
    std::optional<GLuint> elementBuffer;
    std::array<std::optional<bool>, kTrackedAttributes> arrayEnabled;
    std::array<std::optional<AttributeSource>, kTrackedAttributes> sources;
    // GL_MAX_VERTEX_ATTRIBS of the context, capped; 0 until asked.
    uint32_t attributeCount = 0;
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
    // A fresh StateCache starts at generation 1 again. The old number plus one is carried over so
    // that per-program caches comparing generations notice the reset.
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
    CountStateCall();
    glUseProgram(program);
    cache.program = program;
    return true;
}

void ForgetProgram(uint32_t program)
{
    StateCache& cache = Cache();
    if (cache.program == program) {
        // Unknown rather than 0: the GL keeps a deleted program in use until another replaces it.
        // Were the entry kept, a new program given the same name would be taken for current and
        // never selected.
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

void NoteColorMaskOpened()
{
    StateCache& cache = Cache();
    // This mode relies on its narrowed colour mask, which is now open. Forgetting it makes the
    // next request for the same mode count as a change; other modes stay valid.
    if (cache.blend == kBlendMaxAlpha) {
        cache.blend.reset();
    }
}

void SetGLDepthTest(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.depthTest == enabled) {
        return;
    }
    CountStateCall();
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
    CountStateCall();
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    cache.depthWrite = enabled;
}

void SetGLCullFace(bool enabled)
{
    StateCache& cache = Cache();
    if (cache.cullFace == enabled) {
        return;
    }
    CountStateCall();
    if (enabled) {
        glEnable(GL_CULL_FACE);
    } else {
        glDisable(GL_CULL_FACE);
    }
    cache.cullFace = enabled;
}

void SelectTextureUnit(uint32_t unit)
{
    StateCache& cache = Cache();
    if (cache.activeUnit == unit) {
        return;
    }
    CountStateCall();
    glActiveTexture(GL_TEXTURE0 + unit);
    cache.activeUnit = unit;
}

bool BindTexture2D(uint32_t unit, uint32_t texture)
{
    // Done before the comparison, so the unit ends up active even when the texture is already
    // bound and false is returned.
    SelectTextureUnit(unit);
    StateCache& cache = Cache();
    if (unit < kTrackedUnits) {
        if (cache.textures[unit] == texture) {
            return false;
        }
        cache.textures[unit] = texture;
    }
    CountStateCall();
    glBindTexture(GL_TEXTURE_2D, texture);
    return true;
}

bool BindTextureOnActiveUnit(uint32_t texture)
{
    StateCache& cache = Cache();
    // With the active unit unknown, the GL is asked once. It answers with an enum, so GL_TEXTURE2
    // becomes unit 2. BindTexture2D then finds that unit already selected.
    if (!cache.activeUnit) {
        GLint active = GL_TEXTURE0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        cache.activeUnit = static_cast<uint32_t>(active - GL_TEXTURE0);
    }
    return BindTexture2D(*cache.activeUnit, texture);
}

void ForgetTexture(uint32_t texture)
{
    for (std::optional<GLuint>& bound : Cache().textures) {
        if (bound == texture) {
            // 0 is known to be right here, as deleting a bound texture reverts the binding to 0.
            // Entries that are unknown stay unknown.
            bound = 0;
        }
    }
}

void BindArrayBuffer(uint32_t buffer)
{
    StateCache& cache = Cache();
    if (cache.arrayBuffer == buffer) {
        return;
    }
    CountStateCall();
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    cache.arrayBuffer = buffer;
}

void BindElementBuffer(uint32_t buffer)
{
    StateCache& cache = Cache();
    if (cache.elementBuffer == buffer) {
        return;
    }
    CountStateCall();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    cache.elementBuffer = buffer;
}

void ForgetBuffer(uint32_t buffer)
{
    StateCache& cache = Cache();
    if (cache.arrayBuffer == buffer) {
        cache.arrayBuffer = 0;
    }
    if (cache.elementBuffer == buffer) {
        cache.elementBuffer = 0;
    }
    // The attribute keeps its offset but now reads client memory: unknown.
    for (std::optional<AttributeSource>& source : cache.sources) {
        if (source && source->buffer == buffer) {
            source.reset();
        }
    }
}

void EnableVertexArray(int location)
{
    // The GL reports -1 for an attribute the linked program does not use, so callers can pass a
    // location on unchecked.
    if (location < 0) {
        return;
    }
    StateCache& cache = Cache();
    const uint32_t index = static_cast<uint32_t>(location);
    if (index < kTrackedAttributes) {
        // An unknown entry equals neither true nor false, so the first enable or disable after
        // ForgetGLState reaches the GL.
        if (cache.arrayEnabled[index] == true) {
            return;
        }
        cache.arrayEnabled[index] = true;
    }
    CountStateCall();
    glEnableVertexAttribArray(index);
}

void DisableVertexArray(int location)
{
    if (location < 0) {
        return;
    }
    StateCache& cache = Cache();
    const uint32_t index = static_cast<uint32_t>(location);
    if (index < kTrackedAttributes) {
        if (cache.arrayEnabled[index] == false) {
            return;
        }
        cache.arrayEnabled[index] = false;
    }
    CountStateCall();
    glDisableVertexAttribArray(index);
}

void DisableVertexArraysExcept(uint32_t locationMask)
{
    StateCache& cache = Cache();
    if (cache.attributeCount == 0) {
        GLint count = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
        // Asked once per reset and held between 1 and 32, so the shift below stays in range even
        // if the query yields 0.
        cache.attributeCount = std::min(static_cast<uint32_t>(std::max(count, 1)), kTrackedAttributes);
    }
    for (uint32_t index = 0; index < cache.attributeCount; ++index) {
        // With 16 attributes and mask 5 (bits 0 and 2), locations 1 and 3 to 15 are passed on;
        // DisableVertexArray skips those already known to be off.
        if ((locationMask & (1u << index)) == 0) {
            DisableVertexArray(static_cast<int>(index));
        }
    }
}

void SetVertexAttribute(int location, int size, uint32_t type, bool normalized, int stride, const void* pointer)
{
    if (location < 0) {
        return;
    }
    StateCache& cache = Cache();
    const uint32_t index = static_cast<uint32_t>(location);
    if (index < kTrackedAttributes) {
        std::optional<AttributeSource>& source = cache.sources[index];
        // glVertexAttribPointer captures the buffer bound at that moment, so the buffer is part of
        // what is compared. If the binding is unknown the source can't be recorded; the entry is
        // emptied and the call is made regardless.
        if (cache.arrayBuffer) {
            const AttributeSource wanted{*cache.arrayBuffer, size, type, normalized, stride, pointer};
            if (source == wanted) {
                return;
            }
            source = wanted;
        } else {
            source.reset();
        }
    }
    CountStateCall();
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

uint32_t VertexArrayBit(int location)
{
    // Locations from 32 up have no bit, and DisableVertexArraysExcept never visits them either.
    if (location < 0 || static_cast<uint32_t>(location) >= kTrackedAttributes) {
        return 0;
    }
    return 1u << static_cast<uint32_t>(location);
}

} // namespace zov
