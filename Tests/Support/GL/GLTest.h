#pragma once

#include <gtest/gtest.h>

#include <filesystem>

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

    // Marks the test's thread as the main one, once per test program: textures
    // loaded on it are then uploaded at once.
    static void MarkMainThread();

    // SetUp, then MarkMainThread; false when the test is skipped or has failed, so the
    // rest of a test's own set-up is left out.
    bool SetUpOnMainThread()
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return false;
        }
        MarkMainThread();
        return true;
    }

    // Copies the repository's shaders into a test bundle's folder, replacing copies
    // an earlier test left there.
    static void CopyShaders(const std::filesystem::path& bundleFolder);
};

} // namespace zov::test
