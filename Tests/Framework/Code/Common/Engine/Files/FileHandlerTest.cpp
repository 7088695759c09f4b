/*
 * Drives the static FileHandler against real folders: a resource folder with a bundle, packs and
 * content folders, and a writable user folder. The fixture writes the resource tree once for the
 * suite and mounts both roots before each test. Bundle lookups answer from an index, so a change
 * on disk shows only after Init, while user calls look at the disk itself. The folders outlive
 * each test, so tests that add bundle files remove them again. Refused or failed writes return
 * false and leave a reason in GetLastError.
 */
#include "FileHandler.h"

#include "Assert.h"
#include "DateTime.h"

#include "LogCapture.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ZipPackBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace zov {
namespace {

namespace fs = std::filesystem;
using test::ZipPackBuilder;

std::string Read(std::string_view path, FileHandler::RootPath root = FileHandler::Bundle)
{
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, root);
    return size == 0 ? "<none>" : std::string(reinterpret_cast<const char*>(bytes.get()), size);
}

// One resource folder with a bundle and content folders, and one user folder,
// both below this test's temporary folder; each test starts the handler on them.
class FileHandlerTest : public testing::Test
{
protected:
    // Runs once, before the first SetUp, so the tests share one tree. Several files have the same
    // path on purpose, with contents that name their origin, so the text read back tells which
    // copy won.
    static void SetUpTestSuite()
    {
        s_root = test::FreshTempDir("FileHandler");
        const fs::path bundle = s_root / "Resources" / "Bundle";
        const fs::path dlc = s_root / "Resources" / "DLC";
        const auto put = [](const fs::path& path, const std::string& bytes) {
            ZipPackBuilder::WriteBytes(path, bytes);
        };

        put(bundle / "Definitions" / "x.xml", "bundle x");
        put(bundle / "Definitions" / "y.xml.z", ZipPackBuilder::MakeZ("decoded y"));
        // Indexed like its neighbour, so FindFiles lists Definitions/broken.xml, yet reading it
        // gives nothing: a place in the index does not promise that a read succeeds.
        put(bundle / "Definitions" / "broken.xml.z", ZipPackBuilder::MakeZ("decoded y", 99));
        put(bundle / "Data" / "empty.txt", "");
        put(bundle / "Language" / "english.csv", "main");
        // englishX.csv lacks the underscore and so falls outside the pattern english_*.csv that
        // the search test uses.
        for (const char* variant : {"english_zz.csv", "english_B.csv", "english_a.csv", "englishX.csv"}) {
            put(bundle / "Language" / variant, variant);
        }
        put(dlc / "Extra" / "Language" / "english_c.csv", "from the content folder");
        put(bundle / "Config" / "default_controls.cfg", "a");
        put(bundle / "Config" / "default_gamepads.cfg", "b");
        // Old starts with a capital, which sorts before the d of default_, so this folder comes
        // first among Config's entries.
        put(bundle / "Config" / "Old" / "default_old.cfg", "c");

        ZipPackBuilder content;
        content.Add("Audio/Sounds/beep.ogg", "only in the pack");
        content.Add("Definitions/x.xml", "packed x loses to the loose file", false);
        // A wrong CRC spoils this one entry: the pack is still mounted, and only the read of this
        // path fails.
        content.Add("Audio/bad.ogg", "damaged entry").crc = 1;
        content.WriteTo(bundle / "content.brelk");

        ZipPackBuilder nested;
        nested.Add("a/b.png", "png bytes", false);
        nested.WriteTo(bundle / "Packs" / "p.brelk");

        ZipPackBuilder commented;
        commented.Add("Commented/c.txt", "never mounted");
        // A comment at the end of the archive is enough for the whole pack to be refused.
        commented.archiveComment = "made by hand";
        commented.WriteTo(bundle / "commented.brelk");

        ZipPackBuilder encrypted;
        encrypted.Add("Encrypted/plain.txt", "never mounted");
        // The flag on this one entry keeps the entire pack out, which is why plain.txt is not
        // found either.
        encrypted.Add("Encrypted/secret.txt", "secret").flags = 1;
        encrypted.WriteTo(bundle / "encrypted.brelk");

        put(dlc / "Extra" / "Definitions" / "x.xml", "extra x");
        ZipPackBuilder extraPack;
        extraPack.Add("Definitions/w.xml", "from the content pack");
        extraPack.Add("Data/empty.txt", "the bundle's loose file wins");
        extraPack.WriteTo(dlc / "Extra" / "extra.brelk");
        put(dlc / "Another" / "Definitions" / "x.xml", "another x, replaced by Extra");
        put(dlc / "Another" / "Definitions" / "v.xml", "another v");
        // Folders without a file anywhere below them must not show up in GetDLCList.
        fs::create_directories(dlc / "Empty" / "sub" / "deeper");
        put(dlc / "loose.txt", "not a content folder");
    }

