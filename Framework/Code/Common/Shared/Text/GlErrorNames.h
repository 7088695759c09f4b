#pragma once

#include <cstdint>
#include <unordered_map>

namespace zov {

// The symbolic names of the error codes OpenGL reports, for messages about
// failed graphics calls. The codes are the standard's plain numbers, so no GL
// header is needed here.
const std::unordered_map<uint32_t, const char*>& GetGlErrorNames();

// The name of code, or null when the table has no entry for it.
const char* FindGlErrorName(uint32_t code);

} // namespace zov
