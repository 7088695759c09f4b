/*
 * Pins down how a Variant holds, converts, compares and stores its value. Two things are kept
 * apart throughout: the held alternative, seen through GetValue().index(), and a flag, seen
 * through HasValue(), which the TryGet calls require. Writing turns the value into text, so
 * reading brings back a text whatever kind went in, and the As conversions recover the number or
 * vector from it. Written and ReadInto move values through the archive bytes for the tests near
 * the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Variant.h"

namespace zov {
namespace {

using test::Bytes;

Bytes Written(const Variant& value)
{
    OutputArchive archive(16);
    value.Write(archive);
    return test::WrittenBytes(archive);
}

// Reads bytes into target; returns the CorruptData text, or "" on success.
std::string ReadInto(const Bytes& bytes, Variant& target)
{
    return test::CorruptDataText(bytes, [&target](InputArchive& archive) { target.Read(archive); });
}

// Stores the pointer itself as the held alternative instead of copying the characters, so the text
// must outlive the Variant. The Variant constructor copies such a text, which is why SetValue is
// used here.
Variant Unowned(const char* text)
{
    Variant v;
    v.SetValue(Variant::Value(text));
    return v;
}

TEST(Variant, ConstructionPicksTheAlternativeAndSetsTheFlag)
{
    const Variant empty;
    EXPECT_FALSE(empty.HasValue());
    EXPECT_EQ(empty.GetValue().index(), 0u);
    // A default Variant holds the integer 0 with the flag clear, so AsInt still answers.
    EXPECT_EQ(empty.AsInt(), 0);

    const struct
    {
        Variant value;
        size_t index;
    } cases[] = {
        {Variant(5), 0},
        {Variant(2.5f), 2},
        {Variant("text"), 3}, // a NUL-terminated text is copied, never alternative 1
        {Variant(std::string("s")), 3},
        {Variant(fpVector2(1, 2)), 4},
        {Variant(fpVector3(1, 2, 3)), 5},
        {Variant(fpRect(1, 2, 3, 4)), 6},
        {Variant(Color4(1, 0, 0, 1)), 7},
        {Variant(Variant::Value(int32_t{3})), 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.value.HasValue());
        EXPECT_EQ(c.value.GetValue().index(), c.index);
    }
    // A null pointer becomes an empty text.
    EXPECT_EQ(Variant(static_cast<const char*>(nullptr)).ToString(), "");

    Variant copy = cases[4].value;
    EXPECT_TRUE(copy.HasValue());
    EXPECT_EQ(copy.AsVector2(), fpVector2(1, 2));
}

TEST(Variant, StreamConversionsGoThroughTheTextForm)
{
    // The number is first written as "2.75" and an integer is then read from that text, stopping
    // at the point.
    EXPECT_EQ(Variant(2.75f).AsInt(), 2);
    EXPECT_EQ(Variant("12abc").AsInt(), 12);
    EXPECT_TRUE(Variant("12abc").TryGetInt());
    EXPECT_EQ(Variant("abc").AsInt(), 0);
    EXPECT_FALSE(Variant("abc").TryGetInt());
    // The text form is "1.5;2", from which the integer read takes the leading 1.
    EXPECT_EQ(Variant(fpVector2(1.5f, 2)).AsInt(), 1);
    EXPECT_TRUE(Variant(fpVector2(1.5f, 2)).TryGetFloat());
    // An unowned text goes through stream extraction, which stops at the blank.
    EXPECT_EQ(Unowned("a b").ToString(), "a");
    EXPECT_EQ(Variant("a b").ToString(), "a b"); // a held std::string comes back whole
    EXPECT_EQ(Variant(std::string()).ToString(), "");
    EXPECT_TRUE(Variant(std::string()).HasText());
    // Extraction from an empty text yields nothing, so an unowned empty text does not count as
    // text, while an owned one does.
    EXPECT_FALSE(Unowned("").HasText());
    EXPECT_EQ(Variant(100.0f).ToString(), "100");
    EXPECT_EQ(Variant(0.5f).ToString(), "0.5");
    EXPECT_EQ(Variant(fpRect(1, 2, 3, 4.5f)).ToString(), "1;2;3;4.5");

    EXPECT_EQ(Variant("3000000000").AsInt(), std::numeric_limits<int32_t>::max());
    // The limit returned by AsInt cannot be told from a real value; TryGetInt reports the
    // overflow.
    EXPECT_FALSE(Variant("3000000000").TryGetInt());
    EXPECT_EQ(Variant("-3000000000").AsInt(), std::numeric_limits<int32_t>::min());

    EXPECT_EQ(Variant("1;2").AsVector2(), fpVector2(1, 2));
    EXPECT_EQ(Variant("1; 2;3").AsVector3(), fpVector3(1, 2, 3));
    EXPECT_EQ(Variant("0;0;10;20").AsRect(), fpRect(0, 0, 10, 20));
    EXPECT_EQ(Variant("1;0.5;0;1").AsColor(), Color4(1, 0.5f, 0, 1));
    EXPECT_EQ(Variant(7).AsVector2(), fpVector2(7, 0)); // partial read keeps what it read
    EXPECT_FALSE(Variant(7).TryGetVector2());
    // The source gives "1;2;3"; two numbers are enough for the vector and the rest is ignored.
    EXPECT_TRUE(Variant(fpVector3(1, 2, 3)).TryGetVector2());
}

TEST(Variant, ReportingConversionsNeedTheFlag)
{
    // The held 0 still prints as "0", but with the flag clear each reporting call answers false.
    Variant cleared;
    EXPECT_EQ(cleared.ToString(), "0");
    EXPECT_FALSE(cleared.HasText());
    EXPECT_FALSE(cleared.TryGetInt());
    EXPECT_FALSE(cleared.TryGetBool());
    EXPECT_FALSE(cleared.TryGetFloat());
    EXPECT_FALSE(cleared.TryGetVector2());
    EXPECT_FALSE(cleared.TryGetVector3());
    EXPECT_FALSE(cleared.TryGetRect());
    EXPECT_FALSE(cleared.TryGetColor());
    EXPECT_TRUE(cleared.SetFromString("9")); // SetFromString does not touch the flag
    EXPECT_EQ(cleared.AsInt(), 9);
    EXPECT_FALSE(cleared.HasValue());
}

TEST(Variant, BoolAndFloatAreDirectConversions)
{
    // The two booleans separate a proper false from a failed conversion: "0" gives false and
    // succeeds, "yes" gives false and fails. Integers and owned texts convert; the float, the
    // vector and the unowned text do not, even when they hold 1 or "true".
    const struct
    {
        Variant value;
        bool result;
        bool converted;
    } bools[] = {
        {Variant(0), false, true},       {Variant(-4), true, true},     {Variant("True"), true, true},
        {Variant("1"), true, true},      {Variant("t"), true, true},    {Variant("false"), false, true},
        {Variant("0"), false, true},     {Variant("F"), false, true},   {Variant("yes"), false, false},
        {Variant(""), false, false},     {Variant(1.0f), false, false}, {Variant(fpVector2(1, 1)), false, false},
        {Unowned("true"), false, false},
    };
    for (const auto& c : bools) {
        EXPECT_EQ(c.value.AsBool(), c.result) << c.value.ToString();
        EXPECT_EQ(c.value.TryGetBool(), c.converted) << c.value.ToString();
    }

    EXPECT_EQ(Variant(3).AsFloat(), 3.0f);
    EXPECT_EQ(Variant(0.25f).AsFloat(), 0.25f);
    // Leading blanks and trailing characters are tolerated here, unlike in SetFromString.
    EXPECT_EQ(Variant("  1.5e1xyz").AsFloat(), 15.0f);
    EXPECT_EQ(Variant("abc").AsFloat(), 0.0f);
    // AsFloat does not go through the text form, so a vector gives 0 although AsInt on the same
    // value gives 1.
    EXPECT_EQ(Variant(fpVector2(1.5f, 2)).AsFloat(), 0.0f);
    EXPECT_EQ(Unowned("2").AsFloat(), 0.0f);
    EXPECT_EQ(Variant(Color4(1, 1, 1, 1)).AsFloat(), 0.0f);
}

TEST(Variant, SetFromStringNeedsExactlyOneValueOfTheHeldKind)
{
    // The text has to be used up completely and fit the held kind. For an integer, 2147483648 is
    // one above the maximum and fails; for a float, 1e99 is out of range. Blanks differ by kind:
    // the two-part vector accepts one after the separator, the rectangle does not. An unowned text
    // cannot be set at all.
    const struct
    {
        Variant start;
        const char* text;
        bool accepted;
    } cases[] = {
        {Variant(1), "12", true},
        {Variant(1), "+12", true},
        {Variant(1), "-12", true},
        {Variant(1), "12abc", false},
        {Variant(1), " 12", false},
        {Variant(1), "12 ", false},
        {Variant(1), "", false},
        {Variant(1), "+-1", false},
        {Variant(1), "2147483648", false},
        {Variant(1), "1.5", false},
        {Variant(1.0f), "2.5", true},
        {Variant(1.0f), "-2.5e3", true},
        {Variant(1.0f), ".5", true},
        {Variant(1.0f), "NaN", true},
        {Variant(1.0f), "-INFINITY", true},
        {Variant(1.0f), "inf", true},
        {Variant(1.0f), "nan(abc)", true},
        {Variant(1.0f), "2.5 ", false},
        {Variant(1.0f), "1e99", false},
        {Variant(1.0f), "--1", false},
        {Variant(1.0f), "x", false},
        {Variant("s"), " any text ", true},
        {Variant(fpVector2()), "1;2", true},
        {Variant(fpVector2()), "1; 2", true},
        {Variant(fpVector2()), " 1;2", false},
        {Variant(fpVector2()), "1;2 ", false},
        {Variant(fpVector2()), "1", false},
        {Variant(fpRect()), "1;2;3;4", true},
        {Variant(fpRect()), "1; 2;3;4", false},
        {Variant(fpVector3()), "1,2,3", true},
        {Variant(Color4()), "1;1;1", false},
        {Unowned("x"), "y", false},
    };
    for (const auto& c : cases) {
        // Work on a copy, so that the starting value remains for the comparison below.
        Variant value = c.start;
        EXPECT_EQ(value.SetFromString(c.text), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_EQ(value.GetValue().index(), c.start.GetValue().index()) << c.text;
        } else {
            EXPECT_EQ(value.ToString(), c.start.ToString()) << c.text; // unchanged
        }
    }

    Variant number(1);
    ASSERT_TRUE(number.SetFromString("12"));
    EXPECT_EQ(number.AsInt(), 12);
    Variant vector{fpVector2()};
    ASSERT_TRUE(vector.SetFromString("1; 2"));
    EXPECT_EQ(vector.AsVector2(), fpVector2(1, 2));
}

TEST(Variant, EqualsString)
{
    EXPECT_TRUE(Variant().EqualsString(""));
    // With the flag clear, only the empty text matches here, even though the held integer is 0.
    EXPECT_FALSE(Variant().EqualsString("0"));
    EXPECT_TRUE(Variant(0).EqualsString(""));
    // A held integer is compared with the leading number of the text, so "7 apples" is 7, and a
    // text without a number counts as 0.
    EXPECT_TRUE(Variant(7).EqualsString("7 apples"));
    EXPECT_TRUE(Variant(0).EqualsString("apples"));
    // This number is 2^32 + 7, which would become 7 if it were cut to 32 bits.
    EXPECT_FALSE(Variant(7).EqualsString("4294967303")); // no 32-bit wrap-around
    EXPECT_FALSE(Unowned("a").EqualsString("a"));
    EXPECT_TRUE(Variant(0.5f).EqualsString("0.5"));
    // Floats need the whole text to parse, so the trailing blank makes the comparison fail.
    EXPECT_FALSE(Variant(0.5f).EqualsString("0.5 "));
    EXPECT_TRUE(Variant("a b").EqualsString("a b"));
    EXPECT_FALSE(Variant("a b").EqualsString("a"));
    EXPECT_TRUE(Variant(fpVector2(1, 2)).EqualsString("1;2"));
    EXPECT_FALSE(Variant(fpVector2(1, 2)).EqualsString("1;3"));
    EXPECT_FALSE(Variant(fpVector2(1, 2)).EqualsString("garbage"));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal to itself, so even a matching text compares as different.
    EXPECT_FALSE(Variant(fpVector2(nan, 2)).EqualsString("nan;2"));
}

TEST(Variant, WriteStoresTheTextAndReadBringsBackText)
{
    EXPECT_EQ(Written(Variant()), (Bytes{0, 0}));
    // The bytes are version 0, flag 1, text length 2 and the two digits. A cleared flag ends the
    // record after the second byte, as in the line before.
    EXPECT_EQ(Written(Variant(42)), (Bytes{0, 1, 2, '4', '2'}));

    Variant back;
    ASSERT_EQ(ReadInto(Written(Variant(0.1234567f)), back), "");
    EXPECT_EQ(back.GetValue().index(), 3u);
    EXPECT_EQ(back.ToString(), "0.1234567");
    EXPECT_EQ(back.AsFloat(), 0.1234567f);

    ASSERT_EQ(ReadInto(Bytes{0, 1, 1, '3'}, back), "");
    EXPECT_EQ(back.AsInt(), 3);
    EXPECT_TRUE(back.HasValue());

    // Flag 0 carries no value, so Read can only clear the flag.
    Variant kept(fpVector2(1, 2));
    ASSERT_EQ(ReadInto(Bytes{0, 0}, kept), "");
    EXPECT_FALSE(kept.HasValue());
    EXPECT_EQ(kept.AsVector2(), fpVector2(1, 2)); // value left as it was
}

TEST(Variant, WrittenFloatsReadBackExactly)
{
    // The values include a third that has no finite decimal form, 2^24, a subnormal number and the
    // largest finite float; the text must carry enough digits to restore each bit for bit.
    for (float value : {0.1f, 1.0f / 3.0f, 7.038531e-26f, 16777216.0f, -1e-40f, 3.4028235e38f}) {
        Variant back;
        ASSERT_EQ(ReadInto(Written(Variant(value)), back), "");
        EXPECT_EQ(back.AsFloat(), value) << back.ToString();
        EXPECT_TRUE(back.TryGetFloat());
        Variant parsed(0.0f);
        // The written text must also pass the strict parser, not only the tolerant AsFloat.
        ASSERT_TRUE(parsed.SetFromString(back.ToString()));
        EXPECT_EQ(parsed.AsFloat(), value);
    }
    const Color4 colour(0.1f, 0.2f, 1.0f / 3.0f, 0.7f);
    Variant back;
    ASSERT_EQ(ReadInto(Written(Variant(colour)), back), "");
    EXPECT_EQ(back.AsColor(), colour);
}

TEST(Variant, ReadRejectsDamageAndLeavesTheValueUnchanged)
{
    const struct
    {
        Bytes bytes;
        const char* error;
    } cases[] = {
        {{1, 0}, "Invalid version"},
        {{0, 2}, "Invalid bool value"},
        {{0}, "Unexpected end of stream"},
        {{}, "Unexpected end of stream"},
        {{0, 1, 5, 'a'}, "Unexpected end of stream"},
        {{0, 1, 3, 'a', 0, 'b'}, "String containing null"},
    };
    for (const auto& c : cases) {
        // Read must finish all its checks before changing the target. The starting vector,
        // alternative 4, shows whether it did.
        Variant target(fpVector2(1, 2));
        EXPECT_EQ(ReadInto(c.bytes, target), c.error);
        EXPECT_TRUE(target.HasValue());
        EXPECT_EQ(target.GetValue().index(), 4u);
    }
    // A text holding a NUL is written, but does not read back.
    Variant target;
    // The explicit length 3 keeps the characters after the NUL; without it the string would end at
    // "a".
    EXPECT_EQ(ReadInto(Written(Variant(std::string("a\0b", 3))), target), "String containing null");
}

} // namespace
} // namespace zov
