/*
 * Recognises a plain PCM WAV file held in memory and hands out its sample bytes. OpenBytes checks
 * the header first, then stores the format fields and puts the reader on the first PCM byte.
 * Decode reads on from wherever the reader stands and Rewind moves it back to the offset OpenBytes
 * stored, so both work on the same reader. Close drops that reader, and the destructor and each
 * OpenBytes go through it.
 */
#include "WavFile.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

// The shortest file looked at at all; a file needs 44 bytes to hold the
// smallest complete header, which the chunk checks below enforce.
constexpr uint32_t kMinimumFileSize = 37;
constexpr uint32_t kMinimumFormatSize = 16;
constexpr uint32_t kMaximumDataSize = 1u << 30;
constexpr uint64_t kFormatChunkStart = 20; // first byte of the format chunk's content

uint16_t Read16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t Read32(const uint8_t* bytes)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would run into the sign bit.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool HasTag(const uint8_t* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

} // namespace

WavFile::WavFile() = default;

WavFile::~WavFile()
{
    Close();
}

bool WavFile::OpenBytes(const std::string& name, SharedByteArray bytes, uint32_t size)
{
    // Closing first means a rejected file leaves the object closed, not still holding the previous
    // one.
    Close();
    if (!bytes || size < kMinimumFileSize) {
        return false;
    }
    const uint8_t* data = bytes.get();
    if (!HasTag(data, "RIFF") || !HasTag(data + 8, "WAVE") || !HasTag(data + 12, "fmt ")) {
        return false;
    }
    const uint32_t formatSize = Read32(data + 16);
    const uint16_t audioFormat = Read16(data + 20);
    const uint16_t channels = Read16(data + 22);
    const uint32_t sampleRate = Read32(data + 24);
    const uint16_t blockAlign = Read16(data + 32);
    const uint16_t bitsPerSample = Read16(data + 34);
    if (formatSize < kMinimumFormatSize || audioFormat != 1 || (channels != 1 && channels != 2) ||
        (bitsPerSample != 8 && bitsPerSample != 16)) {
        return false;
    }
    // The data chunk's header must follow the whole format chunk within the file.
    const uint64_t dataHeader = kFormatChunkStart + formatSize;
    // The sum is 64-bit, so a format size near 2^32 cannot wrap round and pass. With the smallest
    // size, 16, the tag sits at 36 and the PCM bytes start at 44.
    if (dataHeader + 8 > size || !HasTag(data + dataHeader, "data")) {
        return false;
    }
    const uint32_t dataSize = Read32(data + dataHeader + 4);
    if (dataSize >= kMaximumDataSize) {
        return false;
    }

    m_dataStart = dataHeader + 8;
    m_bytes = std::make_unique<ByteReader>(std::move(bytes), size);
    m_bytes->SetPos(m_dataStart);
    m_name = name;
    m_sampleRate = sampleRate;
    m_bytesPerFrame = blockAlign;
    m_channels = channels;
    m_bytesPerSample = bitsPerSample / 8;
    m_format = FormatFor(channels, bitsPerSample);
    m_dataSize = dataSize;
    m_remaining = dataSize;
    m_open = true;
    return true;
}

uint32_t WavFile::Decode(uint8_t* destination, uint32_t count, bool& ended)
{
    // Asking for exactly the bytes left does not set ended; the next non-zero request, which gets
    // nothing, does.
    const uint32_t got = static_cast<uint32_t>(std::min<uint64_t>(count, m_bytes->Remaining()));
    m_bytes->ReadBytes(destination, got);
    if (got < count) {
        ended = true;
    }
    return got;
}

uint32_t WavFile::Rewind()
{
    if (!m_open) {
        return 0;
    }
    m_remaining = m_dataSize;
    m_bytes->SetPos(std::min(m_bytes->Size(), m_dataStart));
    return m_dataSize;
}

void WavFile::Close()
{
    m_open = false;
    m_name.clear();
    m_bytes.reset();
    m_remaining = 0;
}

} // namespace zov
