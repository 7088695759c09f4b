#pragma once

#include "ByteBuffer.h"
#include "fpRect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zov::fuzz {

// The fuzzer's bytes in a buffer the readers can own and share, with one zero byte
// after them for readers that want a terminator.
inline SharedByteArray CopyInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes(new uint8_t[size + 1]);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    bytes[size] = 0;
    return bytes;
}

// An input laid out as two bytes of a box's size (width / 2, height), then texts
// separated by zero bytes: a text and its arguments for the label targets.
struct BoxAndTexts
{
    fpRect box;
    std::vector<std::string> texts; // at least one
};

inline BoxAndTexts SplitBoxAndTexts(const uint8_t* data, size_t size)
{
    BoxAndTexts out;
    out.box = fpRect(5.0f, 5.0f, static_cast<float>(data[0]) * 2.0f, static_cast<float>(data[1]));
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (size_t split = rest.find('\0'); split != std::string_view::npos; split = rest.find('\0')) {
        out.texts.emplace_back(rest.substr(0, split));
        rest.remove_prefix(split + 1);
    }
    out.texts.emplace_back(rest);
    return out;
}

// An input laid out as a little-endian count of command bytes, the commands, then a
// file: the commands drive what is done with the file.
struct CommandsAndFile
{
    const uint8_t* commands = nullptr;
    size_t commandCount = 0;
    SharedByteArray file;
    size_t fileSize = 0;
};

// False when the input is too short to hold the count.
inline bool SplitCommandsAndFile(const uint8_t* data, size_t size, CommandsAndFile& out)
{
    if (size < 2) {
        return false;
    }
    uint16_t commandBytes = 0;
    std::memcpy(&commandBytes, data, 2);
    out.commandCount = commandBytes < size - 2 ? commandBytes : size - 2;
    out.commands = data + 2;
    out.fileSize = size - 2 - out.commandCount;
    out.file = CopyInput(data + 2 + out.commandCount, out.fileSize);
    return true;
}

} // namespace zov::fuzz
