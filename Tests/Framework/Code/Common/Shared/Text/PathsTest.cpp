/*
 * Pins the path helpers, which work on text alone and accept both slash directions. Some return
 * views into their argument, some edit a string in place and others build a new one, and the tests
 * check those forms separately. Tables of cases carry the edge rules: empty input, missing
 * extensions, doubled slashes and steps above the root. R turns a string into a range and S turns
 * a range back into a string for comparison.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "Paths.h"
#include "StringRanges.h"

namespace zov {
namespace {

using test::R;
using test::S;

using PieceFunction = const_string_range (*)(const_string_range);

// The functions share one signature, so a single loop can run them all. GetDirectory keeps the
// closing slash and GetParentPath drops it. RemoveExtension ignores a dot inside a folder name,
// while GetExtension does not stop at a slash and returns "old/file" for "dir.old/file".
TEST(Paths, PathPieces)
{
    const struct
    {
        PieceFunction function;
        const char* name;
        // An owning string, because the results are views and their pointers are compared with
        // this storage below.
        std::string path;
        std::string expected;
    } cases[] = {
        {GetFileName, "GetFileName", "a/b\\c.png", "c.png"},
        {GetFileName, "GetFileName", "c.png", "c.png"},
        {GetFileName, "GetFileName", "a/", ""},
        {RemoveExtension, "RemoveExtension", "dir.old/file", "dir.old/file"},
        {RemoveExtension, "RemoveExtension", "a/b.c.d", "a/b.c"},
        {RemoveExtension, "RemoveExtension", "noext", "noext"},
        {GetFileNameWithoutExtension, "GetFileNameWithoutExtension", "x\\y/z.tar.gz", "z.tar"},
        {GetExtension, "GetExtension", "a/b.png", "png"},
        {GetExtension, "GetExtension", "dir.old/file", "old/file"},
        {GetExtension, "GetExtension", "noext", ""},
        {GetDirectory, "GetDirectory", "a/b/c", "a/b/"},
        {GetDirectory, "GetDirectory", "c", ""},
        {GetDirectory, "GetDirectory", "a\\c", "a\\"},
        {GetParentPath, "GetParentPath", "a/b/c", "a/b"},
        {GetParentPath, "GetParentPath", "c", ""},
        {GetFirstDirectory, "GetFirstDirectory", "a/b/c", "a/"},
        {GetFirstDirectory, "GetFirstDirectory", "abc", ""},
    };
    for (const auto& c : cases) {
        const const_string_range result = c.function(R(c.path));
        EXPECT_EQ(S(result), c.expected) << c.name << "(" << c.path << ")";
        // Views into the argument.
        EXPECT_TRUE(result.size() == 0 ||
                    (result.data() >= c.path.data() && result.data() + result.size() <= c.path.data() + c.path.size()));
    }
}

TEST(Paths, InPlaceEdits)
{
    const struct
    {
        std::string path, stripped;
    } strips[] = {{"a/b.png", "a/b"}, {"a.b/c", "a.b/c"}, {"a.b\\c", "a.b\\c"}, {"x.tar.gz", "x.tar"}, {"", ""}};
    for (const auto& c : strips) {
        // Edits a copy, so that a failure can still print the original path.
        std::string path = c.path;
        StripExtension(path);
        EXPECT_EQ(path, c.stripped) << c.path;
    }
    std::string path = "img/a.png";
    // The new extension is passed without its dot.
    ReplaceExtension(path, R("dds"));
    EXPECT_EQ(path, "img/a.dds");
    path = "a\\b\\c";
    // Returns a new string and leaves path alone, so the in-place version after it still has
    // backslashes to replace.
    EXPECT_EQ(ToForwardSlashes(R(path)), "a/b/c");
    ToForwardSlashesInPlace(path);
    EXPECT_EQ(path, "a/b/c");
}

// Spaces and slashes on both sides of the seam are trimmed and one slash is put between. If the
// folder is empty after trimming, no slash is added, so "/" and "/x" give "x"; an empty name still
// leaves the folder its slash, as in "a/".
TEST(Paths, JoinPathTrimsTheSeam)
{
    const struct
    {
        std::string folder, name, joined;
    } cases[] = {
        {"Fonts/", "/a.fnt", "Fonts/a.fnt"},
        {"", "a.fnt", "a.fnt"},
        {"Fonts ", " a.fnt", "Fonts/a.fnt"},
        {"a\\", "\\b", "a/b"},
        {"a", "", "a/"},
        {"", "", ""},
        {"/", "/x", "x"},
        {"a/b", " / ", "a/b/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinPath(R(c.folder), R(c.name)), c.joined) << '"' << c.folder << "\" + \"" << c.name << '"';
    }
}

// A ".." removes the part before it, or vanishes when there is none, so the result never climbs
// above its start. In "a/b/c/../../d" the two steps remove c and b, leaving "a/d". A leading slash
// is dropped, while a trailing one stays.
TEST(Paths, NormalizePath)
{
    const struct
    {
        std::string path, normal;
    } cases[] = {
        {"a/b/../c", "a/c"},
        {"a/b/c/../../d", "a/d"},
        {"b/../c", "c"},
        {"../c", "c"},
        {"a\\.\\b//c", "a/b/c"},
        {"/a/./././b///c", "a/b/c"},
        {"a/b/..", "a"},
        {"a/b/../", "a/"},
        {"a/../../../b", "b"},
        {"", ""},
        // Names that merely contain two dots are not parent steps.
        {"a/b..c/d", "a/b..c/d"},
        {"a/..b/c", "a/..b/c"},
        {"a/b../c", "a/b../c"},
        {"a/.../b", "a/.../b"},
        {"x/b..c/../d", "x/d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizePath(R(c.path)), c.normal) << c.path;
    }
}

// The first argument is a file, so its name is ignored and its folder is the start. From "a/b/" to
// "a/c/x.png" the shared part is "a/"; one step up leaves b, giving "../c/x.png".
TEST(Paths, MakeRelativePath)
{
    EXPECT_EQ(MakeRelativePath(R("a/b/file.xml"), R("a/c/x.png")), "../c/x.png");
    EXPECT_EQ(MakeRelativePath(R("a/b/file.xml"), R("a/b/x.png")), "x.png");
    EXPECT_EQ(MakeRelativePath(R("a/b/c/file.xml"), R("d/x.png")), "../../../d/x.png");
    EXPECT_EQ(MakeRelativePath(R("file.xml"), R("d/x.png")), "d/x.png");
}

// A star matches a run of characters, even an empty one, and a question mark exactly one; case
// counts. "*ab" against "aab" needs a second try: with an empty star the b meets the second a, so
// the star must take one character and matching start again.
TEST(Paths, WildcardMatch)
{
    const struct
    {
        const char* pattern;
        std::string text;
        bool matches;
    } cases[] = {
        {"*.png", "a.png", true},   {"*.png", ".png", true},
        {"*.png", "a.pngx", false}, {"a?c", "abc", true},
        {"a?c", "ac", false},       {"*", "", true},
        {"abc", "ab", false},       {"A*", "abc", false},
        {"ab", "abc", false},       {"", "", true},
        {"", "a", false},           {"**a**", "bab", true},
        {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false},
        {"*ab", "aab", true},       {"?", "", false},
        {"*a*", "bbb", false},      {"Fonts/*_?.fnt", "Fonts/big_1.fnt", true},
        {"*x", "x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardMatch(c.text.data(), c.text.size(), c.pattern), c.matches) << c.pattern << " vs " << c.text;
    }
    // The text is a range: characters past its length do not count, and NULs inside do.
    EXPECT_TRUE(WildcardMatch("abcdef", 3, "abc"));
    // The length is 3, so two characters remain after the pattern ends and the match fails,
    // although a C string would stop at the NUL.
    EXPECT_FALSE(WildcardMatch("a\0b", 3, "a"));
    EXPECT_TRUE(WildcardMatch("a\0b", 3, "a?b"));
}

} // namespace
} // namespace zov
