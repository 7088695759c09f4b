// Builds a file index from arbitrary names: the input's lines are a folder
// listing, except lines starting with "@", which name the entries of a pack
// in that listing (stored as "Packs/p.brelk"); the first line is also the
// wildcard pattern of the searches. Then searches, lists and looks up every
// name. Names the index refuses are expected; a search that never ends, or
// anything the sanitizers see, is a bug.

#include "FileDirectory.h"
#include "ZipFileSourceMemory.h"
#include "ZipPackBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace FileDirectoryFuzzTarget {

namespace {

using namespace zov;

std::vector<std::string> Lines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = Lines(data, size);
    std::vector<std::string> listing{"Packs/p.brelk"};
    test::ZipPackBuilder pack;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '@') {
            pack.Add(line.substr(1), line, line.size() % 2 == 0);
        } else {
            listing.push_back(line);
        }
    }
    const std::string packBytes = pack.Build();

    FileDirectory directory;
    directory.AddFiles(
        listing, [](std::string_view path) { return "/disk/" + std::string(path); },
        [&packBytes](std::string_view, uint32_t) -> std::shared_ptr<ZipFileSource> {
            SharedByteArray bytes(new uint8_t[packBytes.size()]);
            std::memcpy(bytes.get(), packBytes.data(), packBytes.size());
            return std::make_shared<ZipFileSourceMemory>("fuzz", bytes, packBytes.size());
        },
        0);

    const std::string pattern = lines.empty() ? "*" : lines.front();
    std::vector<std::string> found;
    directory.GetMatching("", pattern, true, found);
    directory.GetMatching("Packs", "*", true, found);
    directory.GetFolders("", found);
    for (const std::string& line : lines) {
        const std::string_view name = !line.empty() && line[0] == '@' ? std::string_view(line).substr(1) : line;
        directory.FindFile(name);
        directory.FindFolder(name);
        directory.GetMatching(name, pattern, false, found);
        if (const FileEntry* entry = directory.FindFile("Packs/" + std::string(name))) {
            SharedByteArray bytes;
            if (entry->zip.owner != nullptr) {
                entry->zip.owner->ReadEntry(entry->zip, bytes);
            }
        }
    }
    // Every result is a file the index holds.
    for (const std::string& path : found) {
        if (directory.FindFile(path) == nullptr && directory.FindFolder(path) == nullptr) {
            __builtin_trap();
        }
    }
    return 0;
}

} // namespace FileDirectoryFuzzTarget
