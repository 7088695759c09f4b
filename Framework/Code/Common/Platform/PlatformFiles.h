#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// Disk operations of the file handler on this platform. Paths are absolute,
// UTF-8. None of them throws on a failure of the disk; they report it through
// their result. Listings are sorted in byte order, so which file wins between
// equal names never depends on the disk's own order.

// Appends the path, relative to folder and "/"-separated, of every regular
// file in the folder (and, when recursive, in all folders below it). Links are
// followed to files but never into folders, so a listing always ends. A
// missing folder appends nothing.
void ListFolderFiles(const std::string& folder, bool recursive, std::vector<std::string>& out);

// The names of the folder's direct items, files and folders alike. Empty for a
// missing folder.
std::vector<std::string> ListFolder(const std::string& folder);

// Something (file or folder, links followed) exists at the path.
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);

// Creates the folder and every missing folder above it; true when the folder
// exists afterwards. On failure errno tells why, as for the two below.
bool CreateFolders(const std::string& path);

// Removes the file, or the folder with all its contents; false when nothing
// was there or something could not be removed.
bool RemovePath(const std::string& path);

// Replaces the whole file at path with length bytes, or creates it; the folder
// must exist. The bytes go to a temporary file in the same folder, which is
// flushed to the disk and then renamed over the target, so readers see either
// the old file or the whole new one, never a part. On failure the old file is
// left as it was, the temporary file is removed and the result is false.
// Whatever else stood at path (a folder, a link) is replaced. A file it
// replaces passes on its permissions.
bool WriteFileAtomically(const std::string& path, const void* bytes, uint64_t length);

// Makes path a second name of the file existing (replacing whatever file was
// at path) in one step: a hard link under a temporary name, renamed over path,
// so path is at every moment either its old file or existing's. False, with
// path untouched, where the file system has no hard links or existing is
// missing.
bool LinkFileAtomically(const std::string& existing, const std::string& path);

// Renames from over to (replacing a file there) and makes the rename durable;
// false leaves both as they were.
bool RenameFile(const std::string& from, const std::string& to);

// The steps of the writers above, each reported once it is done: the bytes
// written to the temporary file, the temporary file flushed to the disk, a
// link made, a rename made.
enum class FileStep
{
    Write,
    Flush,
    Link,
    Rename,
};
// Called after each step with the path the step produced, on the writing
// thread. A test stops a process there to see what a crash at that moment
// leaves on the disk. Null (the default) reports nothing. Set it while no
// writer runs.
using FileStepHook = void (*)(FileStep step, const std::string& path);
void SetFileStepHook(FileStepHook hook);

// Removes, below folder, the temporary files that writers of ended processes
// left behind (a crash between writing and renaming); returns how many.
size_t RemoveStaleTemporaries(const std::string& folder);

struct FileTimes
{
    std::chrono::system_clock::time_point creation;
    std::chrono::system_clock::time_point modification;
};

// The item's creation and last modification times; false when the item cannot
// be examined. Where the file system keeps no creation time, the last status
// change stands in for it.
bool GetFileTimes(const std::string& path, FileTimes& out);

} // namespace zov
