#pragma once

#include "HashFunctionsRH.h"

#include <cstdint>

namespace zov {

// The hash of a definition text: the containers' text hash, so a name hashed
// once serves the definition tables and the hash maps alike. Nothing stores it.
inline uint64_t HashDefinitionText(const char* data, uint64_t length)
{
    return StringHashRH(data, length);
}

} // namespace zov
