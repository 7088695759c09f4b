/*
 * Exercises the file functions of PlatformFiles.h on a real disk: listing, creating and removing
 * folders, replacing files atomically, clearing leftover temporaries, linking, renaming and
 * reading times. Put, Get and Names prepare and inspect the disk through the standard library, so
 * the functions under test are not judged by their own answers. Each test works under a
 * test::FreshTempDir folder with a name of its own. Where a test changes process-wide state
 * (umask, file size limit, signal handler, step hook), it puts that back before checking the files
 * written, so a failed check there cannot disturb later tests.
 */
#include "PlatformFiles.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zov {
namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text)
{
    // An ofstream does not create missing folders, so the parents come first. The unnamed stream
    // closes at the end of its statement, so the text can be read back as soon as Put returns.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Get(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, so only a comparison with non-empty
    // text also proves that the file exists. That is why the empty-file case below uses
    // fs::file_size instead.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns the direct entries of a folder, hidden ones, links and subfolders included, which lets a
// test show that no stray temporary is left. Sorted because directory_iterator promises no order.
// Throws if the folder does not exist.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlatformFiles, ListsFilesSortedByBytesAndNeverFolders)
{
    const fs::path root = test::FreshTempDir("PlatformFilesList");
    // The names tell byte order from other orders: "B.txt" comes before "a.txt" because 'B' (0x42)
    // is below 'a' (0x61), and "a.txt" comes before "a/b/c.txt" because '.' (0x2E) is below '/'
    // (0x2F).
    for (const char* name : {"b.txt", "a/z.txt", "a/b/c.txt", "B.txt", "a.txt", "empty/.keep"}) {
        Put(root / name, "x");
    }
    fs::create_directories(root / "onlyfolders" / "inner");
    // A link to a folder is neither listed as a file nor entered, a link to a file counts as a
    // file, and a link to nothing is left out of the file lists.
    fs::create_directory_symlink(root / "a", root / "linkToA");
    fs::create_symlink(root / "b.txt", root / "linkToB.txt");
    fs::create_symlink(root / "missing", root / "dangling.txt");

    // Results are appended, and only the new part is sorted: "kept" stays in front although it
    // would sort after "empty/.keep".
    std::vector<std::string> all{"kept"};
    ListFolderFiles(root.string(), true, all);
    EXPECT_EQ(all, (std::vector<std::string>{"kept", "B.txt", "a.txt", "a/b/c.txt", "a/z.txt", "b.txt", "empty/.keep",
                                             "linkToB.txt"}));

    std::vector<std::string> top;
    ListFolderFiles(root.string(), false, top);
    EXPECT_EQ(top, (std::vector<std::string>{"B.txt", "a.txt", "b.txt", "linkToB.txt"}));

    // Unlike ListFolderFiles, this names every direct entry whatever its kind, so folders, the
    // folder link and the dangling link appear too.
    EXPECT_EQ(ListFolder(root.string()), (std::vector<std::string>{"B.txt", "a", "a.txt", "b.txt", "dangling.txt",
                                                                   "empty", "linkToA", "linkToB.txt", "onlyfolders"}));

    std::vector<std::string> none;
    ListFolderFiles((root / "nothing").string(), true, none);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(ListFolder((root / "nothing").string()).empty());
}

TEST(PlatformFiles, ExistenceFoldersAndRemoval)
{
    const fs::path root = test::FreshTempDir("PlatformFilesFolders");
    const std::string deep = (root / "x" / "y" / "z").string();
    EXPECT_FALSE(PathExists(deep));
    EXPECT_TRUE(CreateFolders(deep));
    EXPECT_TRUE(CreateFolders(deep)) << "an existing folder is success";
    EXPECT_TRUE(IsFolder(deep));
    Put(root / "x" / "y" / "file", "1");
    EXPECT_TRUE(PathExists((root / "x" / "y" / "file").string()));
    EXPECT_FALSE(IsFolder((root / "x" / "y" / "file").string()));
    // A folder cannot be made below a regular file, so this is a real failure, unlike the existing
    // folder above.
    EXPECT_FALSE(CreateFolders((root / "x" / "y" / "file" / "below").string()));

    // The folder still holds "y" with a file and a subfolder, so removal has to be recursive.
    EXPECT_TRUE(RemovePath((root / "x").string()));
    EXPECT_FALSE(PathExists((root / "x").string()));
    EXPECT_FALSE(RemovePath((root / "x").string())) << "nothing left to remove";
}

TEST(PlatformFiles, WriteReplacesTheWholeFileAndLeavesNoTemporaryBehind)
{
    const fs::path root = test::FreshTempDir("PlatformFilesWrite");
    const std::string target = (root / "settings.xml").string();
    ASSERT_TRUE(WriteFileAtomically(target, "first version, longer", 21));
    EXPECT_EQ(Get(target), "first version, longer");
    // The new text is 15 bytes shorter than the old (6 against 21), so an overwrite in place
    // without truncation would leave a tail of the first version.
    ASSERT_TRUE(WriteFileAtomically(target, "second", 6));
    EXPECT_EQ(Get(target), "second");
    ASSERT_TRUE(WriteFileAtomically(target, "", 0));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Names(root), std::vector<std::string>{"settings.xml"});

    // A folder standing at the path is replaced too.
    Put(root / "slot" / "inner.txt", "x");
    ASSERT_TRUE(WriteFileAtomically((root / "slot").string(), "file now", 8));
    EXPECT_EQ(Get(root / "slot"), "file now");

    // The missing parent folder is not created on the way; the caller has to call CreateFolders
    // first.
    EXPECT_FALSE(WriteFileAtomically((root / "no" / "folder.txt").string(), "x", 1));
    EXPECT_FALSE(PathExists((root / "no").string()));
}

