#pragma once

#include "BlendMode.h"

#include <cstdint>

// What the batches last told the GL, so that a flush repeating the previous
// one's state skips the calls. Main thread, with a current context.
//
// The cache only knows what went through these calls. Code that changes the
// same state another way (colour mask, depth, program, texture or buffer
// binds, vertex arrays) must go through them or call ForgetGLState
// afterwards, and a new context starts with ForgetGLState. Deleting a
// texture or buffer must be reported (ForgetTexture, ForgetBuffer): the GL
// unbinds it and may hand its name out again.
//
// Between flushes the vertex arrays of the last one stay enabled and the
// last vertex and index buffers stay bound; each flush disables the arrays it
// does not use before drawing.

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
// The colour mask was opened on all channels another way (clears): only the
// one mode that narrows it stops being current.
void NoteColorMaskOpened();

// Depth test and depth writes, each set only when it differs.
void SetGLDepthTest(bool enabled);
void SetGLDepthWrite(bool enabled);
void SetGLCullFace(bool enabled);

// Texture units, numbered from 0 (GL_TEXTURE0).
void SelectTextureUnit(uint32_t unit);
// Binds the texture to GL_TEXTURE_2D of the unit, which is left active.
// True when it was not bound there already.
bool BindTexture2D(uint32_t unit, uint32_t texture);
// Binds to GL_TEXTURE_2D of whichever unit is active (uploads, sampling).
bool BindTextureOnActiveUnit(uint32_t texture);
// Called when a texture is deleted: the GL binds 0 wherever it was bound.
void ForgetTexture(uint32_t texture);

// GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER bindings.
void BindArrayBuffer(uint32_t buffer);
void BindElementBuffer(uint32_t buffer);
// Called when a buffer is deleted: the GL unbinds it, also from the vertex
// attributes that read from it.
void ForgetBuffer(uint32_t buffer);

// Vertex attribute arrays by location. Negative locations are ignored.
void EnableVertexArray(int location);
void DisableVertexArray(int location);
// Disables every enabled array whose location bit is not in the mask.
void DisableVertexArraysExcept(uint32_t locationMask);
// glVertexAttribPointer against the bound array buffer (BindArrayBuffer
// first), skipped when the attribute already reads exactly this.
void SetVertexAttribute(int location, int size, uint32_t type, bool normalized, int stride, const void* pointer);
// The bit of a location in a DisableVertexArraysExcept mask; 0 for -1.
uint32_t VertexArrayBit(int location);

} // namespace zov
