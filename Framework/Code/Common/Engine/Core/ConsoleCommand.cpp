/*
 * Keeps commands in a map by name and runs them from a list of words. RunCommandLine and
 * RunCommandText only prepare the words, from program arguments or quoted text, and both hand them
 * to RunCommandArguments, which finds and calls the handlers.
 */
#include "ConsoleCommand.h"

#include "StringHelpers.h"

#include <boost/algorithm/string/trim.hpp>

#include <locale>
#include <map>

namespace zov {

namespace {

using CommandRegistry = std::map<std::string, ConsoleCommand>;

CommandRegistry& GetRegistry()
{
    // Built on first use, so registration also works from static initialisers in other source
    // files.
    static CommandRegistry registry;
    return registry;
}

} // namespace

void RegisterConsoleCommand(const ConsoleCommand& command)
{
    GetRegistry()[command.name] = command;
}

void RunCommandLine(int argc, const char* const* argv)
{
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty word, so it still counts as an argument.
        words.emplace_back(argv[i] ? argv[i] : "");
    }
    RunCommandArguments(words);
}

void RunCommandArguments(const std::vector<std::string>& words)
{
    const CommandRegistry& registry = GetRegistry();
    size_t i = 0;
    while (i < words.size()) {
        const std::string& word = words[i];
        if (word.size() > 1 && word[0] == '-') {
            const auto found = registry.find(word.substr(1));
            if (found != registry.end()) {
                // A negative count takes no words; counting it as zero also keeps
                // the walk moving forward.
                const size_t count = found->second.argumentCount > 0 ? size_t(found->second.argumentCount) : 0;
                // The command word itself is among the remaining words, hence the strict test:
                // with 3 words left, a count of 2 fits and 3 does not.
                if (count < words.size() - i) {
                    const std::vector<std::string> arguments(words.begin() + std::ptrdiff_t(i + 1),
                                                             words.begin() + std::ptrdiff_t(i + 1 + count));
                    // A copy: the handler may replace its own registration.
                    const ConsoleCommand::Handler handler = found->second.handler;
                    // A command with an empty handler still consumes its arguments.
                    if (handler) {
                        handler(arguments);
                    }
                    i += count + 1;
                    continue;
                }
            }
        }
        ++i;
    }
}

void RunCommandText(const std::string& text)
{
    std::vector<std::string> pieces;
    // Spaces do not separate words: an unquoted -set Screen.VSync 0 stays one word and matches no
    // command called set.
    SplitString(text, "\"", pieces);
    std::vector<std::string> words;
    for (std::string& piece : pieces) {
        boost::algorithm::trim(piece, std::locale::classic());
        if (!piece.empty()) {
            words.push_back(std::move(piece));
        }
    }
    RunCommandArguments(words);
}

} // namespace zov
