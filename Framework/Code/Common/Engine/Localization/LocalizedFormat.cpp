#include "LocalizedFormat.h"

#include "LocalizationHandler.h"

#include <string_view>

namespace zov {
namespace {

constexpr const char* kInvalidLineText = "!LINE INVALID!";

// Boost reads a directive's numbers (placeholder, width, precision) into an
// int without a bound: a long digit run overflows, and a large placeholder
// number sizes its argument table. No text needs more than four digits.
bool HasOversizedDirectiveNumber(const std::string& text)
{
    constexpr size_t kMaxDigits = 4;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i; // an escaped percent sign
            continue;
        }
        size_t digits = 0;
        for (++i; i < text.size(); ++i) {
            const char c = text[i];
            if (c >= '0' && c <= '9') {
                if (++digits > kMaxDigits) {
                    return true;
                }
                continue;
            }
            digits = 0;
            if (std::string_view(".$#+- '|*hlLqjzt").find(c) == std::string_view::npos) {
                break; // the conversion or closing "%" ends the directive
            }
        }
    }
    return false;
}

} // namespace

LocalizedFormat::LocalizedFormat(mapped_const_string_ref key)
{
    // Tools and tests run without the service: they get the key itself, never parsed
    // as a format, with the arguments ignored.
    const LocalizationHandler* handler = LocalizationHandler::TryGet();
    if (handler == nullptr) {
        m_format = boost::format("%1%");
        m_format.exceptions(boost::io::no_error_bits);
        m_format % key.c_str();
        return;
    }
    std::string text;
    if (handler->TryGetText(key, text)) {
        Parse(text);
    } else {
        SetInvalidText();
    }
}

LocalizedFormat::LocalizedFormat(const std::string& text)
{
    Parse(text);
}

void LocalizedFormat::Parse(const std::string& text)
{
    if (HasOversizedDirectiveNumber(text)) {
        m_invalid = true;
        SetInvalidText();
        return;
    }
    try {
        m_format = boost::format(text);
    } catch (const boost::io::format_error&) {
        m_invalid = true;
        SetInvalidText();
    }
}

// The sentinel as the format itself, deaf to arguments.
void LocalizedFormat::SetInvalidText()
{
    m_format = boost::format(kInvalidLineText);
    m_format.exceptions(boost::io::no_error_bits);
}

std::string LocalizedFormat::Str() const
{
    if (m_invalid) {
        return kInvalidLineText;
    }
    try {
        return m_format.str();
    } catch (const boost::io::format_error&) {
        return kInvalidLineText;
    }
}

} // namespace zov
