#pragma once

#include "ByteBuffer.h"
#include "Xml.h"

#include <cstring>
#include <string_view>

namespace zov::test {

// Parses text into document, as a file of that content would be. Throws the XML
// layer's AssertReleaseError when it does not parse. Header-only: the test program
// links the definitions library itself.
inline void ParseXmlText(Xml::FileInputDocument& document, std::string_view text)
{
    SharedByteArray bytes(new uint8_t[text.size() + 1]);
    std::memcpy(bytes.get(), text.data(), text.size());
    bytes.get()[text.size()] = 0;
    ParseXmlData(document, bytes, text.size());
}

} // namespace zov::test
