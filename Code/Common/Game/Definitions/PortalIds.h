#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Portal ids: the one-character slot ids of room pictures and level patches. "1" to "9"
// are bits 0 to 8, "a" to "z" bits 9 to 34, "A" to "Z" bits 35 to 60; a set of several
// is written as its characters joined by '+'. Space and "0" stand for no slot.

namespace zov {

// The bit of a slot character; 0 for space and "0". Any other character throws
// AssertReleaseError "Invalid portal id: <c>. Must be a sequence of character 1-9, a-z, A-Z.".
uint64_t PortalIdFromChar(char character);

// The OR of the slot characters of a '+'-joined text; "" gives 0. A piece that is not
// exactly one character (an empty piece included) throws AssertReleaseError
// "Invalid portal string: <text>. Must be a sequence of character 1-9, a-z, A-Z, separated by a '+'.".
uint64_t ParsePortalIds(std::string_view text);

// The characters of the set bits from bit 0 upward joined by '+'; "0" for no bits.
std::string PortalIdsToString(uint64_t ids);

} // namespace zov
