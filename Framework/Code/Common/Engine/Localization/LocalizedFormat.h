#pragma once

#include "mapped_const_string_ref.h"

#include <boost/format.hpp>

#include <string>

namespace zov {

// A localized text (or any format text) with numbered placeholders "%1%",
// "%2%" ... filled by operator%. Formatting errors never escape: a format text
// that does not parse, too many or too few arguments all make Str give
// "!LINE INVALID!". A missing key formats as "!LINE INVALID!" whatever is fed;
// without a localization service a key formats as the key itself.
// Reads the current language's table: use it where LocalizationHandler::GetText
// may be used (the main thread).
class LocalizedFormat
{
public:
    explicit LocalizedFormat(mapped_const_string_ref key);
    explicit LocalizedFormat(const std::string& text);

    // Feeds the next argument; calls chain.
    template <class T>
    LocalizedFormat& operator%(const T& argument)
    {
        if (m_invalid) {
            return *this;
        }
        try {
            m_format % argument;
        } catch (const boost::io::format_error&) {
            m_invalid = true;
        }
        return *this;
    }

    std::string Str() const;
    bool IsInvalid() const { return m_invalid; }
    // The highest placeholder number of the text ("%3%" gives 3); 0 for a
    // text without placeholders or one that does not parse.
    int GetExpectedArguments() const { return m_invalid ? 0 : m_format.expected_args(); }

private:
    void Parse(const std::string& text);
    void SetInvalidText();

    boost::format m_format;
    bool m_invalid = false;
};

} // namespace zov
