/*
 * Checks the hand-written number parsers that work on C strings. The cursor readers take a pointer
 * by reference, consume what belongs to the number and leave the pointer on the next character;
 * the Parse functions start from a whole text, skip leading blanks and return a value without
 * reporting errors. Text that is no number therefore gives 0, and components that are absent from
 * a list give 0 as well. The later tests compare bits, since written floats must survive the trip
 * through text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "TextForms.h"
#include "TextParse.h"

namespace zov {
namespace {

TEST(TextParse, ParseFloatReadsTheNumberFormat)
{
    // A sign is an optional plus followed by an optional minus: "+-5" is -5, while in "-+5" the
    // plus stops the number and gives 0. The exponent follows the same rule, so "1e+-2" is 0.01.
    // An exponent letter without digits counts as zero, which makes "5e" 5.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"  -12.5", -12.5}, {"+3", 3},    {"abc", 0}, {"1e3", 1000},     {"-2e-1", -0.2},     {".25", 0.25},
        {"1.05", 1.05},     {"1.000", 1}, {"1.", 1},  {"2.5E-2", 0.025}, {"5e", 5},           {"1e+3", 1000},
        {"+-5", -5},        {"-+5", 0},   {"", 0},    {"7.5xyz", 7.5},   {"\t\r\n\v\f 9", 9}, {"1e+-2", 0.01},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseFloat(nullptr), 0.0);
}

TEST(TextParse, CursorReadersStopAfterWhatTheyConsume)
{
    const char* text = "12x";
    EXPECT_EQ(ReadDigits(text), 12);
    EXPECT_STREQ(text, "x");
    // Without a digit at the cursor the result is 0 and the cursor stays, so a caller looping on
    // ReadDigits alone would not advance.
    EXPECT_EQ(ReadDigits(text), 0);
    EXPECT_STREQ(text, "x");

    text = "-+5";
    // The minus is consumed before the digits are looked for; no digit follows, so the cursor
    // rests on the plus.
    EXPECT_EQ(ReadInteger(text), 0);
    EXPECT_STREQ(text, "+5");

    text = "2.5e3;4";
    EXPECT_EQ(ReadNumber(text), 2500.0);
    EXPECT_STREQ(text, ";4");
    text = " 1";
    EXPECT_EQ(ReadNumber(text), 0.0); // cursor readers skip no blanks
    EXPECT_STREQ(text, " 1");
}

TEST(TextParse, LongDigitRunsNeitherOverflowNorLosePrecision)
{
    const std::string twentyFiveDigits = "1234567890123456789012345";
    // Twenty-five digits are more than a 64-bit integer can hold, so the digits cannot simply be
    // collected in one.
    EXPECT_DOUBLE_EQ(ParseFloat(twentyFiveDigits.c_str()), 1.234567890123456789012345e24);
    EXPECT_DOUBLE_EQ(ParseFloat(("0." + std::string(30, '0') + "125").c_str()), 1.25e-31);
    EXPECT_DOUBLE_EQ(ParseFloat(("3." + std::string(40, '3')).c_str()), 10.0 / 3.0);
    // Leading zeros must not use up the digits the parser keeps, or the 42 would be lost.
    EXPECT_DOUBLE_EQ(ParseFloat((std::string(50, '0') + "42").c_str()), 42.0);
    // Zero stays zero for a huge exponent; multiplying it by an infinite power of ten would give
    // NaN.
    EXPECT_EQ(ParseFloat("0e99999999999999999999999"), 0.0);
    EXPECT_EQ(ParseFloat("1e99999999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseFloat("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseFloat("1e-99999999999999999999999"), 0.0);
    EXPECT_EQ(ParseFloat("1e-400"), 0.0);

    const char* cursor = "99999999999999999999999;";
    EXPECT_EQ(ReadDigits(cursor), std::numeric_limits<int64_t>::max());
    EXPECT_STREQ(cursor, ";"); // the whole run is consumed
    // The digits saturate at the maximum first and the sign is applied afterwards, so the result
    // is one above the smallest int64_t.
    EXPECT_EQ(ParseInt("-99999999999999999999999"), -std::numeric_limits<int64_t>::max());
}

TEST(TextParse, ParseIntAndBool)
{
    EXPECT_EQ(ParseInt(" 42xyz"), 42);
    EXPECT_EQ(ParseInt("-7"), -7);
    EXPECT_EQ(ParseInt(""), 0);
    for (const char* yes : {"true", "True", "1", " t", "T"}) {
        EXPECT_TRUE(ParseBool(yes)) << yes;
    }
    // Only the first character after the blanks decides, so "yes" is false. The two bytes before
    // the last "t" are not blanks and hide it.
    for (const char* no : {"yes", "false", "0", "", " ", "\xC3\xA4t"}) {
        EXPECT_FALSE(ParseBool(no)) << no;
    }
}

TEST(TextParse, MultiComponentParsersSkipOneSeparator)
{
    // One separator is skipped, with blanks around it. In "1;;2" the second semicolon stands where
    // a number should start, so y is 0. A sign is not taken for a separator: "-1-2" gives -1 and
    // -2.
    const struct
    {
        const char* text;
        fpVector2 value;
    } cases[] = {
        {"3;4", {3, 4}},   {" 3 , 4 ", {3, 4}}, {"3;-4", {3, -4}},  {"3;+4", {3, 4}}, {"3;.5", {3, 0.5f}},
        {"1 ; 2", {1, 2}}, {"1 2", {1, 2}},     {"1x2", {1, 2}},    {"1;;2", {1, 0}}, {"5", {5, 0}},
        {"", {0, 0}},      {"1;2;3", {1, 2}},   {"-1-2", {-1, -2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseVector2(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseVector3("1;2;3"), fpVector3(1, 2, 3));
    EXPECT_EQ(ParseRect("0;0;100"), fpRect(0, 0, 100, 0));
    // Color components are not clamped to the range 0 to 1.
    EXPECT_EQ(ParseColor4("2;-1;0.5;1"), Color4(2, -1, 0.5f, 1));
    EXPECT_EQ(ParseIntVector2("7, -8.9"), iVector2(7, -8));
    EXPECT_EQ(ParseColorBytes("255;128;0;256"), 0x000080FFu);
    EXPECT_EQ(ParseFourInts("1 2 3 4"), (std::array<int32_t, 4>{1, 2, 3, 4}));
}

// Offers just the calls ReadXmlVector2 makes on a node: child by name, a test for presence, and
// the child's text. It holds at most one child; a null text in Child means that there is none,
// which keeps an existing child with empty text distinct from an absent one.
struct FakeXmlNode
{
    const char* childName = nullptr;
    const char* childText = "";

    struct Child
    {
        const char* text;
        explicit operator bool() const { return text != nullptr; }
        const char* child_value() const { return text; }
    };

    Child child(const char* name) const
    {
        return {childName != nullptr && std::strcmp(childName, name) == 0 ? childText : nullptr};
    }
};

TEST(TextParse, ReadXmlVector2UsesTheFallbackOnlyWithoutTheChild)
{
    const fpVector2 fallback(9, 9);
    EXPECT_EQ(ReadXmlVector2(FakeXmlNode{"Offset", "1;2"}, "Offset", fallback), fpVector2(1, 2));
    // The child exists, so its empty text is parsed to zeros and the fallback is not used.
    EXPECT_EQ(ReadXmlVector2(FakeXmlNode{"Offset", ""}, "Offset", fallback), fpVector2(0, 0));
    EXPECT_EQ(ReadXmlVector2(FakeXmlNode{"Other", "1;2"}, "Offset", fallback), fallback);
}

// Plain decimals of up to 15 digits take a quicker way than texts with an exponent;
// written with "e0" after them the same numbers go the full way, bit for bit the same.
TEST(TextParse, PlainDecimalsReadAsTheSameNumberWithAnExponent)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    // The fixed texts sit at limits: 16777217 is 2^24 + 1, which a float cannot hold,
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, and the last two have 15 and 16
    // digits.
    std::vector<std::string> texts = {"0",         "-0",          "0.0",       "007",          ".5",
                                      "16777217",  "16777219",    "33554434",  "0.1",          "-0.25",
                                      "800.5",     "1.00000001",  "9007199254740993", "0.0000000000000000000001",
                                      "0.00000000000000000000001", "123456789012345", "1234567890123456"};
    for (int i = 0; i < 100000; ++i) {
        std::string text(static_cast<size_t>(digitCount(random)), '0');
        for (char& c : text) {
            c = static_cast<char>('0' + digit(random));
        }
        // A position equal to the length means no point at all; position 0 gives a text such as
        // ".52".
        const int point = std::uniform_int_distribution<int>(0, static_cast<int>(text.size()))(random);
        if (point < static_cast<int>(text.size())) {
            text.insert(text.begin() + point, '.');
        }
        texts.push_back(i % 2 == 0 ? text : "-" + text);
    }
    for (const std::string& text : texts) {
        const double quick = ParseFloat(text.c_str());
        const double full = ParseFloat((text + "e0").c_str());
        // Bytes are compared so that "-0" must keep its sign both ways.
        ASSERT_EQ(std::memcmp(&quick, &full, sizeof(quick)), 0) << text;
    }
}

TEST(TextParse, WrittenFloatsReadBackToTheSameFloat)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<uint32_t> bits;
    int checked = 0;
    // Only finite patterns count, so 200000 values are really checked however many are skipped.
    while (checked < 200000) {
        const uint32_t pattern = bits(random);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof(value));
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = FormatFloat(value);
        const float back = static_cast<float>(ParseFloat(text.c_str()));
        ASSERT_EQ(std::memcmp(&back, &value, sizeof(value)), 0) << text;
        ++checked;
    }
    // The nearest double to this text lies exactly between two floats.
    EXPECT_EQ(static_cast<float>(ParseFloat("7.038531e-26")), 7.038531e-26f);
    // Narrowing a tie picks the even neighbor, which need not be the float nearest to the text.
    // The vector parser has to settle this as well, for negative numbers too.
    EXPECT_EQ(ParseVector2("-7.038531e-26;1").x, -7.038531e-26f);
    for (float value : {0.1234567f, 1.0f / 3.0f, 16777217.0f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()}) {
        EXPECT_EQ(static_cast<float>(ParseFloat(FormatFloat(value).c_str())), value);
    }
}

} // namespace
} // namespace zov
