#pragma once

#include "Assert.h"

#include <string>
#include <utility>

namespace zov::test {

// The text of the AssertReleaseError that call throws, or "" when it throws none.
template <typename Call>
std::string ReleaseErrorText(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const AssertReleaseError& error) {
        return error.what();
    }
    return "";
}

} // namespace zov::test
