/*
 * Writes vectors, colours, rectangles, planes, segments and matrices as numbers with ';' between
 * them, and reads some of these types back. A typical operator copies its members to a flat array
 * and passes it to a shared helper: WriteFloats for output, or one of three readers that differ in
 * how they consume the separator. The readers take any single character as separator. Failure
 * shows only in the stream's state, so a caller has to test the stream before using the value.
 */
#include "TextForms.h"

#include <charconv>
#include <istream>
#include <ostream>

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
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iRect.h"
#include "iVector2.h"

namespace zov {

namespace {

// Separator of the vector and colour family: one get(), then white space.
void TakeSeparatorAndBlanks(std::istream& stream)
{
    char separator = 0;
    if (stream.get(separator)) {
        stream >> std::ws;
    }
}

// Between numbers, one character of any kind is taken as the separator: "1; 2" and "1 2" both
// work, while in "1 ;2" the blank is taken and the ';' then fails as a number.
template <typename T>
void ReadSkippingBlanks(std::istream& stream, T* first, int count)
{
    stream >> first[0];
    for (int i = 1; i < count; ++i) {
        TakeSeparatorAndBlanks(stream);
        stream >> first[i];
    }
}

// Drops one character between numbers without looking at it. If the text ends early, the next
// extraction finds no number and leaves failbit set.
template <typename T>
void ReadIgnoringOne(std::istream& stream, T* first, int count)
{
    stream >> first[0];
    for (int i = 1; i < count; ++i) {
        stream.ignore(1);
        stream >> first[i];
    }
}

// Same steps with get(), which itself sets failbit when no character is left.
template <typename T>
void ReadTakingOne(std::istream& stream, T* first, int count)
{
    stream >> first[0];
    for (int i = 1; i < count; ++i) {
        char separator = 0;
        stream.get(separator);
        stream >> first[i];
    }
}

void WriteFloats(std::ostream& stream, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            stream << ';';
        }
        WriteFloat(stream, values[i]);
    }
}

// m is read as a flat array in row order: element (row, column) sits at m[row * columns + column].
// Each row ends in a newline with no ';' before it.
void WriteRows(std::ostream& stream, const float* m, int rows, int columns)
{
    for (int row = 0; row < rows; ++row) {
        WriteFloats(stream, m + row * columns, columns);
        stream << '\n';
    }
}

} // namespace

