#pragma once

// The inspection tools' "--resources DIR" option: the resource folder (or its Bundle
// folder) the file handler should read instead of the default.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zov::tools {

// Consumes a leading "--resources DIR" from args and points ZOV_RESOURCE_DIR at the
// folder, taking a path to its Bundle folder as the folder above it.
inline void TakeResourcesOption(std::vector<std::string>& args)
{
    if (args.size() < 2 || args[0] != "--resources") {
        return;
    }
    std::filesystem::path resources = args[1];
    if (!std::filesystem::is_directory(resources / "Bundle") && resources.filename() == "Bundle") {
        resources = resources.parent_path();
    }
    setenv("ZOV_RESOURCE_DIR", std::filesystem::absolute(resources).string().c_str(), 1);
    args.erase(args.begin(), args.begin() + 2);
}

} // namespace zov::tools
