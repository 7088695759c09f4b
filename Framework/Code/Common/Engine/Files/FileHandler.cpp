/*
 * Gives access to files under two roots: a read-only bundle, whose contents are looked up in a
 * FileDirectory index, and a user folder worked on directly on disk. Init has to run first, since
 * it sets both roots and then scans the bundle, followed by the content folders, into the index.
 * Operations on the user folder test the path before it reaches the disk, and changes to the
 * bundle are refused. A failed change leaves its reason in a string kept per thread, which
 * GetLastError returns.
 */
#include "FileHandler.h"

#include "Assert.h"
#include "DateTime.h"
#include "DeflateCodec.h"
#include "FileDirectory.h"
#include "LogHandler.h"
#include "Paths.h"
#include "StringHelpers.h"
#include "PlatformFiles.h"
#include "PlatformFolders.h"
#include "ZipFileSourceFopen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

#include <sys/stat.h>

namespace zov {

namespace {

// The handler's process-wide state. Written by Init on the main thread before
// other threads exist; read-only afterwards.
struct FileHandlerState
{
    // Init indexes this with the RootPath values themselves while RootFolder maps Bundle to 0 and
    // anything else to 1, so Bundle must stay 0 and User 1.
    std::string roots[2];
    // Starts as an empty index, so a lookup made before the scan finds nothing instead of
    // following a null pointer.
    std::unique_ptr<FileDirectory> directory = std::make_unique<FileDirectory>();
    // Position matters: the folder at index k - 1 is the one its packs know as origin k.
    std::vector<mapped_const_string_ref> contentFolders;
};

FileHandlerState& State()
{
    static FileHandlerState state;
    return state;
}

constexpr int kLogChannel = 0;
constexpr int kLogLevelError = 3;
constexpr const char* kBundleIsReadOnly = "the bundle is read-only";

const std::string& RootFolder(FileHandler::RootPath root)
{
    return State().roots[root == FileHandler::Bundle ? 0 : 1];
}

// Why the last failed write, folder creation or removal of this thread failed.
thread_local std::string t_lastError;

// The result is false in each case, so a caller can record the reason and return in one statement.
bool Fail(std::string reason)
{
    t_lastError = std::move(reason);
    return false;
}

// Must run straight after the failing call, before anything else can change errno. The "||" chains
// that use it keep that order.
bool FailWithErrno()
{
    return Fail(std::strerror(errno));
}

// Profile and save names will come from player input: an absolute path or a
// ".." part would reach outside the user folder.
bool LeavesUserFolder(std::string_view path)
{
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
        return true;
    }
    // Whole parts are compared, so "a..b" passes and "a/../b" does not. The walk yields false as
    // soon as the callback does.
    return !ForEachPathPart(path, [](std::string_view part) { return part != ".."; });
}

// Writers also need the path to name something in the folder: "" or "." would
// reach the whole folder.
bool IsUserPathAllowed(std::string_view path)
{
    bool namesSomething = false;
    ForEachPathPart(path, [&namesSomething](std::string_view part) {
        namesSomething = namesSomething || (!part.empty() && part != ".");
        // Returning true keeps the walk going; the answer is collected in namesSomething. "./"
        // names nothing, while "saves/." does.
        return true;
    });
    return namesSomething && !LeavesUserFolder(path);
}

// Returns true for "refused", the opposite of Fail, so that the checks below can be chained with
// "&&". The log gets the path and the rule broken; the thread's error string gets only a general
// reason.
bool RefuseWithLog(std::string_view operation, std::string_view path, std::string_view rule)
{
    std::ostringstream message;
    message << "FileHandler::" << operation << " refused \"" << path << "\": " << rule;
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevelError), message, __FILE__, __LINE__, "", "Files");
    Fail("the path is not allowed in the user folder");
    return true;
}

bool RefuseUserPath(std::string_view operation, std::string_view path)
{
    return !IsUserPathAllowed(path) &&
           RefuseWithLog(operation, path,
                         "a user-folder path must be relative, name something in the folder and have no \"..\"");
}

// Readers take the folder itself ("" lists it) but nothing outside it.
bool RefuseUserRead(std::string_view operation, FileHandler::RootPath root, std::string_view path)
{
    // Bundle paths pass untested, as ReadFile, FileExists and FindFiles look them up in the index.
    return root == FileHandler::User && LeavesUserFolder(path) &&
           RefuseWithLog(operation, path, "a user-folder path must be relative and have no \"..\"");
}

