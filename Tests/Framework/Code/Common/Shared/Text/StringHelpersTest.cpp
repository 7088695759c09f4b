/*
 * Checks the helpers that cut text into pieces, test its form and convert it, comparing each
 * result exactly. R makes a range from a string and S makes a string from a range, so results of
 * both kinds can be compared as plain text. The splitters differ mainly in their handling of empty
 * pieces: some drop them, some keep them, and NextToken reports one only in front of a leading
 * separator. SplitString adds to the vector it is given, so the tests clear that vector between
 * calls.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "StringHelpers.h"
#include "StringRanges.h"

namespace zov {
namespace {

using test::R;
using test::S;

TEST(StringHelpers, SplitStringDropsAndKeepsSeparators)
{
    std::vector<std::string> tokens = {"kept"};
    SplitString(",a,,b,", ",", tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"kept", "a", "b"}));

    tokens.clear();
    // The second argument lists separators to drop, the third separators to return as pieces of
    // their own, so "//" yields two "/" entries.
    SplitStringKeep("a/b//c d", " ", "/", tokens);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "/", "b", "/", "/", "c", "d"}));

    tokens.clear();
    SplitString("", ",", tokens);
    EXPECT_TRUE(tokens.empty());
}

TEST(StringHelpers, NextTokenAndSplitRange)
{
    const std::string text = ",a,,b";
    const_string_range range = R(text);
    // A separator at the very start ends an empty token. Later a token takes the whole run of
    // separators behind it: "a,,b" gives "a" and leaves "b".
    EXPECT_EQ(S(NextToken(range, ",", "")), "");
    EXPECT_EQ(S(range), "a,,b");
    EXPECT_EQ(S(NextToken(range, ",", "")), "a");
    EXPECT_EQ(S(range), "b");
    EXPECT_EQ(S(NextToken(range, ",", "")), "b");
    EXPECT_EQ(range.size(), 0u);

    const std::string padded = "  key = value ;next";
    range = R(padded);
    // Characters in the last argument are trimmed from both ends of the token, so "  key " becomes
    // "key".
    EXPECT_EQ(S(NextToken(range, "=", " ")), "key");
    EXPECT_EQ(S(NextToken(range, ";", " ")), "value");
    EXPECT_EQ(S(range), "next");

    const std::string blanks = "   ";
    range = R(blanks);
    EXPECT_EQ(S(NextToken(range, ",", " ")), "");
    EXPECT_EQ(range.size(), 0u);

    std::vector<const_string_range> pieces;
    SplitRange(R(text), ",", pieces);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(S(pieces[0]), "");
    EXPECT_EQ(S(pieces[1]), "a");
    EXPECT_EQ(S(pieces[2]), "b");
    pieces.clear();
    SplitRange(R(""), ",", pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST(StringHelpers, SplitByDelimiterStringKeepsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(SplitByDelimiterString("x+y++z", "+"), (Pieces{"x", "y", "", "z"}));
    EXPECT_EQ(SplitByDelimiterString("a - ", " - "), (Pieces{"a", ""}));
    EXPECT_EQ(SplitByDelimiterString("", ","), (Pieces{""}));
    // Matches are taken from the left: "aa" is found at 0, which leaves an empty piece before it
    // and "a" after it.
    EXPECT_EQ(SplitByDelimiterString("aaa", "aa"), (Pieces{"", "a"}));
    EXPECT_EQ(SplitByDelimiterString("abc", ""), (Pieces{"abc"}));
}

TEST(StringHelpers, SplitLines)
{
    using Lines = std::vector<std::string>;
    // Two different line-end characters side by side make one break, two equal ones make two. So
    // "\r\n\r\n" is two breaks with one empty line between them.
    const struct
    {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"a\n", {"a", ""}},
        {"", {""}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines);
        const std::vector<const_string_range> ranges = SplitLines(R(c.text));
        Lines fromRanges;
        for (const const_string_range& range : ranges) {
            fromRanges.push_back(S(range));
        }
        EXPECT_EQ(fromRanges, c.lines);
    }
}

TEST(StringHelpers, CharacterTestsAndSmallUtilities)
{
    EXPECT_TRUE(IsFloatString("-1.5"));
    EXPECT_TRUE(IsFloatString(""));
    EXPECT_FALSE(IsFloatString("1e5"));
    EXPECT_TRUE(IsIntString("-12"));
    EXPECT_FALSE(IsIntString("1.5"));
    EXPECT_TRUE(IsQuoted("\"a\""));
    EXPECT_TRUE(IsQuoted("\""));
    EXPECT_FALSE(IsQuoted("\"a"));
    EXPECT_FALSE(IsQuoted(""));
    for (const char* yes : {"true", "TRUE", "tRuE"}) {
        EXPECT_TRUE(IsTrueString(yes)) << yes;
        EXPECT_TRUE(IsTrueString(std::string(yes))) << yes;
    }
    for (const char* no : {"", "tru", "true ", "1", "truex"}) {
        EXPECT_FALSE(IsTrueString(no)) << no;
        EXPECT_FALSE(IsTrueString(std::string(no))) << no;
    }
    // The string overload counts the full length: these five characters end in a NUL, so they
    // differ from the four of "true".
    EXPECT_FALSE(IsTrueString(std::string("true\0", 5)));
    EXPECT_FALSE(IsTrueString(static_cast<const char*>(nullptr)));

    EXPECT_EQ(ToLowerCopy("AbC/Def.PNG"), "abc/def.png");
    EXPECT_EQ(WideToNarrow(L"plain ascii"), "plain ascii");
    EXPECT_EQ(FormatPercent(1, 0.125f), "12.5%");
    EXPECT_EQ(FormatPercent(0, 1.0f), "100%");
    EXPECT_EQ(FormatPercent(2, 0.5f), "50.00%");
}

} // namespace
} // namespace zov
