/*
 * Builds and answers queries on an in-memory index of files and folders. New paths go through
 * Insert, which stores the text in a node and has LinkChild list it in its parent folder, and that
 * folder in its own parent, up to the root. The loose part and the pack part of an entry are
 * filled in separately, so neither wipes out the other. Maps and child lists hold views instead of
 * strings, so a text must already be stored in m_nodes or m_folderTexts before LinkChild sees it.
 */
#include "FileDirectory.h"

#include "ContainerCheck.h"
#include "LogHandler.h"
#include "Paths.h"
#include "ZipFileSource.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

namespace zov {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view View(const_string_range range)
{
    return std::string_view(range.data(), range.size());
}

// The path functions return views into their argument.
std::string_view ParentOf(std::string_view path)
{
    return View(GetParentPath(const_string_range(path)));
}

std::string_view DirectoryOf(std::string_view path)
{
    return View(GetDirectory(const_string_range(path)));
}

std::string_view FileNameOf(std::string_view path)
{
    return View(GetFileName(const_string_range(path)));
}

void ReportRefusedEntry(std::string_view prefix, std::string_view name)
{
    std::ostringstream message;
    message << "Pack entry \"" << name << "\" under \"" << prefix
            << "\" skipped: an empty, \".\" or \"..\" part in a name is not allowed";
    LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "Files");
}

} // namespace

uint64_t FileDirectory::PathHash::operator()(std::string_view path) const
{
    // The standard library's byte hash reads eight bytes a step; paths share
    // long prefixes, so a per-byte hash would cost more than the probe.
    return std::hash<std::string_view>()(path);
}

FileDirectory::FileDirectory() = default;
FileDirectory::~FileDirectory() = default;

const FileEntry* FileDirectory::FindFile(std::string_view path) const
{
    const auto found = m_files.find(path);
    return found != m_files.end() ? &found->second->entry : nullptr;
}

