#include "RecentNames.h"

#include "NameHash.h"

#include <cstring>

namespace zov {

namespace {

// Longer texts are rare in definitions and go straight to the table.
constexpr uint64_t kLongestCached = 64;
constexpr uint64_t kSlots = 512;

struct Slot
{
    uint64_t hash = 0;
    uint64_t length = 0;
    mapped_const_string_ref name;
};

// Per thread: the main thread and the worker load definition groups at the same
// time, and a lock here would cost what the cache saves. Handles never dangle: the
// intern table keeps every text until the process ends.
thread_local Slot t_slots[kSlots];

} // namespace

mapped_const_string_ref InternRecent(const char* text)
{
    const uint64_t length = std::strlen(text);
    if (length == 0 || length > kLongestCached) {
        return InternString(text);
    }
    const uint64_t hash = HashDefinitionText(text, length);
    Slot& slot = t_slots[hash % kSlots];
    if (slot.hash == hash && slot.length == length && std::memcmp(slot.name.c_str(), text, length) == 0) {
        return slot.name;
    }
    slot.name = InternString(text, length);
    slot.hash = hash;
    slot.length = length;
    return slot.name;
}

} // namespace zov
