#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zov {

// Reading of one language table file: UTF-8 text, one entry a line.
//
// Lines end at LF, CR, CR LF or LF CR. Blank lines and lines whose very first
// character is '#' are skipped. Other lines split at tabs, a run of tabs being
// one separator; a line of 2 or 3 fields is an entry (key, text, an ignored
// third field), any other line is skipped without a message. In key and text
// every backslash-n pair becomes a line break, then one pair of enclosing
// double quotes is removed.

// Calls onEntry with key and text for every entry, in file order (repeated
// keys included: the table decides which one counts). Returns the number of
// lines of the file, trailing empty lines not counted; 0 means an empty file.
uint32_t ReadLocalizationTable(std::string_view bytes,
                               const std::function<void(std::string& key, std::string& text)>& onEntry);

// The text with every backslash-n pair replaced by a line break.
std::string ReplaceNewlineEscapes(const std::string& text);

} // namespace zov