bool CreateUserFolder(const std::string& fullPath)
{
    return CreateFolders(fullPath) || FailWithErrno();
}

// Closes the handle when the read is done, whichever way it ends.
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

// Both roots have to be set before the scan, which builds its disk paths from them.
void FileHandler::Init(std::string_view bundleFolderName)
{
    FileHandlerState& state = State();
    state.roots[Bundle] = JoinPath(GetResourceFolder(), const_string_range(bundleFolderName));
    state.roots[User] = GetUserFolder();
    // A writer that crashed between writing and renaming left a temporary
    // file that nobody will ever use.
    RemoveStaleTemporaries(state.roots[User]);
    ScanBundle();
}

void FileHandler::ScanBundle()
{
    FileHandlerState& state = State();
    // Scanning again starts from a fresh index, which ends the life of every FileEntry pointer
    // taken from the old one.
    state.directory = std::make_unique<FileDirectory>();
    std::vector<std::string> files;
    ListFiles(state.roots[Bundle], files);
    state.directory->AddFiles(
        files, [](std::string_view relativePath) { return GetFullPath(Bundle, relativePath); },
        [](std::string_view relativePath, uint32_t) -> std::shared_ptr<ZipFileSource> {
            return std::make_shared<ZipFileSourceFopen>(GetFullPath(Bundle, relativePath));
        },
        0);
    // Content folders come after the bundle, so where both hold a loose file of the same path, the
    // content folder's one is read.
    ScanDLC();
}

void FileHandler::ScanDLC()
{
    FileHandlerState& state = State();
    state.contentFolders.clear();
    // The content root is a sibling of the bundle folder, not a part of it.
    const std::string contentRoot = JoinPath(state.roots[Bundle], const_string_range(std::string_view("../DLC/")));
    for (const std::string& name : ListFolder(contentRoot)) {
        const std::string folder = JoinPath(contentRoot, name);
        if (!IsFolder(folder)) {
            continue;
        }
        std::vector<std::string> files;
        ListFiles(folder, files);
        // A folder without files takes no origin number, so numbering stays dense.
        if (files.empty()) {
            continue;
        }
        state.contentFolders.push_back(InternString("DLC/" + name));
        // Read after the push, so the first content folder gets origin 1; 0 is left for the
        // bundle.
        const auto origin = static_cast<uint32_t>(state.contentFolders.size());
        state.directory->AddFiles(
            files,
            [&folder](std::string_view relativePath) { return JoinPath(folder, const_string_range(relativePath)); },
            [](std::string_view relativePath, uint32_t packOrigin) -> std::shared_ptr<ZipFileSource> {
                const FileHandlerState& current = State();
                if (packOrigin < 1 || packOrigin > current.contentFolders.size()) {
                    // Not one of ours: no guess at a path that might open something else.
                    return nullptr;
                }
                // The folder is rebuilt from the origin: for origin 1 the first entry, say
                // "DLC/x", becomes "../DLC/x" relative to the bundle.
                const std::string contentFolder = current.contentFolders[packOrigin - 1].c_str();
                const std::string packFolder = JoinPath(current.roots[Bundle], "../" + contentFolder);
                return std::make_shared<ZipFileSourceFopen>(JoinPath(packFolder, const_string_range(relativePath)));
            },
            origin);
    }
}

void FileHandler::ListFiles(const std::string& folder, std::vector<std::string>& out)
{
    ListFolderFiles(folder, true, out);
}

bool FileHandler::FileExists(std::string_view path, RootPath root)
{
    if (root == Bundle) {
        return State().directory->FindFile(path) != nullptr;
    }
    return !RefuseUserRead("FileExists", root, path) && PathExists(GetFullPath(root, path));
}

