#pragma once

#include "mapped_const_string_ref.h"

namespace zov {

// InternString for the texts the definition readers intern: the same handle, found
// first among this thread's recently interned texts. Definition files name the same
// sprites, sounds and templates again and again, and the intern table's lookup takes
// its lock and hashes a character at a time.
mapped_const_string_ref InternRecent(const char* text);

} // namespace zov
