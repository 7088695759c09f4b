/*
 * Exercises ConfigFile, a text file of "key = value" lines, from the parsing of a single line up
 * to the Open made at start-up. The fixture tests write default files into a bundle and user files
 * into a user folder, mount the bundle, call Open, Load or Save, and compare the lines in memory
 * with the text on disk. Whether a file was written again is judged by its inode or by a global
 * counter fed through a file step hook. The ConfigFileEntries tests need no files and work on
 * lines given by SetLines.
 */
#include "ConfigFile.h"

#include "PlatformFiles.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

fs::path FixtureDir()
{
    return test::SourceDir() / "Tests" / "Fixtures" / "Data" / "Config";
}

// The lines of a text file kept one line per "\n" (no "\r" in it).
std::vector<std::string> ReadFixtureLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::istringstream text(test::ReadFileBytes(path));
    // getline drops the "\n" and makes no extra line of a final one, so "a\nb\n" gives two lines
    // and an empty file gives none.
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Puts the break before each line but the first, so {"a", "b"} gives "a\r\nb". That is the form
// Save writes, which lets golden lines be compared with a saved file.
std::string JoinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i ? "\r\n" : "") + lines[i];
    }
    return text;
}

// A bundle with the given "Config" files and a user folder with the given files.
class ConfigFileTest : public ::testing::Test
{
protected:
    // gtest constructs the fixture while its test is the current one, so current_test_info() is
    // not null here.
    ConfigFileTest() : m_bundle(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void MountFixtureDefaults()
    {
        // directory_iterator promises no order, so the name order that Load is expected to follow
        // does not come from this loop.
        for (const auto& entry : fs::directory_iterator(FixtureDir() / "Bundle" / "Config")) {
            m_bundle.Write("Config/" + entry.path().filename().string(), test::ReadFileBytes(entry.path()));
        }
        m_bundle.Mount();
    }

    void MountDefaults(const std::string& text)
    {
        m_bundle.Write("Config/default_controls.cfg", text);
        m_bundle.Mount();
    }

    test::TempBundle m_bundle;
};

TEST_F(ConfigFileTest, OlderMinorVersionMergesEveryUserValueIntoTheDefaults)
{
    MountFixtureDefaults();
    m_bundle.WriteUser("controls.cfg", test::ReadFileBytes(FixtureDir() / "user_controls.cfg"));

    const std::shared_ptr<ConfigFile> config = ConfigFile::Open("controls.cfg", "Config", true);

    const std::vector<std::string> golden = ReadFixtureLines(FixtureDir() / "merged_controls.cfg");
    EXPECT_EQ(config->GetLines(), golden);
    EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), JoinCrLf(golden));
    // The merged copy carries the version of the defaults, 1.3, so a later Open finds nothing left
    // to merge.
    EXPECT_EQ(config->ReadVersion().m_minor, 3);
}

