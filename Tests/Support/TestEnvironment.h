#pragma once

#include <filesystem>
#include <string>

namespace zov::test {

// The repository root, as CTest hands it to every test program.
std::filesystem::path SourceDir();

// A fresh, empty folder for this test, below the test's binary folder and, under
// CTest, below a folder of the test entry's own (ZOV_TEST_NAME). Any previous
// content of the same name is removed first.
std::filesystem::path FreshTempDir(const std::string& name);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The id of a child process that has already ended: a process id nobody uses
// (until the system hands it out again).
int EndedProcessId();

// True when CI=true is set: tests that need a window or GL context fail instead of skipping.
bool RunningInCI();

} // namespace zov::test
