#pragma once

#include <cstdio>
#include <cstdlib>

namespace zov {

// Structural checks of the containers: active in every build. A failure is a
// programmer mistake (an iterator of another container, erasing end()), so it
// stops the process instead of throwing.
[[noreturn]] inline void ContainerCheckFailed(const char* function, const char* condition)
{
    std::fprintf(stderr, "Assertion failed in %s: %s\n", function, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace zov

#define ZOV_CONTAINER_CHECK(condition, function, text)                                                                 \
    do {                                                                                                               \
        if (!(condition)) [[unlikely]] {                                                                               \
            ::zov::ContainerCheckFailed(function, text);                                                               \
        }                                                                                                              \
    } while (false)