TEST_F(ConfigFileTest, VersionsDecideBetweenUserCopyDefaultsAndMerge)
{
    // Defaults and Merged both start from the default lines and differ in whose value of "a"
    // survives.
    enum Outcome
    {
        UserCopy,
        Defaults,
        Merged
    };
    struct Case
    {
        const char* userText; // nullptr: no user file
        const char* defaultText;
        bool save;
        Outcome outcome;
    };
    const Case cases[] = {
        {"version = 1.2\r\na = user", "version = 1.3\na = default\nb = default", true, Merged},
        {"version = 1.2\r\na = user", "version = 1.3\na = default\nb = default", false, Merged},
        {"version = 0.9\na = user", "version = 1.0\na = default", true, Defaults},
        {"version = 1.5\na = user\nextra = 1", "version = 1.3\na = default", true, UserCopy},
        {"version = 2.4\na = user", "version = 1.3\na = default", true, UserCopy},
        // A higher major with a lower minor still merges: only a lower major counts.
        {"version = 2.1\na = user", "version = 1.3\na = default", true, Merged},
        {"a = user", "a = default", true, UserCopy},
        {"version = one.two\na = user", "version = 0.1\na = default", true, Merged},
        // Saved by an editor with a byte-order mark: the version still counts.
        {"\xEF\xBB\xBF"
         "version = 1.5\r\na = user",
         "version = 1.3\na = default", true, UserCopy},
        {"\xEF\xBB\xBF"
         "version = 1.2\na = user",
         "version = 1.3\na = default\nb = default", true, Merged},
        {nullptr, "version = 1.0\na = default", true, Defaults},
        {nullptr, "version = 1.0\na = default", false, Defaults},
        {"", "version = 1.0\na = default", true, Defaults},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        // The cases share one user folder, so the file of the previous case has to go first.
        // fs::remove does not throw when there is none.
        fs::remove(m_bundle.UserFolder() / "controls.cfg");
        if (c.userText) {
            m_bundle.WriteUser("controls.cfg", c.userText);
        }
        MountDefaults(c.defaultText);

        const std::shared_ptr<ConfigFile> config = ConfigFile::Open("controls.cfg", "Config", c.save);
        std::string value;
        // FindKey returns the index of the line, or -1 for an absent key, so 0 is a valid hit.
        ASSERT_GE(config->FindKey("a", value), 0);
        EXPECT_EQ(value, c.outcome == Defaults ? "default" : "user");
        if (c.outcome == UserCopy) {
            EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), std::string(c.userText)) << "the user's copy is not rewritten";
        } else {
            // Built from the defaults: their version line stays, unknown user keys go.
            const std::string defaultText = c.defaultText;
            EXPECT_EQ(config->GetLines().front(), defaultText.substr(0, defaultText.find('\n')));
            EXPECT_LT(config->FindKey("extra", value), 0);
            const std::string written = config->GetText();
            if (c.save) {
                EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), written);
            } else {
                // Without save the result lives only in the object: the disk still holds the
                // user's text, or no file at all.
                EXPECT_EQ(m_bundle.ReadUser("controls.cfg"),
                          c.userText ? std::optional<std::string>(c.userText) : std::nullopt);
            }
        }
    }
}

TEST_F(ConfigFileTest, DefaultFilesAreReadInNameOrderEachFollowedByAnEmptyLine)
{
    MountFixtureDefaults();
    ConfigFile config("controls.cfg");
    config.Load("Config");

    const std::vector<std::string> lines = config.GetLines();
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "version = 1.3");
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "# Added in 1.3");
    EXPECT_EQ(lines[11], "");
    // The first file sorts first, so its value of a key defined twice wins.
    std::string value;
    EXPECT_EQ(config.FindKey("menu_accept", value), 2);
    EXPECT_EQ(value, "Key.Return, Gamepad.A");
    EXPECT_EQ(config.FindKey("zoom_in", value), 9);

    ConfigFile other("missing.cfg");
    // Load replaces the lines instead of adding to them. No default file matches this name, so the
    // stale line goes and nothing takes its place.
    other.SetLines({"stale"});
    other.Load("Config");
    EXPECT_TRUE(other.GetLines().empty());
    // Position -1 means update only, so an absent key is not added.
    other.SetValue("a", "b", -1);
    EXPECT_TRUE(other.GetLines().empty());
}

TEST_F(ConfigFileTest, SavedTextJoinsLinesWithCrLfAndNoFinalBreak)
{
    m_bundle.Mount();
    // The text mixes both kinds of break and ends in one. Reading accepts either kind, keeps the
    // empty line and makes no fifth line of the final break.
    m_bundle.WriteUser("keys.cfg", "a = 1\nb = 2\r\n\r\nc = 3\n");
    ConfigFile config("keys.cfg");
    ASSERT_TRUE(config.LoadUserFile());
    EXPECT_EQ(config.GetLines(), (std::vector<std::string>{"a = 1", "b = 2", "", "c = 3"}));

    config.SetValue("b", "two", -1);
    EXPECT_TRUE(config.Save(true));
    // Lines nobody touched change on disk too: the lone "\n" after "a = 1" comes back as "\r\n".
    EXPECT_EQ(m_bundle.ReadUser("keys.cfg"), "a = 1\r\nb = two\r\n\r\nc = 3");

    ConfigFile missing("nothing.cfg");
    EXPECT_FALSE(missing.LoadUserFile());
    EXPECT_TRUE(missing.GetLines().empty());
}

