#include "DateTime.h"

#include <boost/format.hpp>

#include <ctime>
#include <iomanip>

namespace zov {

namespace {

std::tm LocalCalendar(DateTime::Clock::time_point time)
{
    // Whole seconds, rounded down so a moment before 1970 keeps its second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t stamp = DateTime::Clock::to_time_t(DateTime::Clock::time_point(seconds));
    std::tm calendar{};
    localtime_r(&stamp, &calendar);
    return calendar;
}

// Fills "%1%<sep>%2%<sep>%3%": the first part as given, or zero-filled to two
// digits like the others. (boost::io::group holds references, so the values
// live here for the whole formatting.)
std::string FormatParts(const char* format, int first, int second, int third, bool padFirst)
{
    boost::format text(format);
    if (padFirst) {
        text % boost::io::group(std::setfill('0'), std::setw(2), first);
    } else {
        text % first;
    }
    text % boost::io::group(std::setfill('0'), std::setw(2), second) %
        boost::io::group(std::setfill('0'), std::setw(2), third);
    return text.str();
}

} // namespace

DateTime::DateTime() : m_time(Clock::now()) {}

DateTime::DateTime(Clock::time_point time) : m_time(time) {}

std::string DateTime::FormatDate() const
{
    const std::tm calendar = LocalCalendar(m_time);
    return FormatParts("%1%-%2%-%3%", calendar.tm_year + 1900, calendar.tm_mon + 1, calendar.tm_mday, false);
}

std::string DateTime::FormatTime() const
{
    const std::tm calendar = LocalCalendar(m_time);
    return FormatParts("%1%:%2%:%3%", calendar.tm_hour, calendar.tm_min, calendar.tm_sec, true);
}

double DateTime::SecondsFromNow() const
{
    return std::chrono::duration<double>(m_time - Clock::now()).count();
}

} // namespace zov
