#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zov::fuzz {

// A folder of this fuzz process's own below the temporary folder (TMPDIR),
// removed with everything in it when the object is destroyed, so a run that
// ends normally leaves nothing behind. A run ended by a signal or a finding
// skips destructors; the fuzz runner gives each run a TMPDIR it removes itself.
class FuzzTempFolder
{
public:
    explicit FuzzTempFolder(const std::string& name)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    ~FuzzTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the test fixtures' scratch folders (ZOV_TEST_BINARY_DIR) at a folder of
// the process's own, unless the environment names one.
inline void UseOwnFixtureScratchFolder()
{
    static const FuzzTempFolder scratch("zov_fuzz_fixtures");
    setenv("ZOV_TEST_BINARY_DIR", scratch.Path().c_str(), 0);
}

} // namespace zov::fuzz
