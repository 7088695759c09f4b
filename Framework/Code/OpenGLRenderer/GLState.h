#pragma once

#include "BlendMode.h"
#include "iRect.h"

#include <cstdint>

// Scissor, viewport and framebuffer binding in the coordinates of the screen
// table. Every function issues GL calls: main thread, with a current context.

namespace zov {

struct ScreenLayout;
struct fpRect;

// Applies the mode's row to the GL: the colour mask is opened, blending
// enabled and the equation set to add first, then the row is applied. Main
// thread, with a current context. Nothing when the mode is already applied
// (see GLStateCache.h).
void SetBlendMode(BlendMode mode);

// The GL window box (origin bottom-left) of a rect in the layout's virtual
// units; each value truncated toward zero.
iRect ScreenRectToPixels(const fpRect& rect, const ScreenLayout& layout);

// Clips drawing to the rect (a negative width or height clips to nothing).
void EnableScissor(const fpRect& rect, const ScreenLayout& layout);
void DisableScissor();

void SetViewportRect(const fpRect& rect, const ScreenLayout& layout);
// The layout's viewport, flipped to GL's bottom-left origin.
void SetViewport(const ScreenLayout& layout);

// Binds the screen framebuffer (0, the window, unless SetScreenFramebuffer
// changed it) and sets the layout's viewport. Offscreen drawing returns to the
// window through this.
void BindScreenTarget(const ScreenLayout& layout);
void SetScreenFramebuffer(uint32_t framebuffer);

// Chooses once between the ARB and the EXT framebuffer entry points; the EXT
// ones when the loader does not report GL_ARB_framebuffer_object. Later calls
// do nothing.
void DetectFramebufferApi();
bool UsesExtFramebufferApi();

// Framebuffer calls through the chosen entry points (DetectFramebufferApi
// must have run). Attach puts a 2D texture's level 0 at colour attachment 0 of
// the bound framebuffer.
uint32_t GenerateFramebuffer();
void BindFramebuffer(uint32_t framebuffer);
void AttachFramebufferTexture(uint32_t texture);
void DeleteFramebuffer(uint32_t framebuffer);
// The status of the bound framebuffer; kFramebufferComplete when usable.
uint32_t CheckFramebufferStatus();
constexpr uint32_t kFramebufferComplete = 0x8CD5; // GL_FRAMEBUFFER_COMPLETE

} // namespace zov
