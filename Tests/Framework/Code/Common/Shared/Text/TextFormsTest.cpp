/*
 * Checks the stream operators and helpers that turn vectors, colors, rectangles, matrices and
 * other shapes into text and back. Writers join components with semicolons, and matrices put each
 * row on its own line; readers accept one arbitrary character between components. Write and Read
 * wrap a value in a fresh string stream, so state such as blank skipping never leaks from one
 * check to the next. The last test ties both directions together by demanding that random floats
 * return with the same bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "Circle.h"
#include "Color3.h"
#include "Color4.h"
#include "Matrix3.h"
#include "Matrix4.h"
#include "Matrix4x3.h"
#include "PackedColor.h"
#include "Plane.h"
#include "Segment.h"
#include "Segment3.h"
#include "TextForms.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iRect.h"
#include "iVector2.h"

namespace zov {
namespace {

template <typename T>
std::string Write(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Reaching the end of the text is no failure, since only the fail state is tested. With skipBlanks
// off the stream itself no longer skips blanks before a number, which shows which readers do it on
// their own.
template <typename T>
bool Read(const std::string& text, T& value, bool skipBlanks = true)
{
    std::istringstream stream(text);
    if (!skipBlanks) {
        stream >> std::noskipws;
    }
    stream >> value;
    return !stream.fail();
}

TEST(TextForms, WritesComponentsJoinedBySemicolons)
{
    EXPECT_EQ(Write(fpVector2(0.25f, 0.00001f)), "0.25;1e-05");
    EXPECT_EQ(Write(fpVector3(1, -2, 3.5f)), "1;-2;3.5");
    EXPECT_EQ(Write(Color3(1, 0.5f, 0)), "1;0.5;0");
    EXPECT_EQ(Write(Color4(1, 0.5f, 0, 1)), "1;0.5;0;1");
    // A stream's default precision of six digits would turn the last component into 1.23457e+06,
    // so the writers must not rely on it.
    EXPECT_EQ(Write(fpRect(0, 1, 100, 1234567)), "0;1;100;1234567");
    EXPECT_EQ(Write(iVector2(-3, 4)), "-3;4");
    EXPECT_EQ(Write(iRect(1, 2, 3, 4)), "1;2;3;4");
    std::ostringstream packed;
    // Components come from the lowest byte up: 0xFF is 255, 0x80 is 128, 0x00 is 0, and the top
    // byte 0xFF is 255.
    WritePackedColor(packed, 0xFF0080FFu);
    EXPECT_EQ(packed.str(), "255;128;0;255");
    EXPECT_EQ(FormatFloat(0.1234567f), "0.1234567");
}

TEST(TextForms, MatricesWriteOneLinePerRow)
{
    Matrix3 m3;
    for (int i = 0; i < 9; ++i) {
        m3.m[i] = static_cast<float>(i);
    }
    EXPECT_EQ(Write(m3), "0;1;2\n3;4;5\n6;7;8\n");
    EXPECT_EQ(Write(Matrix4::Identity()), "1;0;0;0\n0;1;0;0\n0;0;1;0\n0;0;0;1\n");
    Matrix4x3 m43;
    // Element 11 is the last of four rows of three, so it ends the fourth line; the other elements
    // start as zero.
    m43.m[11] = 0.5f;
    EXPECT_EQ(Write(m43), "0;0;0\n0;0;0\n0;0;0\n0;0;0.5\n");
}

TEST(TextForms, ReadersTakeAnyOneCharacterAsTheSeparator)
{
    // In "1; 2" the semicolon is the separator and the stream skips the blank; in "1 2" the blank
    // itself is the separator.
    for (const char* text : {"1;2", "1,2", "1 2", "1; 2"}) {
        fpVector2 v;
        EXPECT_TRUE(Read(text, v)) << text;
        EXPECT_EQ(v, fpVector2(1, 2)) << text;
    }
    fpVector2 v;
    EXPECT_TRUE(Read("0.5;1", v));
    EXPECT_EQ(v, fpVector2(0.5f, 1));
    EXPECT_FALSE(Read("0.5 ;1", v)); // the blank is the separator, ";1" is no number
    EXPECT_FALSE(Read("0.5", v));
    EXPECT_FALSE(Read("", v));

    Color4 c;
    EXPECT_TRUE(Read("1;0.5;0;1", c));
    EXPECT_EQ(c, Color4(1, 0.5f, 0, 1));
    iVector2 iv;
    EXPECT_TRUE(Read("-3;4", iv));
    EXPECT_EQ(iv, iVector2(-3, 4));
    uint32_t packed = 0;
    // Each component keeps only its low 8 bits: 256 becomes 0, so the top byte of the result is
    // 0x00.
    std::istringstream packedText("255;128;0;256");
    EXPECT_TRUE(ReadPackedColor(packedText, packed));
    EXPECT_EQ(packed, 0x000080FFu);
}

TEST(TextForms, WithoutBlankSkippingOnlyTheVectorFamilyAcceptsBlanksAfterSeparators)
{
    fpVector2 v;
    // The vector reader skips the blank after the separator itself, even though the stream was
    // told not to; the rectangle reader below does not.
    EXPECT_TRUE(Read("1; 2", v, false));
    EXPECT_EQ(v, fpVector2(1, 2));
    fpRect r;
    EXPECT_TRUE(Read("1;2;3;4", r, false));
    EXPECT_EQ(r, fpRect(1, 2, 3, 4));
    EXPECT_FALSE(Read("1; 2;3;4", r, false));
    EXPECT_TRUE(Read("1; 2;3;4", r, true));
    iRect ir;
    EXPECT_TRUE(Read("1;2;3;4", ir, false));
    EXPECT_EQ(ir, iRect(1, 2, 3, 4));
}

TEST(TextForms, GeometryForms)
{
    EXPECT_EQ(Write(Segment({0, 1}, {2.5f, -3})), "0;1;2.5;-3");
    EXPECT_EQ(Write(Segment3({0, 1, 2}, {3, 4, 5})), "0;1;2;3;4;5");
    EXPECT_EQ(Write(Plane({0, 0, 1}, -2)), "0;0;1;-2");

    Plane plane;
    EXPECT_TRUE(Read("0;1;0;5", plane));
    EXPECT_EQ(plane, Plane({0, 1, 0}, 5));
    Circle circle;
    EXPECT_TRUE(Read("1;2;3", circle));
    EXPECT_EQ(circle, Circle({1, 2}, 3));
    EXPECT_FALSE(Read("1; 2;3", circle, false));

    std::ostringstream out;
    const TrianglePoints triangle = {fpVector2(0, 0), fpVector2(1, 0), fpVector2(0.5f, 2)};
    WriteTriangle(out, triangle);
    // A triangle has a separator after the last number too, so several can follow each other in
    // one stream.
    EXPECT_EQ(out.str(), "0;0;1;0;0.5;2;");
    std::istringstream in(out.str());
    TrianglePoints back{};
    EXPECT_TRUE(ReadTriangle(in, back));
    EXPECT_EQ(back, triangle);
    std::istringstream withoutLast("0;0;1;0;0.5;2");
    EXPECT_FALSE(ReadTriangle(withoutLast, back).fail()); // the last ignore only reaches the end
}

TEST(TextForms, FailedReadsKeepComponentsNotReached)
{
    // Start values unlike anything in the text show which components were written: x is read, y
    // fails, z is not reached.
    fpVector3 v(7, 8, 9);
    EXPECT_FALSE(Read("1;x;3", v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 0.0f); // the failed extraction stores 0
    EXPECT_EQ(v.z, 9.0f);
}

TEST(TextForms, FloatsRoundTripThroughTheStreamForms)
{
    std::mt19937 random(777);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 50000; ++i) {
        float parts[4];
        for (float& part : parts) {
            // Infinities and NaNs are drawn again, because their written forms do not read back as
            // numbers.
            do {
                const uint32_t pattern = bits(random);
                std::memcpy(&part, &pattern, sizeof(part));
            } while (!std::isfinite(part));
        }
        const Color4 c(parts[0], parts[1], parts[2], parts[3]);
        Color4 back;
        ASSERT_TRUE(Read(Write(c), back)) << Write(c);
        // Comparing bytes also tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::memcmp(&back, &c, sizeof(c)), 0) << Write(c);
        const fpRect r(parts[0], parts[1], parts[2], parts[3]);
        fpRect rectBack;
        ASSERT_TRUE(Read(Write(r), rectBack, false)) << Write(r);
        ASSERT_EQ(std::memcmp(&rectBack, &r, sizeof(r)), 0) << Write(r);
    }
}

} // namespace
} // namespace zov