TEST_F(ConfigFileTest, AFailedWriteReportsFalseAndKeepsTheLines)
{
    // A user folder below a plain file cannot be created.
    m_bundle.BlockUserFolder();
    ConfigFile config("blocked.cfg");
    config.SetLines({"a = 1"});
    EXPECT_FALSE(config.Save(false));
    EXPECT_EQ(config.GetLines(), (std::vector<std::string>{"a = 1"}));
}

// The inode of a user file: a write replaces the file, so a new inode means
// the file was written again.
ino_t UserFileInode(const test::TempBundle& bundle, const std::string& name)
{
    struct stat info
    {
    };
    // Two missing files would both give 0 and compare equal, so a test that relies on Open to
    // create the file checks for 0 first.
    return ::stat((bundle.UserFolder() / name).c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(ConfigFileTest, UnchangedContentsAreNotWrittenAgain)
{
    m_bundle.Mount();
    // This is already the exact form Save writes. With "\n" as the break the text would differ and
    // the first Save would write the file.
    m_bundle.WriteUser("keys.cfg", "a = 1\r\nb = 2");
    ConfigFile config("keys.cfg");
    ASSERT_TRUE(config.LoadUserFile());
    const ino_t before = UserFileInode(m_bundle, "keys.cfg");

    EXPECT_TRUE(config.Save(true));
    EXPECT_EQ(UserFileInode(m_bundle, "keys.cfg"), before);

    config.SetValue("b", "3", -1);
    EXPECT_TRUE(config.Save(true));
    EXPECT_NE(UserFileInode(m_bundle, "keys.cfg"), before);
    EXPECT_EQ(m_bundle.ReadUser("keys.cfg"), "a = 1\r\nb = 3");
}

// Counts the bytes written to temporary files, one per file write.
int g_fileWrites = 0;
// Goes by the Write step alone, so any other step reported to the hook adds nothing and one
// written file counts once.
void CountFileWrite(FileStep step, const std::string&)
{
    if (step == FileStep::Write) {
        ++g_fileWrites;
    }
}

TEST_F(ConfigFileTest, TheUserFileIsWrittenOnlyWhenItsTextChanges)
{
    MountDefaults("version = 1.1\na = 1\n");
    // The text the defaults give the user's copy, as Save writes it.
    ConfigFile defaults("controls.cfg");
    defaults.Load("Config");
    const std::string defaultText = defaults.GetText();
    struct Case
    {
        const char* name;
        std::optional<std::string> before; // the user's file; none: missing
        bool open;                         // the start-up Open, else a Save of the defaults' lines
        int writes;
    };
    // Save compares texts, so one extra break at the end is enough for a write. The start-up Open
    // goes by versions: a copy at 1.1 is left alone, while 0.1 has a lower major and gives way to
    // the defaults.
    const Case cases[] = {
        {"unchanged", defaultText, false, 0},
        {"changed", std::string("version = 1.1\r\na = 2"), false, 1},
        {"same text but for a line break", defaultText + "\r\n", false, 1},
        {"missing", std::nullopt, false, 1},
        {"start-up, current copy", defaultText, true, 0},
        {"start-up, older major version", std::string("version = 0.1\r\na = 2"), true, 1},
        {"start-up, missing", std::nullopt, true, 1},
    };
    SetFileStepHook(&CountFileWrite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_bundle.UserFolder() / "controls.cfg");
        if (c.before) {
            m_bundle.WriteUser("controls.cfg", *c.before);
        }
        // Reset after the user's file is set up, so that the set-up itself cannot add to the
        // count.
        g_fileWrites = 0;
        if (c.open) {
            // No work queues exist in this test, so Open has done its write by the time it returns
            // and the count can be read at once.
            ConfigFile::Open("controls.cfg", "Config", true);
        } else {
            EXPECT_TRUE(defaults.Save(true));
        }
        EXPECT_EQ(g_fileWrites, c.writes);
        // The cases without a write both start with a file, so before holds a value whenever it is
        // read here.
        EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), c.writes == 0 ? *c.before : defaultText);
    }
    // The hook would outlive this test and count the writes of later ones. The loop uses no
    // ASSERT, so a failed check does not skip this line.
    SetFileStepHook(nullptr);
}

