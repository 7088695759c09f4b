#pragma once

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
