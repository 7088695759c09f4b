#include "mapped_const_string_ref.h"

#include "InternTable.h"
#include "const_string_range.h"

#include <cstring>
#include <ostream>

namespace zov {

namespace {

// Interned by this unit's static initialiser; nothing reads it.
mapped_const_string_ref g_dummyName;
[[maybe_unused]] const bool g_dummyNameInterned = (InternLiteral(g_dummyName, "dummy"), true);

} // namespace

mapped_const_string_ref InternString(const char* text)
{
    if (text[0] == '\0') {
        return mapped_const_string_ref();
    }
    return mapped_const_string_ref(GetInternTable().Intern(text, std::strlen(text)));
}

mapped_const_string_ref InternString(const char* data, uint64_t length)
{
    // The stored name ends at its first NUL; a longer range could never match
    // it again and would be stored anew on every call.
    if (length == 0) {
        return mapped_const_string_ref();
    }
    length = ::strnlen(data, length);
    if (length == 0) {
        return mapped_const_string_ref();
    }
    return mapped_const_string_ref(GetInternTable().Intern(data, length));
}

mapped_const_string_ref InternString(const std::string& text)
{
    return InternString(text.data(), text.size());
}

mapped_const_string_ref InternString(const const_string_range& range)
{
    return InternString(range.data(), range.size());
}

void InternLiteral(mapped_const_string_ref& handle, const char* literal)
{
    if (literal[0] == '\0') {
        handle = mapped_const_string_ref();
        return;
    }
    handle = mapped_const_string_ref(GetInternTable().InternLiteral(literal));
}

void StreamWriteCString(std::ostream& stream, mapped_const_string_ref text)
{
    stream << text.c_str();
}

std::ostream& operator<<(std::ostream& stream, mapped_const_string_ref text)
{
    StreamWriteCString(stream, text);
    return stream;
}

} // namespace zov
