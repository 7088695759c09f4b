// Feeds arbitrary text to the lenient parsers and the stream readers, and checks that
// every finite float they produce survives its written form unchanged.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "Color3.h"
#include "Color4.h"
#include "PackedColor.h"
#include "ParseSafe.h"
#include "TextForms.h"
#include "TextParse.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iRect.h"
#include "iVector2.h"

// Compiled in a batch with the other targets: its names stay in here.
namespace TextParseFuzzTarget {

namespace {

using namespace zov;

// Aborts in every build, where assert would vanish under NDEBUG.
void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// Compares bits because == takes 0.0 and -0.0 as equal, which would hide a sign lost in the
// written form.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Writes the value once and reads that text back by two routes, ParseFloat and a standard stream;
// both must return the same bits. Infinities and NaN are skipped.
void CheckFloatRoundTrip(float value)
{
    if (!std::isfinite(value)) {
        return;
    }
    const std::string text = FormatFloat(value);
    Require(SameBits(static_cast<float>(ParseFloat(text.c_str())), value));
    std::istringstream stream(text);
    float back = 0;
    stream >> back;
    // Reading up to the end of the text may set eofbit, which fail() does not report, so only a
    // real read error counts here.
    Require(!stream.fail() && SameBits(back, value));
}

// Compares whole objects with memcmp, so T must hold plain values without padding. Callers pass
// only finite values. With skipBlanks false the stream keeps leading whitespace, so T's own reader
// has to cope with the separators its writer put out.
template <typename T>
void CheckStreamRoundTrip(const T& value, bool skipBlanks)
{
    std::ostringstream out;
    out << value;
    std::istringstream in(out.str());
    if (!skipBlanks) {
        in >> std::noskipws;
    }
    T back{};
    in >> back;
    Require(!in.fail());
    Require(std::memcmp(&back, &value, sizeof(T)) == 0);
}

bool AllFinite(const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) {
            return false;
        }
    }
    return true;
}

// Text that T's reader refuses is dropped; a value it accepts must survive being written and read
// again in the same whitespace mode. T must consist of floats alone, because it is viewed as an
// array of sizeof(T) / sizeof(float) of them for the finite check.
template <typename T>
void ReadStreamForm(const std::string& text, bool skipBlanks)
{
    std::istringstream in(text);
    if (!skipBlanks) {
        in >> std::noskipws;
    }
    T value{};
    in >> value;
    const float* floats = reinterpret_cast<const float*>(&value);
    const int count = static_cast<int>(sizeof(T) / sizeof(float));
    if (!in.fail() && AllFinite(floats, count)) {
        CheckStreamRoundTrip(value, skipBlanks);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The parsers given cText see only the part before the first NUL, while the streams below get
    // every byte of text. For the bytes "1", NUL, "2" the former read "1" and the latter all
    // three.
    const char* cText = text.c_str(); // stops at an embedded NUL, as a C string would

    CheckFloatRoundTrip(static_cast<float>(ParseFloat(cText)));
    (void)ParseInt(cText);
    (void)ParseBool(cText);
    (void)ParseIntVector2(cText);
    (void)ParseColorBytes(cText);
    (void)ParseFourInts(cText);

    const fpVector2 v2 = ParseVector2(cText);
    CheckFloatRoundTrip(v2.x);
    CheckFloatRoundTrip(v2.y);
    const fpVector3 v3 = ParseVector3(cText);
    CheckFloatRoundTrip(v3.z);
    const fpRect rect = ParseRect(cText);
    // Reads four floats in a row starting at x, which relies on the rectangle's members lying side
    // by side.
    if (AllFinite(&rect.x, 4)) {
        CheckStreamRoundTrip(rect, false);
    }
    const Color4 colour = ParseColor4(cText);
    if (AllFinite(&colour.r, 4)) {
        CheckStreamRoundTrip(colour, true);
        CheckStreamRoundTrip(colour, false);
    }

    const char* cursor = cText;
    (void)ReadNumber(cursor);
    // The cursor may stop on the terminating NUL but not beyond it; for empty text it must not
    // move at all.
    Require(cursor >= cText && cursor <= cText + std::strlen(cText));

    for (bool skipBlanks : {true, false}) {
        ReadStreamForm<fpVector2>(text, skipBlanks);
        ReadStreamForm<fpVector3>(text, skipBlanks);
        ReadStreamForm<Color3>(text, skipBlanks);
        ReadStreamForm<Color4>(text, skipBlanks);
        ReadStreamForm<fpRect>(text, skipBlanks);
        // The three reads share one stream, so each starts at the position and in the error state
        // that the one before left.
        std::istringstream in(text);
        iVector2 iv;
        in >> iv;
        iRect ir;
        in >> ir;
        uint32_t packed = 0;
        ReadPackedColor(in, packed);
    }
    // The whole-text parser works on the bytes in place, NULs included.
    const const_string_range range(text.data(), text.size());
    Color3 colour3;
    if (ParseSafe::detail::IstreamParse(range, colour3) && AllFinite(&colour3.r, 3)) {
        CheckStreamRoundTrip(colour3, true);
    }
    std::string word;
    // A successful parse must yield at least one character, so empty or blank text has to be
    // refused.
    if (ParseSafe::detail::IstreamParse(range, word)) {
        Require(!word.empty());
    }
    // The result is ignored: any answer will do, as long as the call returns normally.
    unsigned int number = 0;
    (void)ParseSafe::detail::IstreamParse(range, number);
    return 0;
}

} // namespace TextParseFuzzTarget
