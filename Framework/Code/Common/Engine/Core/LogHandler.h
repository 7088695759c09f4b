#pragma once

#include "AbstractSingleton.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace zov {

// The program's levelled log. A message goes to every sink whose filter it
// passes; each sink formats it with its own Boost format, whose placeholders are
//   %1% message text   %2% file name (no folders)   %3% line
//   %4% first extra text   %5% second extra text
//   %6% location: file name, ":", line, the name cut so the whole fits 25 characters
// and receives the formatted text with the message's level.
//
// Dispatch runs under one program-wide mutex, so sinks see one message at a
// time, on the logging thread. A sink must not log, add or remove sinks: the
// mutex is not recursive. A sink may throw (the engine's error sink does at the
// high levels); the exception reaches the caller of LogMessage and the sinks
// after it are not called for that message.
class LogHandler : public AbstractSingleton<LogHandler>
{
public:
    // Higher is more severe. The program names no levels; its sinks filter on
    // 0 (everything), 2, 3 and 5.
    enum LevelType : int
    {
    };

    using SinkFunction = std::function<void(const std::string& text, LevelType level)>;

    static constexpr int kChannelCount = 25;
    // A sink's channel filter that takes every channel.
    static constexpr int kAllChannels = kChannelCount;

    // Adds the console sink: every channel from level 0, format "%6% %5%: %1%"
    // with the location right-aligned in 25 columns.
    LogHandler();
    ~LogHandler() override;

    // Returns the new sink's id (the first sink is 1); 0 for a channel filter
    // out of range, a programmer mistake. The format is parsed here:
    // a malformed one throws boost::io::format_error. Placeholders the format
    // does not use are ignored.
    int AddSink(int channelFilter, LevelType minimumLevel, const std::string& format, SinkFunction function);

    // An id that is not there is ignored.
    void RemoveSink(int id);

    // Dispatches one message; see LogMessage.
    void Log(int channel, LevelType level, const std::ostringstream& message, std::string_view file, int line,
             std::string_view firstExtra, std::string_view secondExtra);

    // Writes the text and an end of line to the standard output.
    static void ConsoleSink(const std::string& text, LevelType level);

private:
    struct Sink;
    struct SinkTable;

    void Dispatch(int channel, LevelType level, const std::string& text, std::string_view fileName, int line,
                  std::string_view firstExtra, std::string_view secondExtra);

    std::unique_ptr<SinkTable> m_table;
};

// The entry point of a log call. Channels are 0 to 24. With a LogHandler the
// message goes through its sinks; without one it is written straight to the
// standard output as "<full path>:<line> <second extra>: <text>".
void LogMessage(int channel, LogHandler::LevelType level, const std::ostringstream& message, std::string_view file,
                int line, std::string_view firstExtra, std::string_view secondExtra);

// Writes a text and an end of line to the standard output.
void PrintConsoleLine(const std::string& text);

} // namespace zov
