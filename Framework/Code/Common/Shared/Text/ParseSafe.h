#pragma once

#include "const_string_range.h"

namespace zov::ParseSafe::detail {

// Whole-text parse through the type's stream extraction: true when text holds exactly
// one T and nothing else but white space. Reads the characters in place (no copy).
// Instantiated for Color3, std::string (one blank-delimited word) and unsigned int.
template <typename T>
bool IstreamParse(const_string_range text, T& out);

} // namespace zov::ParseSafe::detail
