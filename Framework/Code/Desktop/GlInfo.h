#pragma once

namespace zov {

// True when any argument after the program name is exactly "-glinfo".
bool HasGlInfoArgument(int argc, const char* const* argv);

// The -glinfo mode: opens a minimised window with an OpenGL context, shows
// the OpenGL report (or the first step that failed) in a dialog titled
// "OpenGL Info" and ends the process with status 0. Runs before anything else
// of the program; with ZOV_HEADLESS=1 the dialog prints to standard error.
[[noreturn]] void RunGlInfo();

} // namespace zov
