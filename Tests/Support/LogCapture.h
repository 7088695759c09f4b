#pragma once

#include "LogHandler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zov::test {

// Creates the log and collects every message it receives while it lives.
// Header-only: a test program using it links FrameworkEngine itself.
class LogCapture
{
public:
    LogCapture()
    {
        LogHandler::CreateInstance();
        LogHandler::GetInstance()->AddSink(LogHandler::kAllChannels, LogHandler::LevelType(0), "%1%",
                                           [this](const std::string& text, LogHandler::LevelType level) {
                                               m_lines.push_back(text);
                                               m_maxLevel = std::max(m_maxLevel, int(level));
                                           });
    }
    ~LogCapture() { LogHandler::DestroyInstance(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> m_lines;
    int m_maxLevel = -1;
};

} // namespace zov::test