// Returns the number of bytes put in out. Zero stands for a missing, refused, empty or undecodable
// file alike, so a caller that has to tell these apart needs another check. With required set, a
// path that cannot be found or opened also trips the assertion.
uint32_t FileHandler::ReadFile(std::string_view path, SharedByteArray& out, RootPath root, bool required)
{
    std::string diskPath;
    bool zCompressed = false;
    if (RefuseUserRead("ReadFile", root, path)) {
        ASSERT_RELEASE(!required, "Could not open file: " << path);
        return 0;
    }
    if (root != Bundle) {
        diskPath = GetFullPath(root, path);
    } else {
        const FileEntry* entry = State().directory->FindFile(path);
        if (entry == nullptr) {
            ASSERT_RELEASE(!required, "File missing in bundle: " << path);
            return 0;
        }
        // An empty sourcePath means that no loose file was added for this path, so only a pack can
        // supply it.
        if (entry->sourcePath.empty()) {
            ZipFile* pack = entry->zip.owner;
            if (pack == nullptr || !pack->ReadEntry(entry->zip, out)) {
                return 0;
            }
            return entry->zip.uncompressedSize;
        }
        diskPath = entry->sourcePath;
        zCompressed = entry->zCompressed;
    }
    if (diskPath.empty()) {
        return 0;
    }

    // Only regular files: a folder or a pipe opens too, but has no size to trust.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(diskPath.c_str(), "rb"));
    struct stat status
    {
    };
    // The status is taken from the open handle, not from the path, so it describes the very file
    // that is read below even if the path is replaced meanwhile.
    const bool readable = file != nullptr && ::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode);
    if (!readable) {
        ASSERT_RELEASE(!required, "Could not open file: " << diskPath);
        return 0;
    }
    // The count is 32 bits wide: a larger file cannot be handed out whole.
    if (status.st_size <= 0 || static_cast<uint64_t>(status.st_size) > std::numeric_limits<uint32_t>::max()) {
        return 0;
    }
    const auto length = static_cast<uint32_t>(status.st_size);
    if (!zCompressed) {
        out = SharedByteArray(new uint8_t[length]);
        // A short read is not treated as an error: the smaller count is returned, and only that
        // many bytes of the block are filled.
        return static_cast<uint32_t>(std::fread(out.get(), 1, length, file.get()));
    }
    SharedByteArray packed(new uint8_t[length]);
    // Compressed data has to be complete, so here a short read does fail.
    if (std::fread(packed.get(), 1, length, file.get()) != length) {
        return 0;
    }
    // DecodeZ leaves size alone when it fails, so starting at 0 turns a decoding failure into the
    // usual zero result without looking at its return value.
    uint32_t size = 0;
    DecodeZ(out, size, packed.get(), length);
    return size;
}

uint32_t FileHandler::FindFiles(std::string_view folder, const std::string& pattern, std::vector<std::string>& out,
                                bool topLevelOnly, RootPath root)
{
    // Matches are appended to whatever out already holds, and the return value counts only the new
    // ones.
    const size_t before = out.size();
    if (RefuseUserRead("FindFiles", root, folder)) {
        return 0;
    }
    if (root == Bundle) {
        State().directory->GetMatching(folder, pattern, !topLevelOnly, out);
    } else {
        std::vector<std::string> items;
        ListFolderFiles(GetFullPath(root, folder), !topLevelOnly, items);
        for (const std::string& item : items) {
            if (WildcardMatch(item.data(), item.size(), pattern.c_str())) {
                // Items are relative to the listed folder; joining them with it gives paths
                // relative to the root, the form ReadFile takes.
                out.push_back(JoinPath(const_string_range(folder), item));
            }
        }
    }
    return static_cast<uint32_t>(out.size() - before);
}

// Asks the disk under the given root instead of the index, and writes date only on success.
bool FileHandler::GetFileCreationDate(std::string_view path, DateTime& date, RootPath root)
{
    FileTimes times;
    if (RefuseUserRead("GetFileCreationDate", root, path) || !GetFileTimes(GetFullPath(root, path), times)) {
        return false;
    }
    date = DateTime(times.creation);
    return true;
}

bool FileHandler::GetFileModificationDate(std::string_view path, DateTime& date, RootPath root)
{
    FileTimes times;
    if (RefuseUserRead("GetFileModificationDate", root, path) || !GetFileTimes(GetFullPath(root, path), times)) {
        return false;
    }
    date = DateTime(times.modification);
    return true;
}

bool FileHandler::CreateDirectory(std::string_view path, RootPath root)
{
    if (root == Bundle) {
        return Fail(kBundleIsReadOnly);
    }
    // A refused path stops at the first operand, so nothing is created for it.
    return !RefuseUserPath("CreateDirectory", path) && CreateUserFolder(GetFullPath(root, path));
}

