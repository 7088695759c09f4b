#include "Assert.h"

#include <cassert>

namespace zov {

AssertReleaseError::AssertReleaseError(const std::string& message) : std::runtime_error(message) {}

AssertReleaseError::~AssertReleaseError() = default;

void ThrowAssertReleaseError(const char* /*file*/, uint64_t /*line*/, const char* /*condition*/, const char* message)
{
    throw AssertReleaseError(message ? message : "");
}

bool IsDebuggerAttached()
{
    return false;
}

bool QueryDebuggerAttached()
{
    return IsDebuggerAttached();
}

bool QueryDebuggerPresent()
{
    return IsDebuggerAttached();
}

void DebuggerHook() {}

void BreakIfDebugging()
{
    if (IsDebuggerAttached()) {
        assert(false && "BreakIfDebugging");
    }
}

} // namespace zov
