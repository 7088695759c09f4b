// inspect_bundle: mounts the game data the way the program does and shows what the
// file layer and the definition tables make of it, for checking content by hand.
//
//   inspect_bundle [--resources DIR] find FOLDER PATTERN [--recursive]
//   inspect_bundle [--resources DIR] entries FILE [ENTRY_TAG KEY_PATH]
//   inspect_bundle tables
//
// DIR is the resource folder that holds "Bundle" (or the "Bundle" folder itself); by
// default ZOV_RESOURCE_DIR or the program's own search decides. "entries" loads FILE
// and its variant files through a definition table and prints the names of the concrete
// definitions in load order; the tags of the engine's and the game's tables are known,
// any other file needs ENTRY_TAG and KEY_PATH (e.g. Actor Name, or Rumble @Name).
// "tables" lists those known tables: load group, file, root and entry tags, key path.

#include "DefinitionBase.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "FileHandler.h"
#include "ResourcesOption.h"
#include "FrameworkDefinitions.h"
#include "GameDefinitions.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Keeps nothing but the name the loader gives it.
class NameOnlyDefinition : public zov::DefinitionBase
{
public:
    void Read(const pugi::xml_node&) override {}
};

int Usage()
{
    std::cerr << "usage: inspect_bundle [--resources DIR] find FOLDER PATTERN [--recursive]\n"
                 "       inspect_bundle [--resources DIR] entries FILE [ENTRY_TAG KEY_PATH]\n"
                 "       inspect_bundle tables\n";
    return 2;
}

int Find(const std::vector<std::string>& args)
{
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--recursive")) {
        return Usage();
    }
    std::vector<std::string> files;
    const uint32_t count = zov::FileHandler::FindFiles(args[0], args[1], files, args.size() != 3);
    for (const std::string& file : files) {
        std::cout << file << '\n';
    }
    std::cout << count << " file(s)\n";
    return 0;
}

// Enters the engine's and the game's tables in the registry.
void RegisterKnownTables()
{
    zov::RegisterFrameworkDefinitionTables();
    zov::RegisterGameDefinitions();
}

int Tables(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        return Usage();
    }
    RegisterKnownTables();
    const std::vector<zov::DefinitionTableRecord>& records = zov::GetDefinitionTableRegistry();
    for (const zov::DefinitionTableRecord& record : records) {
        std::cout << record.loadGroup << ' ' << record.file << ' ' << record.table->GetRootTag() << '/'
                  << record.table->GetEntryTag() << ' ' << record.table->GetKeyPath() << '\n';
    }
    std::cout << records.size() << " table(s)\n";
    return 0;
}

int Entries(const std::vector<std::string>& args)
{
    if (args.size() != 1 && args.size() != 3) {
        return Usage();
    }
    std::string entryTag;
    std::string keyPath;
    if (args.size() == 3) {
        entryTag = args[1];
        keyPath = args[2];
    } else {
        RegisterKnownTables();
        for (const zov::DefinitionTableRecord& record : zov::GetDefinitionTableRegistry()) {
            if (record.file == args[0]) {
                entryTag = record.table->GetEntryTag();
                keyPath = record.table->GetKeyPath();
            }
        }
        if (entryTag.empty()) {
            std::cerr << "inspect_bundle: no known table reads " << args[0] << "; give ENTRY_TAG and KEY_PATH\n";
            return 2;
        }
    }
    // No file path: the table stays out of the registry and only this load fills it.
    zov::DefinitionTable<NameOnlyDefinition> table("", entryTag.c_str(), keyPath.c_str(), "", 0);
    zov::LoadDefinitionFiles(table, args[0]);
    for (size_t i = 0; i < table.GetCount(); ++i) {
        std::cout << table.GetAt(i).GetName() << '\n';
    }
    std::cout << table.GetCount() << " definition(s)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    zov::tools::TakeResourcesOption(args);
    if (args.empty()) {
        return Usage();
    }
    const std::string command = args[0];
    args.erase(args.begin());
    try {
        zov::FileHandler::Init("Bundle");
        if (command == "find") {
            return Find(args);
        }
        if (command == "entries") {
            return Entries(args);
        }
        if (command == "tables") {
            return Tables(args);
        }
        return Usage();
    } catch (const std::exception& error) {
        std::cerr << "inspect_bundle: " << error.what() << '\n';
        return 1;
    }
}
