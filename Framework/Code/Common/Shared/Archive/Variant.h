#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "Color4.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"

namespace zov {

class InputArchive;
class OutputArchive;

// The value of settings, property maps, script-node parameters and setting-change
// events: one value of eight kinds plus a has-value flag, converted on demand.
//
// Most conversions go through the text form of the held value, so a value read back as
// text (as every stored value is) still answers as a number, flag, vector or colour.
// The yielding conversions (AsInt, ...) look only at the value and never fail; the
// reporting ones (TryGetInt, ..., HasText) and EqualsString and Write look at the flag
// first. Floats are written in their shortest round-trip form, so a float read back
// from its text is the same float. Nothing here throws except Read, which reports
// damaged input as InputArchive::CorruptData.
class Variant
{
public:
    // The alternatives in their fixed order (index 0-7). Alternative 1 is a text that the
    // Variant does not own; no constructor makes it, only SetValue.
    using Value = std::variant<int32_t, const char*, float, std::string, fpVector2, fpVector3, fpRect, Color4>;

    // The int 0 with the flag clear.
    Variant() = default;
    Variant(const Variant&) = default;
    Variant& operator=(const Variant&) = default;
    Variant(Variant&&) noexcept = default;
    Variant& operator=(Variant&&) noexcept = default;

    // Every value constructor sets the flag.
    Variant(const Value& value);
    Variant(int32_t value);
    Variant(float value);
    Variant(const char* text); // copied into a std::string; null reads as ""
    Variant(const std::string& text);
    Variant(const fpVector2& value);
    Variant(const fpVector3& value);
    Variant(const fpRect& value);
    Variant(const Color4& value);

    bool HasValue() const { return m_hasValue; }
    const Value& GetValue() const { return m_value; }
    // Replaces the value and sets the flag.
    void SetValue(const Value& value);

    // Yielding conversions: 0, "", zeros, or whatever a partial read left.
    int32_t AsInt() const;
    bool AsBool() const;
    float AsFloat() const;
    std::string ToString() const; // one blank-delimited word, or a held std::string whole
    fpVector2 AsVector2() const;
    fpVector3 AsVector3() const;
    fpRect AsRect() const;
    Color4 AsColor() const;

    // Reporting conversions: the flag is set and the conversion would succeed.
    bool TryGetInt() const;
    bool TryGetBool() const;
    bool TryGetFloat() const;
    bool TryGetVector2() const;
    bool TryGetVector3() const;
    bool TryGetRect() const;
    bool TryGetColor() const;
    bool HasText() const;

    // Parses text, which must be exactly one value of the held kind with no surrounding
    // white space, and replaces the value on success. The flag is not touched.
    bool SetFromString(const std::string& text);
    // Whether text denotes the held value (a cleared flag equals only "").
    bool EqualsString(const std::string& text) const;

    // Version byte 0, flag byte, then (flag set) ToString's text. The kind is not stored.
    void Write(OutputArchive& archive) const;
    // Reads what Write wrote; a set flag brings a std::string value. On a throw the
    // Variant is unchanged.
    void Read(InputArchive& archive);

private:
    template <typename T>
    bool StreamConvert(T& out) const;

    bool m_hasValue = false;
    Value m_value{int32_t{0}};
};

} // namespace zov
