#pragma once

#include "BlendMode.h"

#include <cstdint>

// What the batches last told the GL, so that a flush repeating the previous
// one's state skips the calls. Main thread, with a current context.
//
// The cache only knows what went through these calls. Code that changes the
// same state another way (colour mask, depth, program) must go through them
// or call ForgetGLState afterwards, and a new context starts with
// ForgetGLState.

namespace zov {

// Forgets every cached value, including the per-program uniform values.
void ForgetGLState();
// Changes whenever ForgetGLState runs; per-program caches compare it.
uint64_t GetGLStateGeneration();

// glUseProgram unless the program is already current. True when it was not.
bool UseProgram(uint32_t program);
// Called when a program is deleted: its name may be handed out again.
void ForgetProgram(uint32_t program);

// The blend mode last applied by SetBlendMode, or false when unknown.
bool IsBlendModeCurrent(BlendMode mode);
void SetCurrentBlendMode(BlendMode mode);
// The colour mask, blending or equation were changed another way.
void ForgetBlendMode();

// Depth test and depth writes, each set only when it differs.
void SetGLDepthTest(bool enabled);
void SetGLDepthWrite(bool enabled);

} // namespace zov
