#pragma once

#include <string>

// What the program entry asks of the OpenGL implementation before the engine
// starts: the extension loader, the report of -glinfo and the minimum
// requirements. Every function needs a current context on the calling thread.

namespace zov {

struct ScreenLayout;

// Loads the extension entry points (GLEW). False with the loader's own error
// text when it fails.
bool InitGlExtensions(std::string& error);

// The seven-line report of -glinfo, each line ended by "\n": vendor,
// renderer, version, GLSL version, maximum texture size and whether the ARB
// and the EXT framebuffer-object extensions are supported.
std::string GetGlInfoReport();

// The first requirement the implementation misses, as the text the player is
// shown (OpenGL 2.1, framebuffer objects, 4096 x 4096 textures); empty when
// all are met.
std::string CheckGlRequirements();

// The start of a frame: binds the window's framebuffer for the screen, sets
// the viewport to the whole target and clears colour (to transparent black)
// and depth with depth writes and every colour channel enabled.
void ClearScreenTarget(const ScreenLayout& screen);

// Polygons drawn filled, or as outlines in wireframe mode.
void SetWireframe(bool wireframe);

} // namespace zov