    void SetUp() override { test::TempBundle::MountFolder(s_root / "Resources", s_root / "User"); }

    static fs::path s_root;
};

fs::path FileHandlerTest::s_root;

TEST_F(FileHandlerTest, RootsSitInTheResourceAndUserFolders)
{
    EXPECT_EQ(FileHandler::GetFullPath(FileHandler::Bundle, "Definitions/x.xml"),
              (s_root / "Resources" / "Bundle" / "Definitions" / "x.xml").string());
    EXPECT_EQ(FileHandler::GetBundlePathNS("Audio/Music/a.ogg"),
              (s_root / "Resources" / "Bundle" / "Audio" / "Music" / "a.ogg").string());
    EXPECT_EQ(FileHandler::GetFullPath(FileHandler::User, "settings.xml"), (s_root / "User" / "settings.xml").string());
}

TEST_F(FileHandlerTest, BundleReadsFollowTheIndex)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Audio/Sounds/beep.ogg", "only in the pack"},
        {"Packs/a/b.png", "png bytes"},
        {"Definitions/y.xml", "decoded y"},
        {"Definitions/y.xml.z", "<none>"},
        {"Definitions/broken.xml", "<none>"},
        {"Audio/bad.ogg", "<none>"},
        {"Data/empty.txt", "<none>"},
        {"content.brelk", "<none>"},
        {"Commented/c.txt", "<none>"},
        {"Encrypted/plain.txt", "<none>"},
        {"Definitions", "<none>"},
        {"Nowhere/n.txt", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.path), c.expected) << c.path;
    }

    EXPECT_TRUE(FileHandler::FileExists("Definitions/y.xml"));
    EXPECT_FALSE(FileHandler::FileExists("Definitions/y.xml.z"));
    EXPECT_FALSE(FileHandler::FileExists("Definitions"));
    EXPECT_TRUE(FileHandler::FileExists("Packs/a/b.png"));
    EXPECT_FALSE(FileHandler::FileExists("Packs/p.brelk"));
}

TEST_F(FileHandlerTest, ContentFoldersOverrideTheBundleInNameOrder)
{
    // Four copies exist: loose in the bundle, packed in content.brelk, and loose in Another and in
    // Extra. Loose copies beat the packed one, and Extra's wins because content folders are taken
    // in name order, Another first.
    EXPECT_EQ(Read("Definitions/x.xml"), "extra x");
    EXPECT_EQ(Read("Definitions/v.xml"), "another v");
    EXPECT_EQ(Read("Definitions/w.xml"), "from the content pack");

    const std::vector<mapped_const_string_ref> list = FileHandler::GetDLCList();
    ASSERT_EQ(list.size(), 2u) << "a folder without files is no content folder";
    EXPECT_STREQ(list[0].c_str(), "DLC/Another");
    EXPECT_STREQ(list[1].c_str(), "DLC/Extra");
}

