#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "fpVector2.h"

// Stream forms of the value types: components in member order joined by ";" with no
// blanks. Floats are written in the shortest form that reads back to the same float
// ("0.25", "1e-05", "1234567"), whatever the stream's precision; non-finite values
// are written "inf", "-inf" and "nan" and do not read back.
//
// Readers extract the first component with the stream's own number extraction, then
// take exactly one character (any character) as the separator before each further
// component. A failed extraction leaves the stream failed; components not reached keep
// the target's previous values.

namespace zov {

struct fpVector3;
struct iVector2;
struct fpRect;
struct iRect;
struct Color4;
struct Color3;
struct Matrix3;
struct Matrix4;
struct Matrix4x3;
struct Circle;
struct Plane;
struct Segment;
struct Segment3;

// The float text used by every writer here.
std::string FormatFloat(float value);
void WriteFloat(std::ostream& stream, float value);

// Separator taken with get(), then white space skipped.
std::ostream& operator<<(std::ostream& stream, const fpVector2& v);
std::istream& operator>>(std::istream& stream, fpVector2& v);
std::ostream& operator<<(std::ostream& stream, const fpVector3& v);
std::istream& operator>>(std::istream& stream, fpVector3& v);
std::ostream& operator<<(std::ostream& stream, const Color3& c);
std::istream& operator>>(std::istream& stream, Color3& c);
std::ostream& operator<<(std::ostream& stream, const Color4& c);
std::istream& operator>>(std::istream& stream, Color4& c);
std::ostream& operator<<(std::ostream& stream, const iVector2& v);
std::istream& operator>>(std::istream& stream, iVector2& v);

// Separator taken with ignore(1); nothing further is skipped, so with skipws off a blank
// after a separator fails the read.
std::ostream& operator<<(std::ostream& stream, const fpRect& r);
std::istream& operator>>(std::istream& stream, fpRect& r);
std::ostream& operator<<(std::ostream& stream, const iRect& r);
std::istream& operator>>(std::istream& stream, iRect& r);

// Packed colour as four decimal bytes r;g;b;a. Reading keeps each integer's low 8 bits.
void WritePackedColor(std::ostream& stream, uint32_t colour);
std::istream& ReadPackedColor(std::istream& stream, uint32_t& colour);

// Separator taken with get(); nothing further is skipped.
std::istream& operator>>(std::istream& stream, Circle& c);      // x;y;radius (no writer)
std::ostream& operator<<(std::ostream& stream, const Plane& p); // nx;ny;nz;d
std::istream& operator>>(std::istream& stream, Plane& p);

// Write only: x0;y0;x1;y1 and x0;y0;z0;x1;y1;z1.
std::ostream& operator<<(std::ostream& stream, const Segment& s);
std::ostream& operator<<(std::ostream& stream, const Segment3& s);

// A triangle as x0;y0;x1;y1;x2;y2; with a ";" after the last component too. The reader
// takes one character (ignore) after every component, the last included.
using TrianglePoints = std::array<fpVector2, 3>;
void WriteTriangle(std::ostream& stream, const TrianglePoints& triangle);
std::istream& ReadTriangle(std::istream& stream, TrianglePoints& triangle);

// Matrices: one line per row, elements joined by ";", each row ended by '\n'. Write only.
std::ostream& operator<<(std::ostream& stream, const Matrix3& m);
std::ostream& operator<<(std::ostream& stream, const Matrix4& m);
std::ostream& operator<<(std::ostream& stream, const Matrix4x3& m);

} // namespace zov