const DirRecord* FileDirectory::FindFolder(std::string_view path) const
{
    // Folder keys carry no trailing separator. "a/" is looked up as "a", and "/" becomes "", the
    // root.
    if (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto found = m_folders.find(path);
    return found != m_folders.end() ? &found->second : nullptr;
}

void FileDirectory::GetMatching(std::string_view folder, const std::string& pattern, bool recursive,
                                std::vector<std::string>& out) const
{
    const DirRecord* record = FindFolder(folder);
    if (record == nullptr) {
        return;
    }
    // Only a bug can break the invariant, so it stops the process in every build.
    ZOV_CONTAINER_CHECK(record->Files.size() == record->IsFolders.size(), "FileDirectory::GetMatching",
                        "pDirRecord->Files.size() == pDirRecord->IsFolders.size()");
    for (size_t i = 0; i < record->Files.size(); ++i) {
        const std::string_view child = record->Files[i];
        if (record->IsFolders[i]) {
            if (recursive) {
                // Children are stored as full paths, so one can be passed on directly as the next
                // folder.
                GetMatching(child, pattern, true, out);
            }
        } else {
            const std::string_view name = FileNameOf(child);
            // The name is a view into a longer key with no terminator of its own, hence the
            // explicit length.
            if (WildcardMatch(name.data(), name.size(), pattern.c_str())) {
                out.emplace_back(child);
            }
        }
    }
}

void FileDirectory::GetFolders(std::string_view folder, std::vector<std::string>& out) const
{
    const DirRecord* record = FindFolder(folder);
    if (record == nullptr) {
        return;
    }
    for (size_t i = 0; i < record->Files.size(); ++i) {
        if (record->IsFolders[i]) {
            out.emplace_back(record->Files[i]);
        }
    }
}

void FileDirectory::AddFiles(const std::vector<std::string>& files, const PathMaker& pathMaker,
                             const SourceMaker& sourceMaker, uint32_t origin)
{
    std::vector<const std::string*> packs;
    for (const std::string& file : files) {
        if (EndsWith(file, ".z")) {
            // "a/b.txt.z" is indexed as "a/b.txt", while pathMaker still gets the real name so
            // that the disk path keeps its suffix.
            AddFile(std::string_view(file).substr(0, file.size() - 2), pathMaker(file), true);
        } else if (EndsWith(file, ".brelk")) {
            // Pointers suffice here: the caller's list is const and outlives this call.
            packs.push_back(&file);
        } else {
            AddFile(file, pathMaker(file), false);
        }
    }
    for (const std::string* pack : packs) {
        MountZip(DirectoryOf(*pack), sourceMaker(*pack, origin));
    }
}

bool FileDirectory::IsIndexablePath(std::string_view path)
{
    return ForEachPathPart(path, [](std::string_view part) { return !part.empty() && part != "." && part != ".."; });
}

FileDirectory::FileNode* FileDirectory::Insert(std::string_view path)
{
    const auto found = m_files.find(path);
    if (found != m_files.end()) {
        // A known path gets its existing node back without being linked again, so a file added
        // twice is still listed once in its folder.
        return found->second;
    }
    // "a//b" would be listed as a sub-folder "a/" of "a", which is "a" itself
    // to FindFolder: a recursive search would never end.
    if (!IsIndexablePath(path)) {
        return nullptr;
    }
    // The path is assigned before any view of it is taken, and the node has to stay where it is: a
    // short string may keep its characters inside the object, so moving the node would break the
    // key. A deque leaves its elements in place when it grows at the end.
    FileNode& node = m_nodes.emplace_back();
    node.path.assign(path);
    const std::string_view key = node.path;
    m_files.insert(std::pair<std::string_view, FileNode*>(key, &node));
    LinkChild(ParentOf(key), key, false);
    return &node;
}

void FileDirectory::AddFile(std::string_view path, std::string sourcePath, bool zCompressed)
{
    if (FileNode* node = Insert(path)) {
        // The last loose file added for a path wins, which lets a later listing replace files of
        // an earlier one.
        node->entry.sourcePath = std::move(sourcePath);
        node->entry.zCompressed = zCompressed;
    }
}

void FileDirectory::AddZipEntry(std::string_view path, const ZipEntry& entry)
{
    if (FileNode* node = Insert(path)) {
        // Likewise the last pack mounted wins for this part, whether or not a loose file is also
        // known.
        node->entry.zip = entry;
    }
}

bool FileDirectory::MountZip(std::string_view prefix, std::shared_ptr<ZipFileSource> source)
{
    if (source == nullptr) {
        return false;
    }
    auto pack = std::make_shared<ZipFile>();
    std::vector<ZipEntry> entries;
    // Entries are gathered in a local list first, so a pack that fails to open leaves the index as
    // it was.
    if (!pack->Open(std::move(source), entries)) {
        return false;
    }
    for (const ZipEntry& entry : entries) {
        // Folder entries add nothing: folders follow from the file paths.
        if (entry.name.empty() || entry.name.back() == '/') {
            continue;
        }
        // Insert would drop such a name silently; testing it here gets it logged, and the pack's
        // other entries are still mounted.
        if (!IsIndexablePath(entry.name)) {
            ReportRefusedEntry(prefix, entry.name);
            continue;
        }
        AddZipEntry(JoinPath(const_string_range(prefix), entry.name), entry);
    }
    // Entries point to their pack through zip.owner, a plain pointer, so the index has to hold the
    // pack for as long as it hands them out.
    m_packs.push_back(std::move(pack));
    return true;
}

void FileDirectory::AddFolderEntry(std::string_view folder, std::string_view child, bool isFolder)
{
    const std::string_view stableChild = StableText(child);
    // The folder usually is a prefix of the child; then it can share the text.
    const std::string_view stableFolder =
        stableChild.substr(0, folder.size()) == folder ? stableChild.substr(0, folder.size()) : StableText(folder);
    LinkChild(stableFolder, stableChild, isFolder);
}

void FileDirectory::AddToParentFolder(std::string_view path)
{
    const std::string_view stablePath = StableText(path);
    LinkChild(ParentOf(stablePath), stablePath, false);
}

// Appends the child without looking for an earlier copy; Insert respects that by calling here only
// for paths new to m_files.
void FileDirectory::LinkChild(std::string_view folder, std::string_view child, bool isFolder)
{
    size_t childCount = 0;
    {
        // The record may move when the parent's record is inserted below.
        DirRecord& record = m_folders[folder];
        record.Files.push_back(child);
        record.IsFolders.push_back(isFolder);
        childCount = record.Files.size();
    }
    // A count of one means the folder has just gained its first child, so it is linked into its
    // parent at that moment and not again for later files. Adding "a/b/c.txt" to an empty index
    // lists it in "a/b", then "a/b" in "a", then "a" in "", where the climb stops.
    if (childCount == 1 && !folder.empty()) {
        LinkChild(ParentOf(folder), folder, true);
    }
}

// Looks for a stored copy among the files, then among the folders, and copies the text only when
// neither has it. m_folderTexts is a deque, so earlier views survive later additions.
std::string_view FileDirectory::StableText(std::string_view text)
{
    const auto found = m_files.find(text);
    if (found != m_files.end()) {
        return found->second->path;
    }
    const auto folder = m_folders.find(text);
    if (folder != m_folders.end()) {
        return folder->first;
    }
    return m_folderTexts.emplace_back(text);
}

} // namespace zov