TEST_F(FileHandlerTest, RequiredReadsRaiseTheirMessages)
{
    SharedByteArray bytes;
    EXPECT_EQ(FileHandler::ReadFile("Nowhere/n.txt", bytes, FileHandler::Bundle, false), 0u);
    try {
        // The last argument marks the file as required: false gives a plain zero, true throws when
        // the file is missing. ADD_FAILURE covers the case where nothing is thrown, which would
        // otherwise pass unnoticed.
        FileHandler::ReadFile("Nowhere/n.txt", bytes, FileHandler::Bundle, true);
        ADD_FAILURE() << "no error raised";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "File missing in bundle: Nowhere/n.txt");
    }

    const fs::path gone = s_root / "Resources" / "Bundle" / "Data" / "vanishing.txt";
    ZipPackBuilder::WriteBytes(gone, "soon gone");
    // Init has to see the file so that it enters the index, and only then may it be removed. That
    // gives a path which is indexed but cannot be opened, and this has a message of its own with
    // the full disk path.
    FileHandler::Init("Bundle");
    fs::remove(gone);
    EXPECT_TRUE(FileHandler::FileExists("Data/vanishing.txt")) << "the index is not refreshed";
    EXPECT_EQ(FileHandler::ReadFile("Data/vanishing.txt", bytes, FileHandler::Bundle, false), 0u);
    try {
        FileHandler::ReadFile("Data/vanishing.txt", bytes, FileHandler::Bundle, true);
        ADD_FAILURE() << "no error raised";
    } catch (const AssertReleaseError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not open file: " + gone.string());
    }
    // A damaged file that exists is no error, only a failed read.
    EXPECT_EQ(FileHandler::ReadFile("Audio/bad.ogg", bytes, FileHandler::Bundle, true), 0u);
}

TEST_F(FileHandlerTest, FindFilesInTheBundle)
{
    // The element already there shows that results are appended, while the return value counts the
    // new ones only: 2, with three in the vector. The flag true keeps the search in the named
    // folder, the reverse of the recursive flag of FileDirectory's GetMatching.
    std::vector<std::string> found{"kept"};
    EXPECT_EQ(FileHandler::FindFiles("Config", "default_*.cfg", found, true), 2u);
    EXPECT_EQ(found, (std::vector<std::string>{"kept", "Config/default_controls.cfg", "Config/default_gamepads.cfg"}));
    found.clear();
    EXPECT_EQ(FileHandler::FindFiles("Config/", "default_*.cfg", found, false), 3u);
    EXPECT_EQ(found, (std::vector<std::string>{"Config/Old/default_old.cfg", "Config/default_controls.cfg",
                                               "Config/default_gamepads.cfg"}))
        << "a sub-folder's files come where the sub-folder first appeared";
    found.clear();
    // Definitions/x.xml exists in several places but is listed once, at its place in the bundle;
    // v.xml from Another and w.xml from Extra's pack follow.
    EXPECT_EQ(FileHandler::FindFiles("Definitions", "*.xml", found, true), 5u);
    EXPECT_EQ(found, (std::vector<std::string>{"Definitions/broken.xml", "Definitions/x.xml", "Definitions/y.xml",
                                               "Definitions/v.xml", "Definitions/w.xml"}));
}

TEST_F(FileHandlerTest, VariantFilesComeInByteOrderBundleFirst)
{
    std::vector<std::string> found;
    // Capital B (0x42) sorts before a (0x61), and a before z, so the bundle gives B, a, zz. By
    // name english_c.csv would stand before zz, but it comes from Extra and so follows the whole
    // bundle.
    EXPECT_EQ(FileHandler::FindFiles("Language", "english_*.csv", found, true), 4u);
    EXPECT_EQ(found, (std::vector<std::string>{"Language/english_B.csv", "Language/english_a.csv",
                                               "Language/english_zz.csv", "Language/english_c.csv"}));
}

TEST_F(FileHandlerTest, InitStartsTheIndexAfresh)
{
    const fs::path added = s_root / "Resources" / "Bundle" / "Data" / "added.txt";
    ZipPackBuilder::WriteBytes(added, "added");
    EXPECT_FALSE(FileHandler::FileExists("Data/added.txt"));
    FileHandler::Init("Bundle");
    EXPECT_EQ(Read("Data/added.txt"), "added");
    fs::remove(added);
    FileHandler::Init("Bundle");
    EXPECT_FALSE(FileHandler::FileExists("Data/added.txt"));
    // Starting again must not add the same content folders to the list a second time.
    EXPECT_EQ(FileHandler::GetDLCList().size(), 2u);
}