TEST_F(ConfigFileTest, StartUpOpensLeaveAnUpToDateUserCopyUntouched)
{
    MountDefaults("version = 1.1\na = 1\n");
    // The first start writes the user's copy from the defaults; later starts
    // find it current and write nothing.
    ConfigFile::Open("controls.cfg", "Config", true);
    const ino_t first = UserFileInode(m_bundle, "controls.cfg");
    ASSERT_NE(first, 0u);
    ConfigFile::Open("controls.cfg", "Config", true);
    EXPECT_EQ(UserFileInode(m_bundle, "controls.cfg"), first);
}

TEST_F(ConfigFileTest, WithAWorkerTheStartUpWriteRunsThereAndIsDoneByShutdown)
{
    MountDefaults("version = 1.1\na = 1\n");
    CreateWorkQueues();
    const std::shared_ptr<ConfigFile> config = ConfigFile::Open("controls.cfg", "Config", true);
    // The exit step runs every queued job.
    DestroyWorkQueues();
    // Read only after the queues are gone, because until then the write may still be waiting on
    // the worker.
    EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), config->GetText());
}

TEST_F(ConfigFileTest, ASaveMadeWhileTheStartUpWriteWaitsIsNotOverwritten)
{
    MountDefaults("version = 1.1\na = 1\n");
    CreateWorkQueues();
    // The worker is held up (a slow disk) until the player has saved new bindings.
    std::promise<void> release;
    // A plain future cannot be copied, so the job below takes its own copy of a shared one.
    std::shared_future<void> released = release.get_future().share();
    // Pushed before Open, so the start-up write has to wait behind this job.
    GetThreadedWorkQueue()->Push([released] { released.wait(); });
    const std::shared_ptr<ConfigFile> config = ConfigFile::Open("controls.cfg", "Config", true);
    config->SetValue("a", "2", -1);
    EXPECT_TRUE(config->Save(true));
    // Released once Save has returned, so the start-up write runs later; writing the text from the
    // time of Open would put "a = 1" back. It must also come before DestroyWorkQueues, which runs
    // the queued jobs and would wait forever on the held one.
    release.set_value();
    DestroyWorkQueues();
    EXPECT_EQ(m_bundle.ReadUser("controls.cfg"), config->GetText());
}

TEST(ConfigFileEntries, LinesWithExactlyOneEqualsSignAreEntries)
{
    struct Case
    {
        const char* line;
        bool entry;
        const char* key;
        const char* value;
    };
    // Blanks around key and value are trimmed, "\v" and "\f" included, while inner ones stay, and
    // either side may be empty. A "version" line is no entry, but "Version" is, since case counts.
    const Case cases[] = {
        {"a = b", true, "a", "b"},
        {" \t key  =  value with spaces \v\f", true, "key", "value with spaces"},
        {"key=", true, "key", ""},
        {"=value", true, "", "value"},
        {"Sensitivity:Gamepad.AnalogueLeftX = 0.25, 1", true, "Sensitivity:Gamepad.AnalogueLeftX", "0.25, 1"},
        {"a = b = c", false, "", ""},
        {"no equals sign", false, "", ""},
        {"", false, "", ""},
        {"version = 1.0", false, "", ""},
        {"  version=2.1", false, "", ""},
        {"Version = 1.0", true, "Version", "1.0"},
    };
    for (const Case& c : cases) {
        ConfigFile config("test.cfg");
        config.SetLines({c.line});
        // Preset to tell a rejected line, which leaves the key alone, from one whose key is empty.
        std::string key = "unchanged";
        std::string value = "unchanged";
        EXPECT_EQ(config.GetEntry(0, key, value), c.entry) << c.line;
        if (c.entry) {
            EXPECT_EQ(key, c.key) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        } else {
            EXPECT_EQ(key, "unchanged");
        }
    }
    ConfigFile config("test.cfg");
    config.SetLines({"a = 1"});
    std::string key;
    std::string value;
    EXPECT_FALSE(config.GetEntry(-1, key, value));
    EXPECT_FALSE(config.GetEntry(1, key, value));
}

