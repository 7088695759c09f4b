/*
 * Checks that an archive made over a shared byte buffer hands its bytes out in order and throws
 * once a read passes the length it was given.
 */
#include "BufferArchive.h"

#include "ArchiveIO.h"
#include "InputArchive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zov {
namespace {

TEST(BufferArchive, ReadsTheGivenBytesFromTheStart)
{
    // Four bytes are allocated but three declared, so an archive that ignored the length would
    // read the 9.
    const uint8_t data[] = {7, 1, 0, 9};
    SharedByteArray bytes(new uint8_t[sizeof(data)]);
    std::memcpy(bytes.get(), data, sizeof(data));

    const std::shared_ptr<InputArchive> archive = MakeBufferArchive(bytes, 3);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(archive->Remaining(), 3u);
    uint8_t value = 0;
    ArchiveReadByte(*archive, value);
    EXPECT_EQ(value, 7);
    bool flag = false;
    ArchiveReadBool(*archive, flag);
    EXPECT_TRUE(flag);
    ArchiveReadByte(*archive, value);
    EXPECT_EQ(value, 0);
    // The fourth byte lies past the given length.
    EXPECT_THROW(ArchiveReadByte(*archive, value), InputArchive::CorruptData);
}

} // namespace
} // namespace zov