TEST_F(FileHandlerTest, UserFolderWritesReadsAndSearches)
{
    ASSERT_TRUE(FileHandler::WriteTextFile("Saves/Slot1/world.sav", "world", 2));
    ASSERT_TRUE(FileHandler::WriteTextFile("settings.xml", "<Settings/>"));
    ASSERT_TRUE(FileHandler::WriteTextFile("Saves/slot.sav", "slot"));
    // Named like a save on purpose: the searches below must not return a folder that fits *.sav.
    ASSERT_TRUE(FileHandler::CreateDirectory("Saves/folder.sav", FileHandler::User));
    EXPECT_EQ(Read("Saves/Slot1/world.sav", FileHandler::User), "world");
    EXPECT_TRUE(FileHandler::FileExists("Saves/Slot1", FileHandler::User)) << "on disk, folders exist too";

    std::vector<std::string> found;
    EXPECT_EQ(FileHandler::FindFiles("Saves", "*.sav", found, true, FileHandler::User), 1u);
    EXPECT_EQ(found, std::vector<std::string>{"Saves/slot.sav"});
    found.clear();
    EXPECT_EQ(FileHandler::FindFiles("Saves", "*.sav", found, false, FileHandler::User), 2u);
    EXPECT_EQ(found, (std::vector<std::string>{"Saves/Slot1/world.sav", "Saves/slot.sav"}));
    found.clear();
    // The name compared is Slot1/world.sav, so * runs across the separator here, whereas
    // FileDirectory compares a pattern with the file name alone.
    EXPECT_EQ(FileHandler::FindFiles("Saves", "Slot1*", found, false, FileHandler::User), 1u)
        << "below the top level the sub-folder is part of the matched name";
    EXPECT_EQ(found, std::vector<std::string>{"Saves/Slot1/world.sav"});

    std::string text = "unchanged";
    EXPECT_EQ(FileHandler::ReadTextFile("missing.txt", text, FileHandler::User), 0u);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(FileHandler::ReadTextFile("Saves", text, FileHandler::User), 0u) << "a folder is not a file";

    EXPECT_TRUE(FileHandler::DeletePath("Saves", FileHandler::User));
    EXPECT_FALSE(FileHandler::FileExists("Saves/slot.sav", FileHandler::User));
    EXPECT_EQ(Read("settings.xml", FileHandler::User), "<Settings/>");

    DateTime date;
    EXPECT_TRUE(FileHandler::GetFileModificationDate("settings.xml", date, FileHandler::User));
    // Past dates give negative seconds. The range from -600 to 1 leaves ten minutes for the run,
    // yet a date that is off by a whole hour would fall outside it.
    EXPECT_LT(date.SecondsFromNow(), 1.0);
    EXPECT_GT(date.SecondsFromNow(), -600.0);
    EXPECT_TRUE(FileHandler::GetFileCreationDate("settings.xml", date, FileHandler::User));
    EXPECT_FALSE(FileHandler::GetFileCreationDate("missing.txt", date, FileHandler::User));
}

TEST_F(FileHandlerTest, TheBundleIsNeverWritten)
{
    EXPECT_FALSE(FileHandler::WriteTextFile("Definitions/x.xml", "overwritten", 0, FileHandler::Bundle));
    EXPECT_FALSE(FileHandler::WriteTextFile("New/n.txt", "new", 0, FileHandler::Bundle));
    EXPECT_FALSE(FileHandler::CreateDirectory("New", FileHandler::Bundle));
    EXPECT_FALSE(FileHandler::DeletePath("Definitions", FileHandler::Bundle));
    EXPECT_FALSE(fs::exists(s_root / "Resources" / "Bundle" / "New"));
    EXPECT_EQ(Read("Definitions/y.xml"), "decoded y");
}

