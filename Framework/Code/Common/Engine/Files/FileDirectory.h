#pragma once

#include "HashMapRH.h"
#include "ZipFile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class ZipFileSource;

// Where the bytes of one readable path live. When sourcePath is set the loose
// file is read (decoded when zCompressed), whatever pack also holds the path;
// otherwise the pack entry is read.
struct FileEntry
{
    ZipEntry zip;           // zip.owner is null while the path is in no pack
    std::string sourcePath; // absolute disk path; empty while only a pack holds it
    bool zCompressed = false;
};

// The children of one folder, in the order each was first added. Invariant:
// Files and IsFolders have the same length.
struct DirRecord
{
    std::vector<std::string_view> Files; // full root-relative paths, views into the index's keys
    std::vector<bool> IsFolders;
};

// The index of the read-only game data: every readable root-relative path
// ("/"-separated, compared byte for byte) mapped to a loose file, a ".z" file
// or an entry of a mounted pack, plus a folder index for listings and wildcard
// searches without the disk.
//
// Built on one thread before anything reads it; afterwards it never changes
// and may be read from any thread without a lock (pack reads serialise
// themselves). Pointers it returns stay valid while the index lives and
// nothing is added. The index keeps its packs (and their open files) alive.
class FileDirectory
{
public:
    // Turns a path relative to the listed folder into its absolute disk path.
    using PathMaker = std::function<std::string(std::string_view relativePath)>;
    // Makes the byte source of a pack from its relative path and the origin of
    // its listing; a null source leaves the pack unmounted.
    using SourceMaker = std::function<std::shared_ptr<ZipFileSource>(std::string_view relativePath, uint32_t origin)>;

    FileDirectory();
    ~FileDirectory();
    FileDirectory(const FileDirectory&) = delete;
    FileDirectory& operator=(const FileDirectory&) = delete;

    // The entry of exactly that path, or null.
    const FileEntry* FindFile(std::string_view path) const;
    // The record of a folder ("" is the root), or null; one trailing "/" is ignored.
    const DirRecord* FindFolder(std::string_view path) const;

    // Appends the full path of every file of the folder whose file name
    // matches the wildcard pattern, and when recursive of every sub-folder's,
    // depth first, in the order the paths were first added.
    void GetMatching(std::string_view folder, const std::string& pattern, bool recursive,
                     std::vector<std::string>& out) const;
    // Appends the full paths of the folder's direct sub-folders, in child order.
    void GetFolders(std::string_view folder, std::vector<std::string>& out) const;

    // Indexes one listed folder (origin 0 the bundle, k the k-th content
    // folder): a file ending in ".z" under its name without the suffix, read
    // decoded; a ".brelk" file not as a file but as a pack mounted, after the
    // plain files, into the folder that holds it; every other file as itself.
    void AddFiles(const std::vector<std::string>& files, const PathMaker& pathMaker, const SourceMaker& sourceMaker,
                  uint32_t origin);
    // A path the index takes: no empty, "." or ".." part between its "/" or
    // "\\" separators (so no leading, trailing or doubled separator). Other
    // paths are never added.
    static bool IsIndexablePath(std::string_view path);
    // Creates or updates the loose part of a path's entry; its pack part stays.
    void AddFile(std::string_view path, std::string sourcePath, bool zCompressed);
    // Creates or updates the pack part of a path's entry; its loose part stays.
    void AddZipEntry(std::string_view path, const ZipEntry& entry);
    // Opens a pack and indexes its files under the prefix; a pack that does
    // not open (missing, damaged, or holding any unusable entry) adds nothing.
    // An entry whose name the index does not take is skipped with a logged
    // error.
    // Returns whether it was mounted.
    bool MountZip(std::string_view prefix, std::shared_ptr<ZipFileSource> source);
    // Appends a child to a folder's record, registering a new folder in its
    // parent (and so on upwards). The texts are copied when the index does not
    // hold them yet.
    void AddFolderEntry(std::string_view folder, std::string_view child, bool isFolder);
    // AddFolderEntry of the path's parent folder, the path, as a file.
    void AddToParentFolder(std::string_view path);

    uint64_t GetFileCount() const { return m_nodes.size(); }

private:
    struct FileNode
    {
        std::string path;
        FileEntry entry;
    };

    // Hashes a path range; any good spread will do, nothing stores the value.
    struct PathHash
    {
        uint64_t operator()(std::string_view path) const;
    };

    // The node of the path, created (and registered in its folder) when new;
    // null for a path the index does not take.
    FileNode* Insert(std::string_view path);
    // AddFolderEntry with views that already point into stored keys.
    void LinkChild(std::string_view folder, std::string_view child, bool isFolder);
    // A view of the same text that lives as long as the index.
    std::string_view StableText(std::string_view text);

    // Nodes never move once added, so the views into their keys stay valid.
    std::deque<FileNode> m_nodes;
    HashMapRH<std::string_view, FileNode*, PathHash> m_files;
    HashMapRH<std::string_view, DirRecord, PathHash> m_folders;
    std::vector<std::shared_ptr<ZipFile>> m_packs;
    std::deque<std::string> m_folderTexts; // folder paths given from outside, not keys of files
};

} // namespace zov
