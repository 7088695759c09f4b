#pragma once

#include <atomic>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zov {

// Thrown by a failed release assertion. Release assertions guard data-driven
// conditions (bad files, missing content): they never end the process by
// themselves; the engine catches them around start-up and state updates.
// The message is the whole text: no file, line or condition is added.
class AssertReleaseError : public std::runtime_error
{
public:
    explicit AssertReleaseError(const std::string& message);
    ~AssertReleaseError() override;
};

// The file, line and condition are accepted for the call site's sake and not used.
[[noreturn]] void ThrowAssertReleaseError(const char* file, uint64_t line, const char* condition, const char* message);

// Always false here: we have no debugger probe on this platform.
bool IsDebuggerAttached();
bool QueryDebuggerAttached();
bool QueryDebuggerPresent();
void DebuggerHook();

// Stops the process under a debugger; returns at once otherwise.
void BreakIfDebugging();

// Programmer mistakes (a null where our own code must pass an object, a call
// before the service it needs exists, a wrong index from our own code) are a
// second tier, apart from the release assertions that refuse bad data: they
// never reach the player's error dialog. Debug and test builds print the
// mistake with its file and line and abort; release builds log it once per
// site (channel 0, level 3) and let the caller go on as it safely can.
void ReportProgrammerError(const char* file, int line, const char* condition, const std::string& mistake,
                           std::atomic<bool>& reported);

// Where release builds send the report; null restores the default (standard
// error). The log installs its own when it is created.
using ProgrammerErrorLogger = void (*)(const char* file, int line, const std::string& text);
void SetProgrammerErrorLogger(ProgrammerErrorLogger logger);

// Whether a mistake aborts (the default of debug and test builds) or is
// logged (release). Returns the previous choice; tests of the release path use it.
bool SetProgrammerErrorsAbort(bool abort);

} // namespace zov

// Streams the message parts only when the condition fails.
#define ASSERT_RELEASE(condition, ...)                                                                                 \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::ostringstream zovAssertStream_;                                                                       \
            zovAssertStream_ << __VA_ARGS__;                                                                           \
            ::zov::ThrowAssertReleaseError(__FILE__, __LINE__, #condition, zovAssertStream_.str().c_str());            \
        }                                                                                                              \
    } while (false)

// An expression: true when the condition holds; otherwise reports the mistake
// (see ReportProgrammerError) and, when that returns, gives false so the caller
// can step around it:  if (!ASSERT_PROGRAMMER(p != nullptr, "Null p")) return;
// The message parts are streamed only when the condition fails.
#define ASSERT_PROGRAMMER(condition, ...)                                                                              \
    (static_cast<bool>(condition) || [&]() -> bool {                                                                   \
        static std::atomic<bool> zovReported_{false};                                                                  \
        std::ostringstream zovMistake_;                                                                                \
        zovMistake_ << __VA_ARGS__;                                                                                    \
        ::zov::ReportProgrammerError(__FILE__, __LINE__, #condition, zovMistake_.str(), zovReported_);                 \
        return false;                                                                                                  \
    }())