TEST_F(FileHandlerTest, ReadLinesDropsOnlyTheFinalEmptyLine)
{
    // CR LF or LF CR ends one line, while the same character twice ends two: in the fourth case LF
    // CR closes a, the first CR closes b and the second closes an empty line. A break at the very
    // end starts no further line, so a lone LF gives one empty line, not two.
    const struct
    {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\ntwo\n", {"one", "two"}},
        {"one\ntwo\n\n", {"one", "two", ""}},
        {"one\r\ntwo", {"one", "two"}},
        {"a\n\rb\r\rc", {"a", "b", "", "c"}},
        {"\n", {""}},
        {"single", {"single"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(FileHandler::WriteTextFile("lines.txt", c.text));
        // The old element shows that a successful read replaces the vector; the returned size
        // counts the file's bytes, breaks included. After the failed read further down the vector
        // is left alone.
        std::vector<std::string> lines{"stale"};
        EXPECT_EQ(FileHandler::ReadLines("lines.txt", lines, FileHandler::User), std::string(c.text).size());
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    std::vector<std::string> lines{"stale"};
    EXPECT_EQ(FileHandler::ReadLines("no-such-file.txt", lines, FileHandler::User), 0u);
    EXPECT_EQ(lines, std::vector<std::string>{"stale"});
}

// Player input will name profiles and saves: no such name may reach the whole
// user folder or anything outside it.
TEST_F(FileHandlerTest, UserWritersRefusePathsOutsideOrNamingTheFolder)
{
    ASSERT_TRUE(FileHandler::WriteTextFile("Saves/slot.sav", "slot"));
    ZipPackBuilder::WriteBytes(s_root / "outside.txt", "outside");
    const std::string absolute = (s_root / "outside.txt").string();
    // Lists everything below the test root, not just the user folder, so a file written one level
    // too high shows up. Sorted because the iterator's order is unspecified.
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(s_root)) {
            names.push_back(entry.path().lexically_relative(s_root).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();

    // Some of these paths name the user folder itself, such as "Saves/..", where a delete would
    // take everything. Others leave it, such as "Saves/../../outside.txt", which ends up beside
    // User. Backslashes count as separators, and absolute paths are refused too.
    for (const char* path : {"", ".", "./", "Saves/..", "../outside.txt", "Saves/../../outside.txt",
                             "Saves\\..\\..\\outside.txt", "/", absolute.c_str()}) {
        SCOPED_TRACE(path);
        // A new capture for each path lets the count below start from zero: three calls, three
        // lines. The count is an ASSERT because the next check reads the first line.
        test::LogCapture log;
        EXPECT_FALSE(FileHandler::DeletePath(path, FileHandler::User));
        EXPECT_FALSE(FileHandler::WriteTextFile(path, "written"));
        EXPECT_FALSE(FileHandler::CreateDirectory(path, FileHandler::User));
        EXPECT_EQ(FileHandler::GetLastError(), "the path is not allowed in the user folder");
        ASSERT_EQ(log.m_lines.size(), 3u) << "one error per refused call";
        EXPECT_NE(log.m_lines[0].find("DeletePath refused \"" + std::string(path) + "\""), std::string::npos)
            << log.m_lines[0];
        EXPECT_EQ(listing(), before);
        EXPECT_EQ(Read("Saves/slot.sav", FileHandler::User), "slot");
        EXPECT_EQ(test::ReadFileBytes(s_root / "outside.txt"), "outside");
    }

    // Names that stay inside are fine, dots in file names included.
    EXPECT_TRUE(FileHandler::WriteTextFile("Saves/./..slot..sav", "dots"));
    // The "." part has dropped out of the path, and "..slot..sav" is not a ".." part: whole parts
    // are judged, not dots within a name.
    EXPECT_EQ(Read("Saves/..slot..sav", FileHandler::User), "dots");
    EXPECT_TRUE(FileHandler::DeletePath("Saves/..slot..sav", FileHandler::User));
}

TEST_F(FileHandlerTest, UserReadersRefusePathsOutsideTheFolder)
{
    ASSERT_TRUE(FileHandler::WriteTextFile("Saves/slot.sav", "slot"));
    ZipPackBuilder::WriteBytes(s_root / "outside.txt", "outside");
    const std::string absolute = (s_root / "outside.txt").string();
    for (const char* path :
         {"../outside.txt", "Saves/../../outside.txt", "Saves\\..\\..\\outside.txt", absolute.c_str()}) {
        SCOPED_TRACE(path);
        test::LogCapture log;
        EXPECT_EQ(Read(path, FileHandler::User), "<none>");
        EXPECT_FALSE(FileHandler::FileExists(path, FileHandler::User));
        DateTime date;
        EXPECT_FALSE(FileHandler::GetFileModificationDate(path, date, FileHandler::User));
        EXPECT_EQ(log.m_lines.size(), 3u) << "one error per refused call";
    }
    std::vector<std::string> found;
    // outside.txt sits in that parent folder and fits the pattern, so a search that went there
    // would find it.
    EXPECT_EQ(FileHandler::FindFiles("..", "*.txt", found, true, FileHandler::User), 0u);
    EXPECT_TRUE(found.empty());

    // The folder itself may still be listed, and names that stay inside read.
    EXPECT_GE(FileHandler::FindFiles("", "*.sav", found, false, FileHandler::User), 1u);
    EXPECT_NE(std::find(found.begin(), found.end(), "Saves/slot.sav"), found.end());
    EXPECT_EQ(Read("Saves/./slot.sav", FileHandler::User), "slot");
}

TEST_F(FileHandlerTest, FailedWritesTellWhy)
{
    // A plain file where a folder is needed makes the next write fail. For that failure the test
    // asks only for some reason, while the later ones are compared word for word.
    ASSERT_TRUE(FileHandler::WriteTextFile("plain", "a file, not a folder"));
    EXPECT_FALSE(FileHandler::WriteTextFile("plain/below.txt", "x"));
    EXPECT_FALSE(FileHandler::GetLastError().empty());
    EXPECT_FALSE(FileHandler::DeletePath("missing", FileHandler::User));
    EXPECT_EQ(FileHandler::GetLastError(), std::strerror(ENOENT));
    EXPECT_FALSE(FileHandler::WriteTextFile("x.txt", "x", 0, FileHandler::Bundle));
    EXPECT_EQ(FileHandler::GetLastError(), "the bundle is read-only");
    EXPECT_TRUE(FileHandler::DeletePath("plain", FileHandler::User));
}

// A crash between writing a temporary file and renaming it leaves the
// temporary behind; the next start clears what ended writers left, and only
// that.
TEST_F(FileHandlerTest, OpeningTheUserFolderRemovesStaleTemporaries)
{
    // A temporary's name contains the process id of its writer, and the id of a process that has
    // ended marks the file as stale.
    const int ended = test::EndedProcessId();
    ASSERT_GT(ended, 0);
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(getpid());

    const fs::path user = s_root / "User";
    const std::vector<std::string> stale = {
        ".settings.xml.tmp-" + dead + "-12-0",
        "Saves/Slot1/.world.sav.tmp-" + dead + "-13-4",
    };
    const std::vector<std::string> kept = {
        ".settings.xml.tmp-" + alive + "-12-0", // a writer that still runs
        ".notes.tmp-" + dead + "-12",           // not our pattern
        "notes.tmp-" + dead + "-12-0",          // not hidden
        ".notes.tmp-" + dead + "-12-0x",        // not our pattern
        "Saves/Slot1/world.sav",
    };
    for (const std::string& name : stale) {
        ZipPackBuilder::WriteBytes(user / name, "half");
    }
    for (const std::string& name : kept) {
        ZipPackBuilder::WriteBytes(user / name, "keep");
    }
    // Init clears the stale files in sub-folders as well: one of them lies in Saves/Slot1.
    FileHandler::Init("Bundle");
    for (const std::string& name : stale) {
        EXPECT_FALSE(fs::exists(user / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(user / name)) << name;
        // Removed by hand, since the folder outlives the test and Init has just shown that it
        // keeps these files.
        fs::remove(user / name);
    }
}

} // namespace
} // namespace zov
