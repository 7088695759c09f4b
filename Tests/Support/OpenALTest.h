#pragma once

#include "OpenALContext.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zov::test {

// The set-up the sound player's and the music driver's tests share: OpenAL
// Soft's null back end (unless the caller chose one), so no audio device is
// needed; thread names; a bundle of the suite's own; one context for the suite.
// A suite writes its files in SetUpTestSuite between OpenSuite and
// StartContext. Without a context its tests skip, or fail under CI.
//
// Header-only: a test program using it links FrameworkOpenAL itself.
class OpenALTest : public ::testing::Test
{
protected:
    static TempBundle& OpenSuite(const std::string& name)
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        InitThreadInfo();
        s_bundle = std::make_unique<TempBundle>(name);
        return *s_bundle;
    }

    static void StartContext()
    {
        s_bundle->Mount();
        s_hasContext = CreateOpenALContext();
    }

    static void TearDownTestSuite()
    {
        CloseOpenALContext();
        s_bundle.reset();
    }

    void SetUp() override
    {
        if (!s_hasContext) {
            if (RunningInCI()) {
                FAIL() << "OpenAL's null back end did not open";
            }
            GTEST_SKIP() << "no OpenAL device";
        }
    }

    // True when SetUp ended the test (skipped or failed): the suite's own
    // SetUp returns then.
    bool Ended() const { return IsSkipped() || HasFatalFailure(); }

    static inline std::unique_ptr<TempBundle> s_bundle;
    static inline bool s_hasContext = false;
};

} // namespace zov::test
