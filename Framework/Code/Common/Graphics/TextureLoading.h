#pragma once

#include "TextureSampling.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class PhysicalTexture;

// Loads the PNG file name + ".png" of the game data into a new texture of
// that name. Pixels are premultiplied by alpha unless the name carries the
// tag "nonpremul" in its last bracketed list ("glow[add, nonpremul]"); the
// brackets stay part of the name and the file name. scale multiplies the
// logical size. flags (the texture rule's) has no effect.
//
// Returns null when the file is missing or is not a sound PNG; callers treat
// that as no texture. Any thread: the returned texture has its final sizes at
// once, and its GL image is made on the main thread, right away when called
// there, else by a job pushed onto the main-thread queue before this returns
// (so it runs before completions the caller pushes afterwards).
std::shared_ptr<PhysicalTexture> LoadPhysicalTexture(const std::string& name, const TextureSampling& sampling,
                                                     uint32_t flags, float scale);

} // namespace zov
