#pragma once

#include <string>

namespace zov {

// The user's preferred language as a language code, possibly followed by "-"
// and a region ("fr", "pt-BR"); empty when the system names none. Read from the
// first of LANGUAGE (the first entry of its ':' list), LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; the encoding and modifier are dropped
// ("de_DE.UTF-8@euro" gives "de-DE"), and "C" or "POSIX" mean none.
std::string GetSystemLanguage();

} // namespace zov
