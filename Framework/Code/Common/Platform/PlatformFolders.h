#pragma once

#include <string>

namespace zov {

// Where the program finds its data and keeps the user's files on this platform.
// All paths are absolute, UTF-8, without a trailing "/". Call from the main
// thread during start-up; the answers depend on the environment and on the
// title, which must not change afterwards.

// The product title the user folder is named after ("Quillmarch Tarvo" until
// set). The engine cannot ask the game for it, so the program's entry hands
// the game's title over here before the file handler starts.
void SetApplicationTitle(const std::string& title);
const std::string& GetApplicationTitle();

// The application's resource folder: $ZOV_RESOURCE_DIR when set, otherwise a
// folder "Resources" beside the executable or one level above it. When none
// exists the answer is the (missing) "Resources" beside the executable, so a
// scan of it finds nothing.
std::string GetResourceFolder();

// The user's own folder: $ZOV_USER_DIR when set, otherwise the per-user data
// folder ($XDG_DATA_HOME, or ~/.local/share) joined with the application title.
// The folder may not exist yet.
std::string GetUserFolder();

} // namespace zov
