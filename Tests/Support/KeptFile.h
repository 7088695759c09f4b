#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zov::test {

// Compares text with a file kept in the source tree. With the named variable set the
// kept file is written instead; on a difference this run's text goes beside the test
// program, for a diff.
inline void ExpectMatchesKeptFile(const std::filesystem::path& kept, const std::string& text,
                                  const char* rewriteVariable)
{
    if (std::getenv(rewriteVariable) != nullptr) {
        std::filesystem::create_directories(kept.parent_path());
        std::ofstream(kept, std::ios::binary) << text;
        return;
    }
    std::ifstream file(kept, std::ios::binary);
    ASSERT_TRUE(file) << kept;
    const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text != expected) {
        const char* binary = std::getenv("ZOV_TEST_BINARY_DIR");
        const std::filesystem::path actual = std::filesystem::path(binary ? binary : ".") / kept.filename();
        std::ofstream(actual, std::ios::binary) << text;
        ADD_FAILURE() << kept.filename().string() << " differs from the kept file; this run's is in " << actual;
    }
}

} // namespace zov::test
