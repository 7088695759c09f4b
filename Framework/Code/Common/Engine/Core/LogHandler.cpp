#include "LogHandler.h"

#include "Assert.h"

#include <boost/format.hpp>

#include <array>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>

namespace zov {

namespace {

// Serialises dispatch. It guards the sink table as well: a script system may add
// or remove its sink on the worker thread while another thread logs.
std::mutex g_dispatchMutex;

constexpr int kConsoleSinkFormatWidth = 25;
constexpr std::size_t kLocationWidth = 25;
constexpr int kProgrammerErrorChannel = 0;
// Below the error sink's fatal level: a programmer mistake is never the player's error dialog.
constexpr int kProgrammerErrorLevel = 3;

boost::format ParseFormat(const std::string& text)
{
    boost::format format(text);
    // Sinks use any subset of the six placeholders.
    format.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return format;
}

void LogProgrammerError(const char* file, int line, const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(kProgrammerErrorChannel, LogHandler::LevelType(kProgrammerErrorLevel), message, file ? file : "", line,
               "", "Programmer");
}

} // namespace

struct LogHandler::Sink
{
    int id = 0;
    boost::format format;
    SinkFunction function;
    int channelFilter = kAllChannels;
    std::array<LevelType, kChannelCount> minimumLevels{};

    bool Accepts(int channel, LevelType level) const
    {
        return (channelFilter == kAllChannels || channelFilter == channel) && level >= minimumLevels[channel];
    }
};

struct LogHandler::SinkTable
{
    // Ordered by id, so sinks run in the order they were added.
    std::map<int, Sink> sinks;
    int lastId = 0;
};

LogHandler::LogHandler() : m_table(std::make_unique<SinkTable>())
{
    const int id = AddSink(kAllChannels, LevelType(0), "%6% %5%: %1%", &LogHandler::ConsoleSink);
    // The first directive, the location, is right-aligned.
    m_table->sinks.at(id).format.modify_item(1, std::setw(kConsoleSinkFormatWidth));
    // Programmer mistakes of release builds are reported through the log from
    // now on (LogMessage also works once the handler is gone).
    SetProgrammerErrorLogger(&LogProgrammerError);
}

LogHandler::~LogHandler() = default;

int LogHandler::AddSink(int channelFilter, LevelType minimumLevel, const std::string& format, SinkFunction function)
{
    if (!ASSERT_PROGRAMMER(channelFilter >= 0 && channelFilter <= kAllChannels,
                           "Log channel out of range: " << channelFilter)) {
        return 0;
    }
    Sink sink;
    sink.format = ParseFormat(format);
    sink.function = std::move(function);
    sink.channelFilter = channelFilter;
    sink.minimumLevels.fill(minimumLevel);

    std::lock_guard lock(g_dispatchMutex);
    sink.id = ++m_table->lastId;
    const int id = sink.id;
    m_table->sinks.emplace(id, std::move(sink));
    return id;
}

void LogHandler::RemoveSink(int id)
{
    std::lock_guard lock(g_dispatchMutex);
    m_table->sinks.erase(id);
}

void LogHandler::Log(int channel, LevelType level, const std::ostringstream& message, std::string_view file, int line,
                     std::string_view firstExtra, std::string_view secondExtra)
{
    if (!ASSERT_PROGRAMMER(channel >= 0 && channel < kChannelCount, "Log channel out of range: " << channel)) {
        return;
    }
    const std::size_t slash = file.find_last_of("/\\");
    const std::string_view fileName = slash == std::string_view::npos ? file : file.substr(slash + 1);
    const std::string text = message.str();

    std::lock_guard lock(g_dispatchMutex);
    Dispatch(channel, level, text, fileName, line, firstExtra, secondExtra);
}

void LogHandler::Dispatch(int channel, LevelType level, const std::string& text, std::string_view fileName, int line,
                          std::string_view firstExtra, std::string_view secondExtra)
{
    auto& sinks = m_table->sinks;
    bool anyAccepts = false;
    for (const auto& [id, sink] : sinks) {
        if (sink.Accepts(channel, level)) {
            anyAccepts = true;
            break;
        }
    }
    if (!anyAccepts) {
        return;
    }

    const std::string lineText = std::to_string(line);
    std::string location(fileName.substr(0, kLocationWidth - lineText.size() - 1));
    location += ':';
    location += lineText;

    for (auto& [id, sink] : sinks) {
        if (!sink.Accepts(channel, level)) {
            continue;
        }
        sink.format.clear();
        sink.format % text % fileName % line % firstExtra % secondExtra % location;
        sink.function(sink.format.str(), level);
    }
}

void LogHandler::ConsoleSink(const std::string& text, LevelType /*level*/)
{
    PrintConsoleLine(text);
}

void LogMessage(int channel, LogHandler::LevelType level, const std::ostringstream& message, std::string_view file,
                int line, std::string_view firstExtra, std::string_view secondExtra)
{
    // Without a handler (before start-up, after shutdown) messages go to the standard output.
    if (LogHandler* handler = LogHandler::TryGet()) {
        handler->Log(channel, level, message, file, line, firstExtra, secondExtra);
        return;
    }
    std::ostringstream lineText;
    lineText << file << ':' << line << ' ' << secondExtra << ": " << message.str();
    PrintConsoleLine(lineText.str());
}

void PrintConsoleLine(const std::string& text)
{
    std::cout << text << std::endl;
}

} // namespace zov
