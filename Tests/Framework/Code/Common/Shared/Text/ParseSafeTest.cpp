/*
 * Checks IstreamParse, which reads one value from a character range and succeeds only if nothing
 * but white space is left over. Colours, words and unsigned numbers go through the same rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "Color3.h"
#include "ParseSafe.h"

namespace zov {
namespace {

using ParseSafe::detail::IstreamParse;

// Wraps a literal without its terminator, so the parser has just the length to go by.
const_string_range R(const char* text)
{
    return const_string_range(text, std::char_traits<char>::length(text));
}

TEST(ParseSafe, Color3NeedsExactlyOneValue)
{
    const struct
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"1;0.5;0", true}, {"1;0.5;0  ", true}, {"  1;0.5;0\t\n", true}, {"1; 0.5; 0", true}, {"1;0.5;0 x", false},
        {"1;0.5", false},  {"", false},         {"   ", false},          {"a;b;c", false},
    };
    for (const auto& c : cases) {
        Color3 colour;
        EXPECT_EQ(IstreamParse(R(c.text), colour), c.ok) << '"' << c.text << '"';
        // The colour is compared on success only; after a failure its content is left unchecked.
        if (c.ok) {
            EXPECT_EQ(colour, Color3(1, 0.5f, 0)) << c.text;
        }
    }
}

TEST(ParseSafe, StringIsOneWordAndUnsignedIsOneNumber)
{
    std::string word;
    EXPECT_TRUE(IstreamParse(R(" hello "), word));
    EXPECT_EQ(word, "hello");
    EXPECT_FALSE(IstreamParse(R("hello world"), word));
    EXPECT_FALSE(IstreamParse(R(""), word));

    unsigned int number = 0;
    EXPECT_TRUE(IstreamParse(R("42"), number));
    EXPECT_EQ(number, 42u);
    EXPECT_FALSE(IstreamParse(R("42x"), number));
    // Too large for a 32-bit unsigned int, so it must fail and not wrap around.
    EXPECT_FALSE(IstreamParse(R("99999999999"), number));
    EXPECT_FALSE(IstreamParse(const_string_range(), number));
}

TEST(ParseSafe, ReadsOnlyTheRangeNotPastIt)
{
    const char* text = "12 junk";
    unsigned int number = 0;
    // Two characters give "12"; four give "12 j", whose leftover letter makes the parse fail.
    EXPECT_TRUE(IstreamParse(const_string_range(text, 2), number));
    EXPECT_EQ(number, 12u);
    EXPECT_FALSE(IstreamParse(const_string_range(text, 4), number));
}

} // namespace
} // namespace zov
