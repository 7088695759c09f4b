#pragma once

#include <gtest/gtest.h>

namespace zov::test {

class GLTestContext;

// Fixture of every test that needs OpenGL: one shared GLTestContext per test
// program, made on first use and current on the test's thread. Without a
// context a test is skipped, or fails when CI=true (a CI machine must be able
// to run them; they are run under xvfb-run with Mesa there).
class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // The shared context; created by the first call.
    static GLTestContext& Context();
};

} // namespace zov::test
