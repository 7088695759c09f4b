/*
 * Pins how a four-part version is packed into one integer, compared without its major part, and
 * turned into text.
 */
#include "GameVersion.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(GameVersion, PacksAndUnpacksItsFourParts)
{
    const GameVersion running = GetGameVersion();
    EXPECT_EQ(running, (GameVersion{3, 5, 2, 1}));
    // 3 * 10000000 + 5 * 10000 + 2 * 100 + 1 = 30050201.
    EXPECT_EQ(running.Pack(), 30050201);
    EXPECT_EQ(GameVersion::Unpack(running.Pack()), running);

    // The second case fills the last three parts to their digit limits; the last packs to
    // 2147483647, the largest int32_t.
    const GameVersion cases[] = {{0, 0, 0, 0}, {1, 999, 99, 99}, {12, 0, 7, 3}, {214, 748, 36, 47}};
    for (const GameVersion& version : cases) {
        EXPECT_EQ(GameVersion::Unpack(version.Pack()), version) << FormatGameVersion(version);
    }
}

TEST(GameVersion, CompareKeyIgnoresTheMajorPart)
{
    const GameVersion older{9, 5, 2, 1};
    EXPECT_EQ(older.CompareKey(), 50201);
    // 50201 against 50202: the major parts 9 and 1 play no role.
    EXPECT_LT(older.CompareKey(), (GameVersion{1, 5, 2, 2}.CompareKey()));
    EXPECT_LT(older.CompareKey(), (GameVersion{1, 5, 3, 0}.CompareKey()));
    EXPECT_LT(older.CompareKey(), (GameVersion{1, 6, 0, 0}.CompareKey()));
    EXPECT_EQ(older.CompareKey(), (GameVersion{4, 5, 2, 1}.CompareKey()));
}

TEST(GameVersion, TextForms)
{
    EXPECT_EQ(FormatGameVersion(GetGameVersion()), "3.5.2.1");
    EXPECT_EQ(FormatGameVersion({-1, 0, 10, 200}), "-1.0.10.200");
    EXPECT_EQ(GetGameReleaseText(), "Release 5 (v2.1)\nBuild 3.5.2.1");
    EXPECT_EQ(&GetGameReleaseText(), &GetGameReleaseText());
    // Text without exactly four dot-separated parts gives an empty string, but an empty part is
    // accepted.
    EXPECT_EQ(FormatReleaseText("1.2.3"), "");
    EXPECT_EQ(FormatReleaseText("1.2.3.4.5"), "");
    EXPECT_EQ(FormatReleaseText("a.b..d"), "Release b (v.d)\nBuild a.b..d");
}

} // namespace
} // namespace zov
