#pragma once

#include "FileHandler.h"
#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

namespace zov::fuzz {

// A resource folder with an empty bundle, and a user folder, of this fuzz
// process's own below the temporary folder (removed with the bundle); the file
// layer is pointed at them. Files written
// into the bundle are seen once Mount runs again (a loose file's bytes are read
// from the disk at each read, so rewriting a mounted file needs no new Mount).
class FuzzBundle
{
public:
    explicit FuzzBundle(const std::string& name) : m_folder(name), m_root(m_folder.Path())
    {
        std::filesystem::create_directories(BundleFolder());
        std::filesystem::create_directories(m_root / "User");
        setenv("ZOV_RESOURCE_DIR", (m_root / "Resources").c_str(), 1);
        setenv("ZOV_USER_DIR", (m_root / "User").c_str(), 1);
        Mount();
    }

    std::filesystem::path BundleFolder() const { return m_root / "Resources" / "Bundle"; }

    // Writes (replacing) a file below the bundle folder.
    void Write(const std::string& relativePath, const void* data, size_t size) const
    {
        const std::filesystem::path path = BundleFolder() / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!file) {
            std::abort();
        }
    }

    void Write(const std::string& relativePath, const std::string& text) const
    {
        Write(relativePath, text.data(), text.size());
    }

    static void Mount() { FileHandler::Init("Bundle"); }

    // The process's one bundle, made on the first call, with the files (path,
    // bytes) written and mounted.
    static const FuzzBundle& Open(const std::string& name,
                                  std::initializer_list<std::pair<std::string, std::string>> files)
    {
        static const FuzzBundle bundle(name);
        for (const auto& [path, bytes] : files) {
            bundle.Write(path, bytes);
        }
        Mount();
        return bundle;
    }

private:
    FuzzTempFolder m_folder;
    std::filesystem::path m_root;
};

} // namespace zov::fuzz