// A user who made a save private (or shared it with a group) keeps that after
// the next save; a new file gets the usual mode.
TEST(PlatformFiles, WriteKeepsTheModeOfTheFileItReplaces)
{
    const fs::path root = test::FreshTempDir("PlatformFilesMode");
    const std::string target = (root / "slot1.sav").string();
    ASSERT_TRUE(WriteFileAtomically(target, "new", 3));
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0666 & ~mask));
    // Mode 0444 shows that a read-only file is replaced as well: a rename needs write permission
    // on the folder, not on the file.
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0444)}) {
        fs::permissions(target, mode);
        ASSERT_TRUE(WriteFileAtomically(target, "again", 5));
        EXPECT_EQ(fs::status(target).permissions(), mode);
        EXPECT_EQ(Get(target), "again");
    }
}

// A crashed writer leaves ".<name>.tmp-<pid>-<thread>-<count>" behind; only
// those of processes that ended go, and nothing else.
TEST(PlatformFiles, StaleTemporariesOfEndedWritersAreRemoved)
{
    const int ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const fs::path root = test::FreshTempDir("PlatformFilesStale");
    const std::string dead = std::to_string(ended);
    // The first two are genuine leftovers, the second in a subfolder, so the search has to
    // descend. Each of the other four breaks one condition: its process still runs, the count is
    // missing, the name before ".tmp-" is empty, or the leading dot is missing.
    Put(root / (".a.sav.tmp-" + dead + "-1-0"), "x");
    Put(root / "deep" / (".b.tmp-" + dead + "-1-99"), "x");
    Put(root / (".c.tmp-" + std::to_string(getpid()) + "-1-0"), "ours");
    Put(root / (".d.tmp-" + dead + "-1"), "not ours");
    Put(root / (".tmp-" + dead + "-1-0"), "no name");
    Put(root / ("e.tmp-" + dead + "-1-0"), "not hidden");
    EXPECT_EQ(RemoveStaleTemporaries(root.string()), 2u);
    // "deep" stays although its only file was removed: the clean-up deletes files, not the folders
    // it empties.
    EXPECT_EQ(Names(root),
              (std::vector<std::string>{".c.tmp-" + std::to_string(getpid()) + "-1-0", ".d.tmp-" + dead + "-1",
                                        ".tmp-" + dead + "-1-0", "deep", "e.tmp-" + dead + "-1-0"}));
    EXPECT_EQ(RemoveStaleTemporaries((root / "missing").string()), 0u);
}

// A path whose last part is empty, "." or ".." names a folder itself (the user
// folder, for an empty relative path): no file can ever be made there, so the
// write fails without clearing the folder first.
TEST(PlatformFiles, WriteToAPathNamingAFolderItselfFailsAndKeepsItsContents)
{
    const fs::path root = test::FreshTempDir("PlatformFilesFolderTarget");
    Put(root / "user" / "settings.xml", "settings");
    Put(root / "user" / "Saves" / "slot1.sav", "slot");
    const std::string user = (root / "user").string();
    // The third path names the user folder by way of its subfolder; the last names Saves itself.
    for (const std::string& target : {user + "/", user + "/.", user + "/Saves/..", user + "/Saves/"}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(WriteFileAtomically(target, "x", 1));
        EXPECT_EQ(Get(root / "user" / "settings.xml"), "settings");
        EXPECT_EQ(Get(root / "user" / "Saves" / "slot1.sav"), "slot");
        EXPECT_EQ(Names(root / "user"), (std::vector<std::string>{"Saves", "settings.xml"}));
    }
}

