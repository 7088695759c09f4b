/*
 * Streams the text as a C string, so a width set on the stream pads it.
 */
#include "const_string_ref.h"

#include <ostream>

namespace zov {

void StreamWriteCString(std::ostream& stream, const_string_ref text)
{
    stream << text.c_str();
}

std::ostream& operator<<(std::ostream& stream, const_string_ref text)
{
    StreamWriteCString(stream, text);
    return stream;
}

} // namespace zov
