#pragma once

#include "ByteBuffer.h"
#include "Event.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class DateTime;

// The only way the program touches files. Every operation names a root and a
// "/"-separated path relative to it:
// - Bundle (0): the game data, the folder "Bundle" of the resource folder with
//   the content folders of "DLC" beside it and every ".brelk" pack merged in.
//   Read-only; listed once by Init, after which lookups, reads and searches
//   never list the disk again.
// - User (1): the user's own folder; read and written straight on disk.
//
// Threading: Init runs once on the main thread before any other thread
// exists. Afterwards reads, existence tests and searches may come from any
// thread at once. Writes touch only the disk and hold no lock: never write
// the same file from two threads at once.
//
// Failures: a required read of a missing bundle path raises AssertReleaseError
// "File missing in bundle: <path>", of a file that cannot be opened "Could not
// open file: <disk path>". Every other failure is a result of 0 or false and
// leaves out-parameters as they were, apart from a byte block that may already
// be allocated.
class FileHandler
{
public:
    enum RootPath : uint32_t
    {
        Bundle = 0,
        User = 1,
    };

    FileHandler() = delete;

    // Fixes both roots (Bundle = the resource folder joined with
    // bundleFolderName, normally "Bundle"; User = the user folder) and builds
    // the file index. A second call starts the index afresh. Temporary files
    // that crashed writers left in the user folder are removed.
    static void Init(std::string_view bundleFolderName);
    // Indexes every file below the bundle folder, then the content folders.
    static void ScanBundle();
    // Indexes each folder of "DLC" beside the bundle that holds files, in
    // byte order of their names; later ones override earlier ones.
    static void ScanDLC();
    // Appends the relative path of every file below the absolute folder, at
    // any depth, in byte order.
    static void ListFiles(const std::string& folder, std::vector<std::string>& out);

    // Bundle: the index holds the file (folders are not files). User:
    // something exists at the path.
    static bool FileExists(std::string_view path, RootPath root = Bundle);

    // The whole file in out; returns its size, 0 meaning failure (an empty
    // file reads as 0 too). A bundle file stored as ".z" is read decoded under
    // its name without ".z"; a loose file wins over a pack entry of the same
    // path.
    static uint32_t ReadFile(std::string_view path, SharedByteArray& out, RootPath root = Bundle,
                             bool required = false);

    // Appends the root-relative path of every file of the folder whose name
    // matches the wildcard pattern ("*" any run, "?" one character); with
    // topLevelOnly false, files of all sub-folders too (on the User root their
    // sub-folder prefix is part of the matched name). Folders are never
    // results. Returns the number appended.
    static uint32_t FindFiles(std::string_view folder, const std::string& pattern, std::vector<std::string>& out,
                              bool topLevelOnly, RootPath root = Bundle);

    // The item's times at its full path (for Bundle, the loose place in the
    // bundle folder); false, leaving date alone, when it cannot be examined.
    static bool GetFileCreationDate(std::string_view path, DateTime& date, RootPath root);
    static bool GetFileModificationDate(std::string_view path, DateTime& date, RootPath root);

    // Readers (logged; the path reads as missing) and writers (logged, nothing touched)
    // refuse a User path that is absolute or holds a ".." part; the writers below also
    // one that is empty or names the user folder itself.

    // Creates the folder and every missing folder above it; true when it
    // exists afterwards. Always false for Bundle.
    static bool CreateDirectory(std::string_view path, RootPath root);
    // Removes the file, or the folder with its contents. Always false for Bundle.
    static bool DeletePath(std::string_view path, RootPath root);

    // Replaces the whole file (creating its folder when needed). The new bytes
    // become visible all at once: after a failed write the previous file is
    // still there and whole. The storage hint (0 configuration, 2 profile
    // settings) has no effect on this platform. Always false for Bundle.
    static bool WriteFile(std::string_view path, const void* bytes, uint64_t length, uint32_t storageHint = 0,
                          RootPath root = User);
    static bool WriteBuffer(std::string_view path, const SharedByteArray& bytes, uint64_t length,
                            uint32_t storageHint = 0, RootPath root = User);

    // Why the calling thread's last failed write, folder creation or removal
    // failed, as text for a log line.
    static const std::string& GetLastError();
    // Called by save code after a batch of writes: 0 failed, 1 committed, a
    // larger value the handle of a commit announced later through the
    // commit-finished event. Always 1 here; the event never fires.
    static uint32_t CommitStorage();
    // Fired with (commit handle, success) when a pending commit ends.
    static Event<uint32_t, bool>& GetCommitFinishedEvent();

    // "DLC/<name>" of every content folder that contributed files, in scan order.
    static std::vector<mapped_const_string_ref> GetDLCList();

    // Hooks for the settings loader when a profile file is damaged or cannot
    // be read; nothing to do on this platform.
    static void ReportCorruptFile(std::string_view path);
    static void ReportUnreadableFile(std::string_view path);

    // The absolute disk path of a root-relative path (for a bundle path, the
    // loose place in the bundle folder, whether or not a file is there).
    static std::string GetFullPath(RootPath root, std::string_view path);
    static std::string GetBundlePath(std::string_view path);
    // The same in the platform's path string, which is UTF-8 text here; the
    // music player opens files by it.
    static std::string GetFullPathNS(RootPath root, std::string_view path);
    static std::string GetBundlePathNS(std::string_view path);

    // The whole file as text, byte for byte; the count of bytes, 0 leaving
    // text unchanged.
    static uint32_t ReadTextFile(std::string_view path, std::string& text, RootPath root = Bundle);
    // The file split into lines ("\n", "\r", "\r\n" and "\n\r" end a line),
    // replacing lines; a final line break gives no empty last line. The count
    // of bytes, 0 leaving lines unchanged.
    static uint32_t ReadLines(std::string_view path, std::vector<std::string>& lines, RootPath root = Bundle,
                              bool required = false);
    static bool WriteTextFile(std::string_view path, const std::string& text, uint32_t storageHint = 0,
                              RootPath root = User);
};

} // namespace zov
