/*
 * Converts one held value between its kinds, mostly by writing it as text and reading that text
 * back as the wanted type. Two sets of rules live side by side. StreamConvert and ConvertBool are
 * lenient, take a usable beginning and serve the As and TryGet methods. The ParseExact family
 * demands that the whole text fits and serves SetFromString and, for kinds other than int and
 * text, EqualsString. Write stores the text form without the kind, so after Read the value is a
 * std::string and later conversions start from that text.
 */
#include "Variant.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "TextForms.h"

namespace zov {

namespace {

// The text form that the stream conversions read back from.
void WriteText(std::ostream& stream, const Variant::Value& value)
{
    std::visit(
        [&stream](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            // A null pointer must not be streamed, so it writes nothing; a conversion that reads
            // from the empty text then fails.
            if constexpr (std::is_same_v<T, const char*>) {
                if (held != nullptr) {
                    stream << held;
                }
            } else if constexpr (std::is_same_v<T, float>) {
                WriteFloat(stream, held);
            } else {
                stream << held;
            }
        },
        value);
}

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

// Whole-text int: optional sign and decimal digits within the 32-bit range.
bool ParseExactInt(const std::string& text, int32_t& out)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a leading minus but no plus, so the plus is skipped here. What follows must
    // not be another sign, or "+-5" would pass as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || IsSign(*first)) {
            return false;
        }
    }
    int32_t value = 0;
    const auto result = std::from_chars(first, last, value);
    // Both tests are needed: the error code catches no digits and overflow, the end pointer
    // catches leftovers such as the "a" in "12a". The caller's variable is written on success
    // alone.
    if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    out = value;
    return true;
}

// Whole-text float: optional sign, then a decimal number with optional point and
// exponent, or nan, nan(...), inf or infinity in any letter case. Out of range fails.
bool ParseExactFloat(const std::string& text, float& out)
{
    const char* first = text.data();
    const char* last = first + text.size();
    bool negative = false;
    // Either sign is taken off here and applied at the end, so that "--1" and "+-1" can be refused
    // below; from_chars alone would accept the "-1" left in them.
    if (first != last && IsSign(*first)) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || IsSign(*first)) {
        return false;
    }
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

// Whole-text stream form, read with white-space skipping off; nothing may be left over.
template <typename T>
bool ParseExactStreamForm(const std::string& text, T& out)
{
    std::istringstream stream(text);
    stream >> std::noskipws;
    T value{};
    stream >> value;
    // fail is tested first because peek also gives end-of-file on a stream that has already
    // failed, and may itself set the fail bit once the end was reached.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    out = value;
    return true;
}

template <typename T>
bool ParseExact(const std::string& text, T& out)
{
    if constexpr (std::is_same_v<T, int32_t>) {
        return ParseExactInt(text, out);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseExactFloat(text, out);
    } else {
        return ParseExactStreamForm(text, out);
    }
}

bool SameComponents(const fpVector2& a, const fpVector2& b)
{
    // Exact comparison without tolerance, as in the overloads below; a NaN component makes two
    // values differ even when both hold it.
    return a.x == b.x && a.y == b.y;
}

