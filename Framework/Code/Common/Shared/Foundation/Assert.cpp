/*
 * Carries out the two assertion tiers behind the macros: release assertions become exceptions,
 * programmer mistakes end the process or are reported. The abort choice and the logger are
 * process-wide atomics, so they can be changed while other threads report. The debugger queries
 * all rest on IsDebuggerAttached, which answers false.
 */
#include "Assert.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace zov {

namespace {

#ifdef NDEBUG
constexpr bool kProgrammerErrorsAbortByDefault = false;
#else
constexpr bool kProgrammerErrorsAbortByDefault = true;
#endif

std::atomic<bool> g_programmerErrorsAbort{kProgrammerErrorsAbortByDefault};
std::atomic<ProgrammerErrorLogger> g_programmerErrorLogger{nullptr};

} // namespace

AssertReleaseError::AssertReleaseError(const std::string& message) : std::runtime_error(message) {}

AssertReleaseError::~AssertReleaseError() = default;

void ThrowAssertReleaseError(const char* /*file*/, uint64_t /*line*/, const char* /*condition*/, const char* message)
{
    // A std::string must not be built from a null pointer, hence the empty text.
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

void ReportProgrammerError(const char* file, int line, const char* condition, const std::string& mistake,
                           std::atomic<bool>& reported)
{
    const std::string text = "Programmer error: " + mistake + " (failed: " + (condition ? condition : "") + ")";
    const auto print = [&] { std::fprintf(stderr, "%s:%d: %s\n", file ? file : "?", line, text.c_str()); };
    // Tested before the once-per-site flag, so an aborting build always prints; the flush comes
    // first because abort need not flush streams.
    if (g_programmerErrorsAbort.load()) {
        print();
        std::fflush(stderr);
        std::abort();
    }
    // exchange sets the flag and returns the old value in one step, so of several threads failing
    // at one site a single one reports.
    if (reported.exchange(true)) {
        return;
    }
    // Loaded once into a local, so a logger reset to null meanwhile cannot slip in between the
    // test and the call.
    if (const ProgrammerErrorLogger logger = g_programmerErrorLogger.load()) {
        logger(file, line, text);
    } else {
        print();
    }
}

void SetProgrammerErrorLogger(ProgrammerErrorLogger logger)
{
    g_programmerErrorLogger.store(logger);
}

bool SetProgrammerErrorsAbort(bool abort)
{
    // Returning the previous choice lets a caller put it back afterwards.
    return g_programmerErrorsAbort.exchange(abort);
}

void BreakIfDebugging()
{
    if (IsDebuggerAttached()) {
        assert(false && "BreakIfDebugging");
    }
}

} // namespace zov
