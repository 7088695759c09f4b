/*
 * Wraps zlib for two shapes of data: headerless deflate streams, and blocks made of a 32-bit size
 * followed by a zlib stream. Both exact decoders report success only when zlib finishes and the
 * byte count equals the expected one, so a true result means a completely filled destination.
 * DecodeZ vets the size field before it allocates and then leaves the rest to UncompressExact;
 * EncodeZ writes the layout DecodeZ reads.
 */
#include "DeflateCodec.h"

#include "LittleEndian.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace zov {

namespace {

constexpr uint64_t kZHeaderSize = 4;
// Being larger than kZHeaderSize, this minimum also keeps the subtraction in DecodeZ from
// wrapping.
constexpr uint64_t kMinZFileSize = 9;

} // namespace

bool InflateRaw(uint8_t* destination, uint32_t destinationLength, const uint8_t* source, uint32_t sourceLength)
{
    // zlib refuses a null output even when no room is asked for.
    uint8_t spare = 0;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = sourceLength;
    stream.next_out = destination != nullptr ? destination : &spare;
    stream.avail_out = destinationLength;
    // Negative window bits tell zlib to expect no header or checksum.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return false;
    }
    // One call is enough because input and output are both whole. A destination that is too small
    // ends without Z_STREAM_END and so counts as failure.
    const int result = inflate(&stream, Z_NO_FLUSH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    return result == Z_STREAM_END && produced == destinationLength;
}

bool UncompressExact(uint8_t* destination, uint64_t destinationLength, const uint8_t* source, uint64_t sourceLength)
{
    uint8_t spare = 0;
    uLongf produced = destinationLength;
    const int result = uncompress(destination != nullptr ? destination : &spare, &produced, source, sourceLength);
    return result == Z_OK && produced == destinationLength;
}

bool DecodeZ(SharedByteArray& out, uint32_t& outSize, const uint8_t* data, uint64_t length)
{
    if (data == nullptr || length < kMinZFileSize) {
        return false;
    }
    const uint32_t declared = ReadU32(data);
    const uint64_t streamLength = length - kZHeaderSize;
    // The division rounds up: a declared size of 1033 gives (1033 + 1031) / 1032 = 2, so at least
    // two stream bytes are needed. kMaxDeflateRatio is 64 bits wide, which keeps the sum from
    // overflowing.
    if (declared > kMaxZDecodedSize || (declared + kMaxDeflateRatio - 1) / kMaxDeflateRatio > streamLength) {
        return false;
    }
    out = SharedByteArray(new uint8_t[declared]);
    if (!UncompressExact(out.get(), declared, data + kZHeaderSize, streamLength)) {
        return false;
    }
    outSize = declared;
    return true;
}

bool EncodeZ(SharedByteArray& out, uint32_t& outSize, const uint8_t* data, uint64_t length, int level)
{
    if (length > kMaxZDecodedSize) {
        return false;
    }
    const uLong bound = compressBound(length);
    auto* block = static_cast<uint8_t*>(std::malloc(bound + kZHeaderSize));
    if (block == nullptr) {
        return false;
    }
    WriteU32(block, static_cast<uint32_t>(length));
    // Goes in as the room available and comes back as the bytes written.
    uLongf compressedLength = bound;
    if (compress2(block + kZHeaderSize, &compressedLength, data, length, level) != Z_OK) {
        std::free(block);
        return false;
    }
    const uint64_t total = compressedLength + kZHeaderSize;
    // When realloc fails the old block is still valid and merely larger than needed, so it is
    // kept.
    if (auto* shrunk = static_cast<uint8_t*>(std::realloc(block, total))) {
        block = shrunk;
    }
    // The block came from malloc, so it needs free as its deleter instead of an array delete.
    out = SharedByteArray(block, [](uint8_t* bytes) { std::free(bytes); });
    outSize = static_cast<uint32_t>(total);
    return true;
}

} // namespace zov