bool SameComponents(const fpVector3& a, const fpVector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameComponents(const fpRect& a, const fpRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameComponents(const Color4& a, const Color4& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Direct bool conversion; reports whether the held value counts as a bool.
bool ConvertBool(const Variant::Value& value, bool& out)
{
    // The result says whether the value is a bool at all, and out says which one. Text is judged
    // by its first character: "true" and "10" give true, "0.5" gives false, and "yes" is no bool
    // and leaves out false. Floats, unowned texts, vectors, rects and colours are no bools either,
    // so a held 1.0f gives false.
    out = false;
    if (const int32_t* number = std::get_if<int32_t>(&value)) {
        out = *number != 0;
        return true;
    }
    if (const std::string* text = std::get_if<std::string>(&value)) {
        const char first = text->empty() ? '\0' : (*text)[0];
        if (first == '1' || first == 'T' || first == 't') {
            out = true;
            return true;
        }
        return first == '0' || first == 'F' || first == 'f';
    }
    return false;
}

} // namespace

Variant::Variant(const Value& value) : m_hasValue(true), m_value(value) {}

Variant::Variant(int32_t value) : m_hasValue(true), m_value(value) {}

Variant::Variant(float value) : m_hasValue(true), m_value(value) {}

Variant::Variant(const char* text) : m_hasValue(true), m_value(std::string(text != nullptr ? text : "")) {}

Variant::Variant(const std::string& text) : m_hasValue(true), m_value(text) {}

Variant::Variant(const fpVector2& value) : m_hasValue(true), m_value(value) {}

Variant::Variant(const fpVector3& value) : m_hasValue(true), m_value(value) {}

Variant::Variant(const fpRect& value) : m_hasValue(true), m_value(value) {}

Variant::Variant(const Color4& value) : m_hasValue(true), m_value(value) {}

void Variant::SetValue(const Value& value)
{
    m_value = value;
    m_hasValue = true;
}

// A value already of type T is copied directly, which keeps a held std::string whole, blanks
// included. Otherwise T is extracted from the text form and what follows it is ignored: as an int,
// the float 2.5 gives 2 and the text "12 abc" gives 12, both successes.
template <typename T>
bool Variant::StreamConvert(T& out) const
{
    if (const T* held = std::get_if<T>(&m_value)) {
        out = *held;
        return true;
    }
    std::stringstream stream;
    WriteText(stream, m_value);
    stream >> out;
    return !stream.fail() && !stream.bad();
}

int32_t Variant::AsInt() const
{
    int32_t value = 0;
    // The result is dropped on purpose: after a failure value holds what the extraction left, 0
    // for "abc" but the nearest int32 limit for a number out of range.
    StreamConvert(value);
    return value;
}

bool Variant::AsBool() const
{
    bool value = false;
    ConvertBool(m_value, value);
    return value;
}

float Variant::AsFloat() const
{
    // Numbers skip the text form here. An int beyond 24 bits may be rounded: 16777217 becomes
    // 16777216.
    if (const int32_t* number = std::get_if<int32_t>(&m_value)) {
        return static_cast<float>(*number);
    }
    if (const float* number = std::get_if<float>(&m_value)) {
        return *number;
    }
    if (const std::string* text = std::get_if<std::string>(&m_value)) {
        // The atof rule (blanks skipped, longest numeric prefix, 0 for none), rounded
        // straight to float so that a written float reads back unchanged.
        return std::strtof(text->c_str(), nullptr);
    }
    // The remaining kinds give 0 without their text being tried.
    return 0.0f;
}

std::string Variant::ToString() const
{
    std::string value;
    StreamConvert(value);
    return value;
}

fpVector2 Variant::AsVector2() const
{
    fpVector2 value;
    StreamConvert(value);
    return value;
}

fpVector3 Variant::AsVector3() const
{
    fpVector3 value;
    StreamConvert(value);
    return value;
}

fpRect Variant::AsRect() const
{
    fpRect value;
    StreamConvert(value);
    return value;
}

Color4 Variant::AsColor() const
{
    Color4 value;
    StreamConvert(value);
    return value;
}

bool Variant::TryGetInt() const
{
    int32_t value = 0;
    // The flag has to be asked separately, because a cleared flag can sit beside an old value that
    // AsInt would still convert.
    return m_hasValue && StreamConvert(value);
}

bool Variant::TryGetBool() const
{
    bool value = false;
    return m_hasValue && ConvertBool(m_value, value);
}

bool Variant::TryGetFloat() const
{
    float value = 0.0f;
    // This asks the stream, while AsFloat uses strtof on texts, so the two need not agree on every
    // text.
    return m_hasValue && StreamConvert(value);
}

bool Variant::TryGetVector2() const
{
    fpVector2 value;
    return m_hasValue && StreamConvert(value);
}

bool Variant::TryGetVector3() const
{
    fpVector3 value;
    return m_hasValue && StreamConvert(value);
}

bool Variant::TryGetRect() const
{
    fpRect value;
    return m_hasValue && StreamConvert(value);
}

bool Variant::TryGetColor() const
{
    Color4 value;
    return m_hasValue && StreamConvert(value);
}

bool Variant::HasText() const
{
    // A held std::string succeeds even when empty, since it is copied directly; an unowned text
    // that is null or blank fails, having no word to extract.
    std::string value;
    return m_hasValue && StreamConvert(value);
}

bool Variant::SetFromString(const std::string& text)
{
    // The held kind picks the parser and never changes here. With an int 5 held, "12" replaces it,
    // while "12 " and "1.5" are refused and 5 stays. An unowned text refuses everything.
    return std::visit(
        [this, &text](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, const char*>) {
                return false;
            } else if constexpr (std::is_same_v<T, std::string>) {
                m_value = text;
                return true;
            } else {
                T parsed{};
                if (!ParseExact(text, parsed)) {
                    return false;
                }
                // held refers into m_value, so it must not be relied on for the old value after
                // this assignment.
                m_value = parsed;
                return true;
            }
        },
        m_value);
}

bool Variant::EqualsString(const std::string& text) const
{
    if (!m_hasValue) {
        return text.empty();
    }
    return std::visit(
        [&text](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                // The atoi rule (blanks, sign, leading digits; 0 for none), without
                // atoi's undefined overflow: a number outside int32 equals nothing.
                const long long number = std::strtoll(text.c_str(), nullptr, 10);
                // Looser than SetFromString: " 5abc" equals a held 5, and "abc" equals a held 0.
                return number == static_cast<long long>(held);
            } else if constexpr (std::is_same_v<T, const char*>) {
                return false;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return held == text;
            } else if constexpr (std::is_same_v<T, float>) {
                float parsed = 0.0f;
                // Compared as floats, not as spelling, so "0.10" equals a held 0.1f. A held NaN
                // equals no text.
                return ParseExact(text, parsed) && parsed == held;
            } else {
                T parsed{};
                return ParseExact(text, parsed) && SameComponents(parsed, held);
            }
        },
        m_value);
}

void Variant::Write(OutputArchive& archive) const
{
    ArchiveWriteByte(archive, 0);
    ArchiveWriteByte(archive, m_hasValue ? 1 : 0);
    // With the flag clear the record ends after two bytes, and the value left behind it is not
    // stored.
    if (m_hasValue) {
        ArchiveWriteString(archive, ToString());
    }
}

void Variant::Read(InputArchive& archive)
{
    uint64_t version = 0;
    ArchiveReadVarint(archive, version);
    ArchiveCheck(archive, version == 0, "Invalid version");
    uint8_t flag = 0;
    ArchiveReadByte(archive, flag);
    ArchiveCheck(archive, flag < 2, "Invalid bool value");
    if (flag != 0) {
        std::string text;
        // The text is read into a local first and the members are set after the last read that can
        // throw; this order is what leaves the Variant untouched on damaged input.
        ArchiveReadStdString(archive, text);
        m_value = std::move(text);
    }
    // A clear flag leaves m_value as it was, so the yielding conversions still answer from the old
    // value.
    m_hasValue = flag != 0;
}

} // namespace zov
