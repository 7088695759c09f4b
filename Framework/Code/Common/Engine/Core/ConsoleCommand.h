#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zov {

// A named command that services offer to the command line: the handler gets
// the argumentCount words that follow the command word.
struct ConsoleCommand
{
    using Handler = std::function<void(const std::vector<std::string>& arguments)>;

    std::string name;
    int argumentCount = 0;
    Handler handler;
};

// The process-wide command registry has no lock: register and run commands on
// the main thread only.

// Stores the command under its name, replacing one already registered there.
void RegisterConsoleCommand(const ConsoleCommand& command);

// Runs the program's arguments after the program name (argv[0]) as commands.
void RunCommandLine(int argc, const char* const* argv);

// Walks the words front to back: a word "-name" that names a registered command
// with enough words after it runs that command with them, and the walk goes on
// after its last argument (a word consumed as an argument is never a command,
// even when it starts with '-'). Every other word is skipped silently. Names
// compare exactly. A handler may register commands; the walk sees them at once.
void RunCommandArguments(const std::vector<std::string>& words);

// Splits the text at double quotes (dropping them), trims each piece, drops
// the empty ones and runs the rest as words: -set "Screen.VSync" "0" gives the
// three words -set, Screen.VSync and 0.
void RunCommandText(const std::string& text);

} // namespace zov
