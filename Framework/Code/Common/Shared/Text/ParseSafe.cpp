/*
 * Parses a whole text as one value by running the type's operator>> over the characters where they
 * lie. IstreamParse wraps the range in a RangeStreamBuffer, extracts once, then looks through what
 * is left. The template body lives here, so a further type needs its own explicit instantiation.
 */
#include "ParseSafe.h"

#include <istream>
#include <streambuf>
#include <string>

#include "Color3.h"
#include "TextForms.h"

namespace zov::ParseSafe::detail {

namespace {

// Read-only stream buffer over characters it does not own.
class RangeStreamBuffer : public std::streambuf
{
public:
    RangeStreamBuffer(const char* data, size_t size)
    {
        // The get area is never written through; streambuf just wants char*.
        char* first = const_cast<char*>(data);
        setg(first, first, first + size);
    }
};

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

template <typename T>
bool IstreamParse(const_string_range text, T& out)
{
    RangeStreamBuffer buffer(text.data(), text.size());
    std::istream stream(&buffer);
    stream >> out;
    // An extraction that reached the end has set eofbit, so nothing is left to scan. Otherwise "12
    // " passes and "12 x" fails, though out already holds 12.
    if (stream.good()) {
        for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
            if (!IsBlank(c)) {
                stream.setstate(std::ios_base::failbit);
                break;
            }
        }
    }
    return !stream.fail() && !stream.bad();
}

template bool IstreamParse<Color3>(const_string_range text, Color3& out);
template bool IstreamParse<std::string>(const_string_range text, std::string& out);
template bool IstreamParse<unsigned int>(const_string_range text, unsigned int& out);

} // namespace zov::ParseSafe::detail
