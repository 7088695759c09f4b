/*
 * Parses, prints and evaluates a single "less than" or "greater than" test against a number.
 */
#include "ThresholdCondition.h"

#include <charconv>
#include <sstream>

namespace zov {

bool ThresholdCondition::Parse(std::string_view op, std::string_view number)
{
    int comparison = 0;
    if (op == "<") {
        comparison = kLess;
    } else if (op == ">") {
        comparison = kGreater;
    } else {
        return false;
    }
    // std::from_chars does not accept a leading plus, so one is removed: "+0.5" gives 0.5. A
    // second sign is refused here, as "+-5" would otherwise be read as -5.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
            return false;
        }
    }
    float threshold = 0.0f;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, threshold);
    // The whole text must be used up: "0.5x" stops early and fails, and an empty text is an error.
    if (error != std::errc() || stop != end) {
        return false;
    }
    // Stored only after both parts parsed, so a failure leaves the old condition intact.
    m_comparison = comparison;
    m_threshold = threshold;
    return true;
}

std::string ThresholdCondition::Format() const
{
    std::ostringstream text;
    // Default stream formatting gives six significant digits, so a longer threshold is rounded in
    // the text.
    text << (m_comparison == kGreater ? " > " : " < ") << m_threshold;
    return text.str();
}

bool ThresholdCondition::Test(float x) const
{
    switch (m_comparison) {
    case kLess:
        return x < m_threshold;
    case kGreater:
        return x > m_threshold;
    default:
        return false;
    }
}

} // namespace zov
