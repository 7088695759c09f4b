/*
 * Exercises the compression helpers in both directions: encoding and decoding the sized Z form,
 * and inflating raw or zlib data into a caller's buffer. ZipPackBuilder supplies input that
 * EncodeZ did not produce, including blocks whose declared size is wrong. The common rule is that
 * a decode succeeds only if the output size matches exactly.
 */
#include "DeflateCodec.h"

#include "ZipPackBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ZipPackBuilder;

// Returns a view into the string, which has to outlive every use of the pointer.
const uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}

// Takes the length from size, not from a terminator, so zero bytes in the data survive.
std::string Text(const SharedByteArray& bytes, uint32_t size)
{
    return std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

TEST(DeflateCodec, EncodeZAndDecodeZRoundTrip)
{
    for (const std::string& content : {std::string(), std::string("a"), std::string(100000, 'q') + "end"}) {
        SharedByteArray encoded;
        uint32_t encodedSize = 0;
        ASSERT_TRUE(EncodeZ(encoded, encodedSize, Bytes(content), content.size(), 9));
        // Even empty content encodes to at least 9 bytes, the same minimum below which DecodeZ
        // refuses its input.
        ASSERT_GE(encodedSize, 9u);

        SharedByteArray decoded;
        // The odd starting value proves that success writes the size, even when the result is 0.
        uint32_t decodedSize = 12345;
        ASSERT_TRUE(DecodeZ(decoded, decodedSize, encoded.get(), encodedSize));
        EXPECT_EQ(decodedSize, content.size());
        EXPECT_EQ(Text(decoded, decodedSize), content);
    }
}

TEST(DeflateCodec, DecodeZReadsDataOfOtherWriters)
{
    const std::string z = ZipPackBuilder::MakeZ("<xml>hello</xml>");
    SharedByteArray decoded;
    uint32_t size = 0;
    ASSERT_TRUE(DecodeZ(decoded, size, Bytes(z), z.size()));
    EXPECT_EQ(Text(decoded, size), "<xml>hello</xml>");
}

TEST(DeflateCodec, DecodeZRefusesBadDataAndLeavesTheSizeAlone)
{
    const std::string content(5000, 'z');
    const std::string good = ZipPackBuilder::MakeZ(content);
    std::string corrupted = good;
    // XOR with a nonzero value is sure to change the byte in the middle.
    corrupted[good.size() / 2] ^= 0x55;
    const struct
    {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"shorter than 9 bytes", good.substr(0, 8)},
        {"truncated stream", good.substr(0, good.size() - 3)},
        {"declares more than it holds", ZipPackBuilder::MakeZ(content, 5001)},
        {"declares less than it holds", ZipPackBuilder::MakeZ(content, 4999)},
        {"declares beyond the limit", ZipPackBuilder::MakeZ(content, kMaxZDecodedSize + 1)},
        {"declares more than deflate can reach", ZipPackBuilder::MakeZ("tiny", kMaxZDecodedSize)},
        {"damaged stream", corrupted},
        {"raw deflate without zlib header", "\x05\x00\x00\x00" + ZipPackBuilder::RawDeflate("hello")},
    };
    for (const auto& c : cases) {
        SharedByteArray decoded;
        // The marker 77 must survive, showing that a refused decode doesn't touch the caller's
        // size.
        uint32_t size = 77;
        EXPECT_FALSE(DecodeZ(decoded, size, Bytes(c.data), c.data.size())) << c.what;
        EXPECT_EQ(size, 77u) << c.what;
    }
}

TEST(DeflateCodec, InflateRawNeedsTheExactSize)
{
    const std::string content = "pack entry content, pack entry content";
    const std::string packed = ZipPackBuilder::RawDeflate(content);
    // One spare byte gives the oversized request below room to write, so it must fail because the
    // data ends early.
    std::vector<uint8_t> out(content.size() + 1);
    const auto inflate = [&](uint32_t length) {
        return InflateRaw(out.data(), length, Bytes(packed), static_cast<uint32_t>(packed.size()));
    };
    EXPECT_TRUE(inflate(static_cast<uint32_t>(content.size())));
    // Compared before the failing calls, which may write to the same buffer.
    EXPECT_EQ(std::string(out.begin(), out.begin() + content.size()), content);
    EXPECT_FALSE(inflate(static_cast<uint32_t>(content.size() - 1)));
    EXPECT_FALSE(inflate(static_cast<uint32_t>(content.size() + 1)));

    const std::string empty = ZipPackBuilder::RawDeflate("");
    // An entry without content needs no output buffer: null with length 0 succeeds.
    EXPECT_TRUE(InflateRaw(nullptr, 0, Bytes(empty), static_cast<uint32_t>(empty.size())));
}

TEST(DeflateCodec, UncompressExactNeedsTheExactSize)
{
    const std::string z = ZipPackBuilder::MakeZ("twelve bytes");
    std::vector<uint8_t> out(13);
    // The zlib stream starts after the first four bytes of the Z block, hence the offset and the
    // shortened length. The text has 12 characters, so 13 and 11 must both fail.
    EXPECT_TRUE(UncompressExact(out.data(), 12, Bytes(z) + 4, z.size() - 4));
    EXPECT_FALSE(UncompressExact(out.data(), 13, Bytes(z) + 4, z.size() - 4));
    EXPECT_FALSE(UncompressExact(out.data(), 11, Bytes(z) + 4, z.size() - 4));
}

} // namespace
} // namespace zov