TEST(ConfigFileEntries, FindKeyTakesTheFirstLineOfATrimmedKey)
{
    ConfigFile config("test.cfg");
    config.SetLines({"# a = comment? no: one '=' makes it an entry", "b = 1", "c = x = y", "b = 2", "c = 3"});
    std::string value = "unchanged";
    EXPECT_EQ(config.FindKey("  b ", value), 1);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(config.FindKey("c", value), 4);
    EXPECT_EQ(value, "3");
    value = "unchanged";
    EXPECT_EQ(config.FindKey("B", value), -1);
    EXPECT_EQ(value, "unchanged");
    EXPECT_FALSE(config.HasKey("d", value));
    EXPECT_TRUE(config.HasKey("b", value));
}

TEST(ConfigFileEntries, SetValueUpdatesOrInsertsByPosition)
{
    ConfigFile config("test.cfg");
    config.SetLines({"a = 1", "b = 2"});
    config.SetValue("b", "two", -1);
    config.SetValue("c", "3", -1);
    EXPECT_EQ(config.GetLines(), (std::vector<std::string>{"a = 1", "b = two"}));
    // From 0 upwards the position says before which line a missing key goes: 2 puts "d" before "b
    // = two", by then the third line, and 99 lies past the end and appends.
    config.SetValue("c", "3", 0);
    config.SetValue("d", "4", 2);
    config.SetValue("e", "5", 99);
    EXPECT_EQ(config.GetLines(), (std::vector<std::string>{"c = 3", "a = 1", "d = 4", "b = two", "e = 5"}));

    config.SetVersion({2, 7});
    EXPECT_EQ(config.GetLines().front(), "version = 2.7");
    // The first SetVersion put a new line at the front; this one rewrites it, so five lines become
    // six and not seven.
    config.SetVersion({3, 0});
    EXPECT_EQ(config.GetLines().front(), "version = 3.0");
    EXPECT_EQ(config.GetLineCount(), 6);
}

TEST(ConfigFileEntries, VersionIsTwoIntegersOrZero)
{
    struct Case
    {
        const char* text;
        int32_t major;
        int32_t minor;
    };
    // Both parts must parse as 32-bit integers or both read as 0: "1.x" gives 0.0 and not 1.0, and
    // 99999999999 is out of range. Leading zeros do not count, so "10.03" has minor 3.
    const Case cases[] = {
        {"version = 1.2", 1, 2},   {"version =  10.03 ", 10, 3},
        {"version = -1.5", -1, 5}, {"version = 1", 0, 0},
        {"version = 1.2.3", 0, 0}, {"version = a.b", 0, 0},
        {"version = 1.x", 0, 0},   {"version = 1 .2", 0, 0},
        {"version = .2", 0, 0},    {"version = 99999999999.1", 0, 0},
        {"nothing here", 0, 0},
    };
    for (const Case& c : cases) {
        ConfigFile config("test.cfg");
        config.SetLines({c.text});
        const ConfigFile::Version version = config.ReadVersion();
        EXPECT_EQ(version.m_major, c.major) << c.text;
        EXPECT_EQ(version.m_minor, c.minor) << c.text;
    }
    EXPECT_EQ(ConfigFile::FormatVersion({4, 12}), "4.12");
}

} // namespace
} // namespace zov