bool FileHandler::DeletePath(std::string_view path, RootPath root)
{
    if (root == Bundle) {
        return Fail(kBundleIsReadOnly);
    }
    // errno is consulted only when the removal itself failed; a refusal has already stored its own
    // reason.
    return !RefuseUserPath("DeletePath", path) && (RemovePath(GetFullPath(root, path)) || FailWithErrno());
}

bool FileHandler::WriteFile(std::string_view path, const void* bytes, uint64_t length, uint32_t /*storageHint*/,
                            RootPath root)
{
    if (root == Bundle) {
        return Fail(kBundleIsReadOnly);
    }
    if (RefuseUserPath("WriteFile", path)) {
        return false;
    }
    // A file at the top needs the user folder itself, whose path is "".
    const const_string_range folder = GetDirectory(const_string_range(path));
    // Writing "save/a.bin" creates "save" first; if that fails, the reason is already recorded and
    // no file is written.
    if (!CreateUserFolder(GetFullPath(root, std::string_view(folder.data(), folder.size())))) {
        return false;
    }
    return WriteFileAtomically(GetFullPath(root, path), bytes, length) || FailWithErrno();
}

// A success does not clear the text, so it means something only right after a call that failed on
// the same thread. The reference is to that thread's own string, which the next failure
// overwrites; copy it to keep it.
const std::string& FileHandler::GetLastError()
{
    return t_lastError;
}

bool FileHandler::WriteBuffer(std::string_view path, const SharedByteArray& bytes, uint64_t length,
                              uint32_t storageHint, RootPath root)
{
    // The length is passed on unchecked and must not exceed the block behind bytes.
    return WriteFile(path, bytes.get(), length, storageHint, root);
}

uint32_t FileHandler::CommitStorage()
{
    // Writes are carried out inside WriteFile before it returns, so no queue is waiting to be
    // flushed here.
    return 1;
}

Event<uint32_t, bool>& FileHandler::GetCommitFinishedEvent()
{
    static Event<uint32_t, bool> commitFinished;
    return commitFinished;
}

std::vector<mapped_const_string_ref> FileHandler::GetDLCList()
{
    // Returns a copy, in scan order, so the caller may change it without disturbing the origin
    // numbers.
    return State().contentFolders;
}

void FileHandler::ReportCorruptFile(std::string_view /*path*/) {}

void FileHandler::ReportUnreadableFile(std::string_view /*path*/) {}

// Only joins the two parts. No refusal test happens here, which is why the user-folder operations
// above run theirs first.
std::string FileHandler::GetFullPath(RootPath root, std::string_view path)
{
    return JoinPath(RootFolder(root), const_string_range(path));
}

std::string FileHandler::GetBundlePath(std::string_view path)
{
    return GetFullPath(Bundle, path);
}

std::string FileHandler::GetFullPathNS(RootPath root, std::string_view path)
{
    return GetFullPath(root, path);
}

std::string FileHandler::GetBundlePathNS(std::string_view path)
{
    return GetFullPath(Bundle, path);
}

uint32_t FileHandler::ReadTextFile(std::string_view path, std::string& text, RootPath root)
{
    SharedByteArray bytes;
    const uint32_t count = ReadFile(path, bytes, root, false);
    // On a zero count text keeps its former content, so callers should go by the return value.
    if (count != 0) {
        text.assign(reinterpret_cast<const char*>(bytes.get()), count);
    }
    return count;
}

uint32_t FileHandler::ReadLines(std::string_view path, std::vector<std::string>& lines, RootPath root, bool required)
{
    SharedByteArray bytes;
    const uint32_t count = ReadFile(path, bytes, root, required);
    if (count != 0) {
        lines = SplitLines(std::string(reinterpret_cast<const char*>(bytes.get()), count));
        // Text ending in a line break can leave an empty last piece, which is not a line of its
        // own. Only one is dropped, so blank lines before it stay.
        if (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
    }
    return count;
}

bool FileHandler::WriteTextFile(std::string_view path, const std::string& text, uint32_t storageHint, RootPath root)
{
    // Writes exactly the characters of the string, with no terminator, so ReadTextFile gets back
    // the same length.
    return WriteFile(path, text.data(), text.size(), storageHint, root);
}

} // namespace zov