// The disk fills up in the middle of a save: the write must fail, and the
// previous file must still be there, whole.
TEST(PlatformFiles, InterruptedWriteLeavesThePreviousFileReadable)
{
    const fs::path root = test::FreshTempDir("PlatformFilesInterrupted");
    const std::string target = (root / "slot1.sav").string();
    // 3000 bytes fit under the 4096-byte limit set below, while the 64 KiB of the next save do
    // not, so that write breaks off partway.
    const std::string previous(3000, 'p');
    ASSERT_TRUE(WriteFileAtomically(target, previous.data(), previous.size()));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with EFBIG, which the function can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
    // afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string next(64 * 1024, 'n');
    const bool written = WriteFileAtomically(target, next.data(), next.size());
    // The limit holds for the whole process, including any file the test run itself writes to, so
    // it is lifted before a check can print something.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(Get(target), previous);
    EXPECT_EQ(Names(root), std::vector<std::string>{"slot1.sav"});
}

std::vector<std::string> g_platformFileSteps;

void RecordPlatformFileStep(FileStep step, const std::string& path)
{
    // Indexed by the enum's value, so the order here must match that of FileStep.
    const char* names[] = {"write", "flush", "link", "rename"};
    g_platformFileSteps.push_back(std::string(names[static_cast<int>(step)]) + " " +
                                  fs::path(path).filename().string());
}

// A link replaces its target in one rename and leaves the linked file as it was;
// each step is reported once done, in the order a crash could cut it.
TEST(PlatformFiles, LinkAndRenameReplaceTheirTargetAndReportEachStep)
{
    const fs::path root = test::FreshTempDir("PlatformFilesLink");
    const std::string slot = (root / "slot.dat").string();
    const std::string backup = (root / "slot.dat.backup").string();
    // The backup already exists because a plain link() fails on an existing name; replacing it
    // takes a temporary link and a rename.
    Put(backup, "older");
    g_platformFileSteps.clear();
    SetFileStepHook(&RecordPlatformFileStep);
    const bool written = WriteFileAtomically(slot, "old", 3);
    const bool linked = LinkFileAtomically(slot, backup);
    const bool renamed = RenameFile(backup, (root / "kept").string());
    // Unhooked before the first check, since a failing ASSERT returns from the test at once.
    SetFileStepHook(nullptr);
    ASSERT_TRUE(written && linked && renamed);
    EXPECT_EQ(Get(slot), "old");
    EXPECT_EQ(Get(root / "kept"), "old");
    EXPECT_EQ(Names(root), (std::vector<std::string>{"kept", "slot.dat"}));
    // Three steps from the write (write, flush, rename), two from the link (link, rename) and one
    // from the plain rename. An ASSERT, because the lines below index the list.
    ASSERT_EQ(g_platformFileSteps.size(), 6u);
    // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
    // temporary's name varies from run to run.
    EXPECT_EQ(g_platformFileSteps[0].rfind("write .slot.dat.tmp-", 0), 0u) << g_platformFileSteps[0];
    EXPECT_EQ(g_platformFileSteps[1].rfind("flush .slot.dat.tmp-", 0), 0u) << g_platformFileSteps[1];
    EXPECT_EQ(g_platformFileSteps[2], "rename slot.dat");
    EXPECT_EQ(g_platformFileSteps[3].rfind("link .slot.dat.backup.tmp-", 0), 0u) << g_platformFileSteps[3];
    EXPECT_EQ(g_platformFileSteps[4], "rename slot.dat.backup");
    EXPECT_EQ(g_platformFileSteps[5], "rename kept");

    // Nothing to link or rename: false, and nothing is left behind.
    EXPECT_FALSE(LinkFileAtomically((root / "missing").string(), backup));
    EXPECT_FALSE(RenameFile((root / "missing").string(), slot));
    EXPECT_EQ(Names(root), (std::vector<std::string>{"kept", "slot.dat"}));
}

TEST(PlatformFiles, FileTimesOfAFileAndOfNothing)
{
    const fs::path root = test::FreshTempDir("PlatformFilesTimes");
    Put(root / "f", "x");
    // The minute of slack is needed because file time stamps may come from a coarser clock than
    // now(), so a file just made can look slightly older.
    const auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    FileTimes times;
    ASSERT_TRUE(GetFileTimes((root / "f").string(), times));
    EXPECT_GT(times.modification, before);
    EXPECT_GT(times.creation, before);
    EXPECT_FALSE(GetFileTimes((root / "missing").string(), times));
}

} // namespace
} // namespace zov
