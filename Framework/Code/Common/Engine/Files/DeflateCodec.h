#pragma once

#include "ByteBuffer.h"

#include <cstdint>

namespace zov {

// zlib-backed codecs of the game data: raw deflate for pack entries, and the
// ".z" file format: a 4-byte little-endian uncompressed size followed by one
// zlib stream of the whole content.

// The largest content a ".z" file may declare.
inline constexpr uint32_t kMaxZDecodedSize = 279'999'999;

// Deflate never expands data more than 1032 to 1; a declared size beyond that
// cannot be honest, so it is refused before anything is allocated.
inline constexpr uint64_t kMaxDeflateRatio = 1032;

// Raw deflate (no zlib header or trailer) of sourceLength bytes, decompressed
// in one go into exactly destinationLength bytes. True only when the stream
// ends and filled the destination exactly.
bool InflateRaw(uint8_t* destination, uint32_t destinationLength, const uint8_t* source, uint32_t sourceLength);

// zlib's uncompress; true only when it succeeds and produces exactly
// destinationLength bytes.
bool UncompressExact(uint8_t* destination, uint64_t destinationLength, const uint8_t* source, uint64_t sourceLength);

// Decodes ".z" data. On success out owns the decoded bytes and outSize is set;
// on failure outSize is untouched (out may hold a block). Fails for data
// shorter than 9 bytes, a declared size above kMaxZDecodedSize or beyond what
// the stream can hold, and a stream that does not decode to exactly the
// declared size.
bool DecodeZ(SharedByteArray& out, uint32_t& outSize, const uint8_t* data, uint64_t length);

// Encodes length bytes as ".z" data with the zlib level (0-9, or -1 for
// zlib's default). Fails, leaving out and outSize untouched, for content
// larger than kMaxZDecodedSize (DecodeZ would refuse it) or when zlib fails.
bool EncodeZ(SharedByteArray& out, uint32_t& outSize, const uint8_t* data, uint64_t length, int level);

} // namespace zov