std::string FormatFloat(float value)
{
    char buffer[32];
    // to_chars gives the shortest digits that read back as the same float, whatever the locale,
    // and these fit well within 32 characters. It writes no terminator, so the length comes from
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Uses write() instead of <<, so the stream's locale, precision and width do not touch the number.
void WriteFloat(std::ostream& stream, float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    stream.write(buffer, result.ptr - buffer);
}

std::ostream& operator<<(std::ostream& stream, const fpVector2& v)
{
    const float values[] = {v.x, v.y};
    WriteFloats(stream, values, 2);
    return stream;
}

std::istream& operator>>(std::istream& stream, fpVector2& v)
{
    // Seeded from v because the array is copied back even when reading fails. Reading "1" into (7,
    // 8) sets the first number, finds no second and leaves (1, 8) with failbit set. The other
    // readers seed their arrays to the same effect.
    float values[] = {v.x, v.y};
    ReadSkippingBlanks(stream, values, 2);
    v = {values[0], values[1]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const fpVector3& v)
{
    const float values[] = {v.x, v.y, v.z};
    WriteFloats(stream, values, 3);
    return stream;
}

std::istream& operator>>(std::istream& stream, fpVector3& v)
{
    float values[] = {v.x, v.y, v.z};
    ReadSkippingBlanks(stream, values, 3);
    v = {values[0], values[1], values[2]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Color3& c)
{
    const float values[] = {c.r, c.g, c.b};
    WriteFloats(stream, values, 3);
    return stream;
}

std::istream& operator>>(std::istream& stream, Color3& c)
{
    float values[] = {c.r, c.g, c.b};
    ReadSkippingBlanks(stream, values, 3);
    c = {values[0], values[1], values[2]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Color4& c)
{
    const float values[] = {c.r, c.g, c.b, c.a};
    WriteFloats(stream, values, 4);
    return stream;
}

std::istream& operator>>(std::istream& stream, Color4& c)
{
    float values[] = {c.r, c.g, c.b, c.a};
    ReadSkippingBlanks(stream, values, 4);
    c = {values[0], values[1], values[2], values[3]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const iVector2& v)
{
    return stream << v.x << ';' << v.y;
}

std::istream& operator>>(std::istream& stream, iVector2& v)
{
    int32_t values[] = {v.x, v.y};
    ReadSkippingBlanks(stream, values, 2);
    v = {values[0], values[1]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const fpRect& r)
{
    const float values[] = {r.x, r.y, r.w, r.h};
    WriteFloats(stream, values, 4);
    return stream;
}

std::istream& operator>>(std::istream& stream, fpRect& r)
{
    float values[] = {r.x, r.y, r.w, r.h};
    ReadIgnoringOne(stream, values, 4);
    r = {values[0], values[1], values[2], values[3]};
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const iRect& r)
{
    return stream << r.x << ';' << r.y << ';' << r.w << ';' << r.h;
}

std::istream& operator>>(std::istream& stream, iRect& r)
{
    int32_t values[] = {r.x, r.y, r.w, r.h};
    ReadIgnoringOne(stream, values, 4);
    r = {values[0], values[1], values[2], values[3]};
    return stream;
}

void WritePackedColor(std::ostream& stream, uint32_t colour)
{
    // Lowest byte first: 0x04030201 is written as "1;2;3;4". The last shift leaves only eight
    // bits, so it needs no mask.
    stream << (colour & 0xFFu) << ';' << ((colour >> 8) & 0xFFu) << ';' << ((colour >> 16) & 0xFFu) << ';'
           << (colour >> 24);
}

std::istream& ReadPackedColor(std::istream& stream, uint32_t& colour)
{
    // The bytes are widened to int32_t because >> into an 8-bit character type would read one
    // character instead of a number. They are unpacked in the order WritePackedColor writes them.
    int32_t values[] = {static_cast<int32_t>(colour & 0xFFu), static_cast<int32_t>((colour >> 8) & 0xFFu),
                        static_cast<int32_t>((colour >> 16) & 0xFFu), static_cast<int32_t>(colour >> 24)};
    ReadSkippingBlanks(stream, values, 4);
    colour = PackColor(static_cast<uint32_t>(values[0]), static_cast<uint32_t>(values[1]),
                       static_cast<uint32_t>(values[2]), static_cast<uint32_t>(values[3]));
    return stream;
}

std::istream& operator>>(std::istream& stream, Circle& c)
{
    float values[] = {c.centre.x, c.centre.y, c.radius};
    ReadTakingOne(stream, values, 3);
    c = Circle({values[0], values[1]}, values[2]);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Plane& p)
{
    const float values[] = {p.normal.x, p.normal.y, p.normal.z, p.d};
    WriteFloats(stream, values, 4);
    return stream;
}

std::istream& operator>>(std::istream& stream, Plane& p)
{
    float values[] = {p.normal.x, p.normal.y, p.normal.z, p.d};
    ReadTakingOne(stream, values, 4);
    p = Plane({values[0], values[1], values[2]}, values[3]);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Segment& s)
{
    const float values[] = {s.a.x, s.a.y, s.b.x, s.b.y};
    WriteFloats(stream, values, 4);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Segment3& s)
{
    const float values[] = {s.a.x, s.a.y, s.a.z, s.b.x, s.b.y, s.b.z};
    WriteFloats(stream, values, 6);
    return stream;
}

void WriteTriangle(std::ostream& stream, const TrianglePoints& triangle)
{
    // The last number gets its ';' too, so a triangle is six numbers and six separators, unlike
    // the output of WriteFloats.
    for (const fpVector2& point : triangle) {
        WriteFloat(stream, point.x);
        stream << ';';
        WriteFloat(stream, point.y);
        stream << ';';
    }
}

std::istream& ReadTriangle(std::istream& stream, TrianglePoints& triangle)
{
    float values[6];
    for (int i = 0; i < 3; ++i) {
        values[2 * i] = triangle[i].x;
        values[2 * i + 1] = triangle[i].y;
    }
    for (float& value : values) {
        stream >> value;
        // A text that ends right after the last number is complete: at the end the
        // separator is simply absent, which must not fail the read.
        if (!stream.eof()) {
            // Takes the closing ';' as well, so the stream then stands just past the triangle. A
            // text of fewer than six numbers still fails, since the next extraction finds nothing
            // to read.
            stream.ignore(1);
        }
    }
    for (int i = 0; i < 3; ++i) {
        triangle[i] = {values[2 * i], values[2 * i + 1]};
    }
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Matrix3& m)
{
    WriteRows(stream, m.m, 3, 3);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Matrix4& m)
{
    WriteRows(stream, m.m, 4, 4);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Matrix4x3& m)
{
    // The row count comes before the column count; the column count is also the stride through the
    // array.
    WriteRows(stream, m.m, 4, 3);
    return stream;
}

} // namespace zov
