#include "LocalizedFormat.h"

#include "LocalizationHandler.h"

namespace zov {
namespace {

constexpr const char* kInvalidLineText = "!LINE INVALID!";

} // namespace

LocalizedFormat::LocalizedFormat(mapped_const_string_ref key)
{
    std::string text;
    const LocalizationHandler* handler = LocalizationHandler::GetInstance();
    if (handler && handler->TryGetText(key, text)) {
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
