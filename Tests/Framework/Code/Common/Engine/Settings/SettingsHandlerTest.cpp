/*
 * Exercises SettingsHandler, a single store of typed settings that are declared in XML, changed
 * through SetValue and saved to a user file or a profile file. SetUp puts the declarations into a
 * bundle, mounts it, creates the store and loads them; TearDown destroys the store. A change that
 * is due for the user file marks the store dirty, and SaveIfDirty writes it directly or through a
 * work queue. The two queue classes let a test run such a job late or beside further changes, to
 * show that it writes the values of the moment it was asked for.
 */
#include "SettingsHandler.h"

#include "Assert.h"
#include "ConsoleCommand.h"
#include "IWorkQueue.h"
#include "LogCapture.h"
#include "TempBundle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

// Several tests expect these defaults literally, so a change here has to be carried over to them.
// " 42xyz" reads as 42, "1, 2, 3" as the vector 1;2;3, and Test.Color has an unknown type and is
// not declared. The XML declaration follows the opening bracket directly because it may stand only
// at the very start of a document.
constexpr const char* kDeclarations = R"(<?xml version="1.0"?>
<Settings>
  <Setting Key="Test.Int" Description="an int" Type="int" Persistence="persistent" Visibility="public" DefaultValue=" 42xyz"/>
  <Setting Key="Test.Float" Description="" Type="float" Persistence="persistent" Visibility="internal" DefaultValue="0.25"/>
  <Setting Key="Test.Bool" Description="" Type="bool" Persistence="permanent" Visibility="other" DefaultValue=" true"/>
  <Setting Key="Test.String" Description="" Type="string" Persistence="persistent" Visibility="public" DefaultValue=" two words "/>
  <Setting Key="Test.Vec2" Description="" Type="vec2" Persistence="profile" Visibility="public" DefaultValue="1;2"/>
  <Setting Key="Test.Vec3" Description="" Type="vec3" Persistence="odd" Visibility="public" DefaultValue="1, 2, 3"/>
  <Setting Key="Test.Temporary" Description="" Type="int" Persistence="temporary" Visibility="internal" DefaultValue="7"/>
  <Setting Key="Test.Color" Description="" Type="color" Persistence="persistent" Visibility="public"/>
</Settings>
)";

// Keeps the pushed jobs for the test to run when it likes.
class HeldJobs : public IWorkQueue
{
public:
    void Push(const Job& job) override { m_jobs.push_back(job); }
    bool HasWork() const override { return !m_jobs.empty(); }

    // Jobs stay here after they have run, so the size counts the saves pushed so far and front()
    // and back() pick one of them.
    std::vector<Job> m_jobs;
};

// Runs each pushed job on a thread of its own.
class ThreadPerJob : public IWorkQueue
{
public:
    // Destroying a std::thread that is still joinable ends the program, so whatever the test has
    // not joined is joined here.
    ~ThreadPerJob() override { Join(); }
    void Push(const Job& job) override { m_threads.emplace_back(job); }
    // A job starts as soon as it is pushed, so none is ever waiting.
    bool HasWork() const override { return false; }
    void Join()
    {
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        // The destructor calls Join again after a test has done so, and joining the same thread
        // twice throws; the emptied list leaves it nothing to do.
        m_threads.clear();
    }

    std::vector<std::thread> m_threads;
};

// Holds the values as text, so an integer 5 and a string "5" look the same in a record.
struct Change
{
    std::string key;
    std::string oldValue;
    std::string newValue;
    bool operator==(const Change&) const = default;
};

// A bundle holding the declaration file above, a user folder, and the store.
class SettingsHandlerTest : public ::testing::Test
{
protected:
    SettingsHandlerTest() : m_bundle(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void SetUp() override
    {
        // The file is written before the bundle is mounted, and the store reads it through that
        // mount. Tests that add declaration files later mount the bundle again before loading
        // them.
        m_bundle.Write("Definitions/settings.xml", kDeclarations);
        m_bundle.Mount();
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->LoadDeclarations("Definitions/settings.xml");
    }

    // The store is shared by the whole process, so without this the values and listeners of one
    // test would reach the next.
    void TearDown() override { SettingsHandler::DestroyInstance(); }

    // Records every store-wide change while the returned tag lives.
    ConnectionTagPtr RecordChanges(std::vector<Change>& changes)
    {
        // The handler keeps a reference to the caller's vector, so the vector has to outlive the
        // returned tag. Declaring the vector first ensures that.
        return m_settings->Changed.Connect(
            [&changes](const std::string& key, const Variant& oldValue, const Variant& newValue) {
                changes.push_back({key, oldValue.ToString(), newValue.ToString()});
            });
    }

    test::TempBundle m_bundle;
    // Not owned. A test that destroys the store and creates it again has to point this at the new
    // one.
    SettingsHandler* m_settings = nullptr;
};

std::string DeclarationError(const std::string& path, const std::string& reason)
{
    return "Could not read settings definition " + path + ", reason: " + reason;
}

TEST_F(SettingsHandlerTest, DeclarationsGiveTypesDefaultsAndPersistence)
{
    struct Case
    {
        const char* key;
        // Index of the type the Variant holds. In the cases below 0 is an integer, 2 a float, 3 a
        // string, 4 a vec2 and 5 a vec3; a bool shares index 0, so " true" becomes "1".
        size_t alternative;
        std::string text;
    };
    const Case cases[] = {
        {"Test.Int", 0, "42"},   {"Test.Float", 2, "0.25"}, {"Test.Bool", 0, "1"}, {"Test.String", 3, " two words "},
        {"Test.Vec2", 4, "1;2"}, {"Test.Vec3", 5, "1;2;3"},
    };
    for (const Case& c : cases) {
        const Variant* value = m_settings->GetValue(c.key);
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(value->GetValue().index(), c.alternative) << c.key;
        EXPECT_EQ(value->ToString(), c.text) << c.key;
    }
    EXPECT_FALSE(m_settings->HasKey("Test.Color")) << "an unknown type word declares nothing";
    EXPECT_EQ(SettingsHandler::GetValue(m_settings, "Test.Int"), m_settings->GetValue("Test.Int"));
    // The static form takes the store as a pointer and answers a null store with a null value.
    EXPECT_EQ(SettingsHandler::GetValue(nullptr, "Test.Int"), nullptr);
}

TEST_F(SettingsHandlerTest, DeclarationFailuresNameTheFileAndTheReason)
{
    struct Case
    {
        const char* content; // nullptr: no such file
        std::string reason;
    };
    // In the fourth case the type word is unknown as well, yet the missing Visibility is what gets
    // reported. Test.Color, which has a Visibility but no default, raises no error, so
    // DefaultValue is required only where the type is known.
    const Case cases[] = {
        {nullptr, "Could not read file Definitions/case.xml"},
        {R"(<Settings><Setting Key="A.Ok" Description="" Type="int" Persistence="temporary" Visibility="public" DefaultValue="1"/>
              <Setting Key="A.NoDefault" Description="" Type="int" Persistence="temporary" Visibility="public"/></Settings>)",
         "Missing attribute: /Settings/Setting/@DefaultValue"},
        {R"(<Settings><Setting Description="" Type="int" Persistence="temporary" Visibility="public" DefaultValue="1"/></Settings>)",
         "Missing attribute: /Settings/Setting/@Key"},
        {R"(<Settings><Setting Key="A.B" Description="" Type="nonsense" Persistence="temporary"/></Settings>)",
         "Missing attribute: /Settings/Setting/@Visibility"},
        {"<Settings><Setting", "Could not parse 'Definitions/case.xml': "},
    };
    for (const Case& c : cases) {
        // The cases share one file name, and the null case needs the file of the one before it to
        // be gone.
        fs::remove(m_bundle.BundleFolder() / "Definitions" / "case.xml");
        if (c.content) {
            m_bundle.Write("Definitions/case.xml", c.content);
        }
        m_bundle.Mount();
        try {
            m_settings->LoadDeclarations("Definitions/case.xml");
            ADD_FAILURE() << "no error for " << c.reason;
        } catch (const AssertReleaseError& error) {
            const std::string expected = DeclarationError("Definitions/case.xml", c.reason);
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
            // A reason ending in a blank is only the start of its message, so the prefix check
            // above has to do. The other reasons must match the whole text.
            if (c.reason.back() != ' ') {
                EXPECT_EQ(error.what(), expected);
            }
        }
    }
    EXPECT_TRUE(m_settings->HasKey("A.Ok")) << "declarations before the faulty one stay";
}

TEST_F(SettingsHandlerTest, ALaterDeclarationReplacesTheEntryAndItsEvent)
{
    int oldCalls = 0;
    const ConnectionTagPtr tag =
        m_settings->GetChangedEvent("Test.Int").Connect([&oldCalls](const Variant&) { ++oldCalls; });
    m_bundle.Write("Definitions/settings_game.xml", R"(<Settings>
  <Setting Key="Test.Int" Description="" Type="string" Persistence="temporary" Visibility="public" DefaultValue="text"/>
</Settings>)");
    m_bundle.Write("Definitions/other_root.xml", R"(<Declarations>
  <Setting Key="Other.Key" Description="" Type="int" Persistence="temporary" Visibility="public" DefaultValue="1"/>
</Declarations>)");
    m_bundle.Mount();
    m_settings->LoadDeclarations("Definitions/settings_game.xml");
    // A root element other than Settings declares nothing and raises no error.
    m_settings->LoadDeclarations("Definitions/other_root.xml");

    EXPECT_EQ(m_settings->GetString("Test.Int"), "text");
    EXPECT_EQ(m_settings->GetValue("Test.Int")->GetValue().index(), 3u);
    EXPECT_FALSE(m_settings->HasKey("Other.Key"));
    m_settings->SetValue("Test.Int", std::string("changed"));
    // The listener is connected to the event of the replaced entry, which no longer fires. Code
    // that listens to a key therefore has to connect after its last declaration.
    EXPECT_EQ(oldCalls, 0);
    EXPECT_FALSE(m_settings->IsDirty()) << "now temporary";
}

TEST_F(SettingsHandlerTest, ChangesFireTheKeyEventThenTheStoreEvent)
{
    // Both handlers append to this one list, so its order shows which event fired first.
    std::vector<std::string> order;
    const ConnectionTagPtr keyTag = m_settings->GetChangedEvent("Test.Int").Connect([&](const Variant& value) {
        order.push_back("key " + value.ToString());
    });
    const ConnectionTagPtr anyTag = m_settings->GetAnyChangedEvent().Connect(
        [&](const std::string& key, const Variant& oldValue, const Variant& newValue) {
            order.push_back(key + " " + oldValue.ToString() + " -> " + newValue.ToString());
        });

    m_settings->SetValue("Test.Int", int32_t(42));
    EXPECT_TRUE(order.empty()) << "an equal value changes nothing";
    EXPECT_FALSE(m_settings->IsDirty());

    m_settings->SetValue("Test.Int", int32_t(5));
    EXPECT_EQ(order, (std::vector<std::string>{"key 5", "Test.Int 42 -> 5"}));
    EXPECT_TRUE(m_settings->IsDirty());

    // Same text in another alternative is a change.
    order.clear();
    m_settings->SetValue("Test.Int", std::string("5"));
    EXPECT_EQ(order.size(), 2u);
    // The store takes over the type of the new value and does not convert it to the declared one.
    EXPECT_EQ(m_settings->GetValue("Test.Int")->GetValue().index(), 3u);

    order.clear();
    // Setting an undeclared key is ignored: no event fires and no entry appears.
    m_settings->SetValue("Nobody.Declared", int32_t(1));
    EXPECT_TRUE(order.empty());
    EXPECT_FALSE(m_settings->HasKey("Nobody.Declared"));
}

TEST_F(SettingsHandlerTest, TemporaryChangesNeverMakeTheStoreDirty)
{
    m_settings->SetValue("Test.Temporary", int32_t(8));
    EXPECT_FALSE(m_settings->IsDirty());
    // With nothing due the call still reports true, but it writes no file.
    EXPECT_TRUE(m_settings->SaveIfDirty(true));
    EXPECT_EQ(m_bundle.ReadUser("settings.xml"), std::nullopt);
}

TEST_F(SettingsHandlerTest, NonOwnedTextIsStoredAsACopy)
{
    std::string text = "borrowed";
    m_settings->SetValue("Test.String", text.c_str());
    // Changes the buffer behind the pointer just passed in, so a store that had kept the pointer
    // would no longer read "borrowed".
    text.assign("overwritten");
    EXPECT_EQ(m_settings->GetValue("Test.String")->GetValue().index(), 3u);
    EXPECT_EQ(m_settings->GetString("Test.String"), "borrowed");
}

TEST_F(SettingsHandlerTest, GettersConvertTheCurrentValueOrFallBackToTheDefault)
{
    // All three settings now hold strings, and the getters convert on reading: "17" gives 17 and
    // "3;4" a vector. "not a number" does not convert, so GetFloat answers with the declared 0.25.
    m_settings->SetValue("Test.Int", std::string("17"));
    m_settings->SetValue("Test.Float", std::string("not a number"));
    m_settings->SetValue("Test.Vec2", std::string("3;4"));
    EXPECT_EQ(m_settings->GetInt("Test.Int"), 17);
    EXPECT_FLOAT_EQ(m_settings->GetFloat("Test.Float"), 0.25f);
    EXPECT_EQ(m_settings->GetVector2("Test.Vec2"), fpVector2(3, 4));
    EXPECT_TRUE(m_settings->GetBool("Test.Bool"));
    EXPECT_EQ(m_settings->GetString("Test.Vec3"), "1;2;3");
    EXPECT_TRUE(m_settings->ValueEquals("Test.Int", "17"));
    EXPECT_FALSE(m_settings->ValueEquals("Test.Float", "0.25")) << "compares the current value only";

    // An undeclared key has no default to fall back on, so the getters give the zero or empty
    // value of their type.
    EXPECT_EQ(m_settings->GetInt("No.Key"), 0);
    EXPECT_FALSE(m_settings->GetBool("No.Key"));
    EXPECT_EQ(m_settings->GetFloat("No.Key"), 0.0f);
    EXPECT_EQ(m_settings->GetString("No.Key"), "");
    EXPECT_EQ(m_settings->GetVector2("No.Key"), fpVector2(0, 0));
    // GetString gives "" for this key, yet the comparison is false: a key that is not declared
    // equals nothing.
    EXPECT_FALSE(m_settings->ValueEquals("No.Key", ""));
    EXPECT_EQ(m_settings->GetValue("No.Key"), nullptr);
}

TEST_F(SettingsHandlerTest, TakeReadsThenResetsToTheDefault)
{
    m_settings->SetValue("Test.Bool", int32_t(0));
    m_settings->SetValue("Test.String", std::string("one shot"));
    // Returns the current value, 0, and then puts the default back, so the next read gives true
    // again.
    EXPECT_FALSE(m_settings->TakeBool("Test.Bool"));
    EXPECT_TRUE(m_settings->GetBool("Test.Bool"));
    EXPECT_EQ(m_settings->TakeString("Test.String"), "one shot");
    EXPECT_EQ(m_settings->GetString("Test.String"), " two words ");
    EXPECT_EQ(m_settings->TakeString("No.Key"), "");
}

TEST_F(SettingsHandlerTest, UnregisteredKeyEventNeverFires)
{
    int calls = 0;
    // An unknown key still yields an event that can be connected to, but it is not the one
    // Register creates for the key later, so this listener stays silent.
    const ConnectionTagPtr tag = m_settings->GetChangedEvent("Late.Key").Connect([&calls](const Variant&) { ++calls; });
    m_settings->Register("Late.Key", "", Variant(int32_t(0)), SettingsPersistent, SettingsPublic);
    m_settings->SetValue("Late.Key", int32_t(1));
    EXPECT_EQ(calls, 0);
    EXPECT_NE(&m_settings->GetChangedEvent("Late.Key"), &m_settings->GetChangedEvent("Other.Missing"));
}

TEST_F(SettingsHandlerTest, SetCommandStoresTextAndMarksTheStoreDirty)
{
    m_settings->Register("MusicVolume", "Normalized music volume.", Variant(0.64f), SettingsPersistent, SettingsPublic);
    // The command is given no store and works on the single instance. It keeps "0.5" as a string
    // although the setting was registered as a float; GetFloat converts it on reading.
    RunCommandArguments({"-set", "MusicVolume", "0.5"});

    EXPECT_EQ(m_settings->GetValue("MusicVolume")->GetValue().index(), 3u);
    EXPECT_FLOAT_EQ(m_settings->GetFloat("MusicVolume"), 0.5f);
    EXPECT_TRUE(m_settings->IsDirty());
    ASSERT_TRUE(m_settings->SaveIfDirty(true));
    EXPECT_FALSE(m_settings->IsDirty());
    // The optional is read without a check, which the ASSERT on the save above allows: it ends the
    // test first if the write failed.
    EXPECT_NE(m_bundle.ReadUser("settings.xml")->find(R"(<Setting Key="MusicVolume" Value="0.5" />)"),
              std::string::npos);
}

TEST_F(SettingsHandlerTest, UserFileIsWrittenSortedAndReadBack)
{
    m_settings->SetValue("Test.Int", int32_t(-3));
    m_settings->SetValue("Test.Float", 1.5f);
    m_settings->SetValue("Test.Bool", int32_t(0));
    m_settings->SetValue("Test.String", std::string("a \"quoted\" <text> & more"));
    m_settings->SetValue("Test.Vec2", fpVector2(5, 6)); // profile: not in the user file
    m_settings->SetValue("Test.Temporary", int32_t(9));
    ASSERT_TRUE(m_settings->SaveIfDirty(false));

    // Elements come sorted by key, so Test.Bool leads although Test.Int was set first. Only
    // persistent and permanent settings are listed. Quotes, "<" and "&" are escaped in a value,
    // while ">" stays as it is.
    EXPECT_EQ(m_bundle.ReadUser("settings.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<Settings>\n"
              "\t<Setting Key=\"Test.Bool\" Value=\"0\" />\n"
              "\t<Setting Key=\"Test.Float\" Value=\"1.5\" />\n"
              "\t<Setting Key=\"Test.Int\" Value=\"-3\" />\n"
              "\t<Setting Key=\"Test.String\" Value=\"a &quot;quoted&quot; &lt;text> &amp; more\" />\n"
              "</Settings>\n");

    // A fresh store with the same declarations reads the values back.
    SettingsHandler::DestroyInstance();
    m_settings = &SettingsHandler::CreateInstance();
    m_settings->LoadDeclarations("Definitions/settings.xml");
    std::vector<std::string> loaded;
    const ConnectionTagPtr tag = m_settings->GetChangedEvent("Test.Float").Connect([&loaded](const Variant& value) {
        loaded.push_back(value.ToString());
    });
    std::vector<Change> changes;
    const ConnectionTagPtr anyTag = RecordChanges(changes);
    // 100 is neither the default 42 nor the saved -3, so the -3 expected below can come only from
    // the file.
    m_settings->SetValue("Test.Int", int32_t(100));
    // Drops the record of the change to 100, so that anything found later was caused by the load.
    changes.clear();
    m_settings->LoadUserSettings();

    EXPECT_EQ(m_settings->GetInt("Test.Int"), -3);
    EXPECT_EQ(m_settings->GetValue("Test.Int")->GetValue().index(), 0u) << "parsed into the declared alternative";
    EXPECT_FLOAT_EQ(m_settings->GetFloat("Test.Float"), 1.5f);
    EXPECT_FALSE(m_settings->GetBool("Test.Bool"));
    EXPECT_EQ(m_settings->GetString("Test.String"), "a \"quoted\" <text> & more");
    EXPECT_EQ(m_settings->GetVector2("Test.Vec2"), fpVector2(1, 2));
    EXPECT_EQ(loaded, (std::vector<std::string>{"1.5"}));
    EXPECT_TRUE(changes.empty()) << "loading fires only the key events";
    // The change to 100 had marked the store dirty, so loading the user file clears that mark as
    // well.
    EXPECT_FALSE(m_settings->IsDirty());
}

TEST_F(SettingsHandlerTest, AUserFileWithAByteOrderMarkIsRead)
{
    m_bundle.WriteUser("settings.xml", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
                                       "<Settings><Setting Key=\"Test.Int\" Value=\"5\"/></Settings>\n");
    m_settings->LoadUserSettings();
    EXPECT_EQ(m_settings->GetInt("Test.Int"), 5);
}

TEST_F(SettingsHandlerTest, LoadStopsAtTheFirstBadElementAndKeepsEarlierValues)
{
    m_bundle.WriteUser("settings.xml", R"(<Settings>
  <Setting Key="Nobody.Declared" Value="1"/>
  <Setting Key="Test.Temporary" Value="99"/>
  <Setting Key="Test.Int" Value="12"/>
  <Setting Key="Test.Float" Value="oops"/>
  <Setting Key="Test.Bool"/>
  <Setting Key="Test.String" Value="never read"/>
</Settings>)");
    // The elements are taken from the top: the undeclared key and the one outside the mask are
    // passed over, and Test.Int is set to 12. Test.Bool has no Value, which ends the load with
    // false before Test.String is reached. Values already applied are not rolled back, so false
    // does not mean that nothing changed.
    EXPECT_FALSE(m_settings->Load("settings.xml", SettingsPersistent | SettingsPermanent));
    EXPECT_EQ(m_settings->GetInt("Test.Int"), 12);
    EXPECT_EQ(m_settings->GetInt("Test.Temporary"), 7) << "outside the mask";
    EXPECT_FLOAT_EQ(m_settings->GetFloat("Test.Float"), 0.25f) << "unparsable text leaves the value";
    EXPECT_EQ(m_settings->GetString("Test.String"), " two words ");

    // The next save writes no element for the undeclared key.
    m_settings->SetValue("Test.Int", int32_t(13));
    ASSERT_TRUE(m_settings->SaveIfDirty(false));
    EXPECT_EQ(m_bundle.ReadUser("settings.xml")->find("Nobody.Declared"), std::string::npos);

    EXPECT_FALSE(m_settings->Load("missing.xml", SettingsPersistent));
    m_bundle.WriteUser("broken.xml", "<Settings><Setting Key=");
    EXPECT_FALSE(m_settings->Load("broken.xml", SettingsPersistent));
    m_bundle.WriteUser("other.xml", R"(<Values><Setting Key="Test.Int" Value="1"/></Values>)");
    // A foreign root element is no error here either: the call reports true, applies nothing, and
    // Test.Int stays 13.
    EXPECT_TRUE(m_settings->Load("other.xml", SettingsPersistent));
    EXPECT_EQ(m_settings->GetInt("Test.Int"), 13);
}

TEST_F(SettingsHandlerTest, ProfileFilesHoldOnlyChangedValuesAndFallBackToTheBackup)
{
    // With no profile value changed a file is still written, holding an empty Settings element.
    ASSERT_TRUE(m_settings->SaveProfile("profile0.xml", true));
    EXPECT_EQ(m_bundle.ReadUser("profile0.xml"), "<?xml version=\"1.0\"?>\n<Settings />\n");

    // Test.Vec2 is profile; Test.Vec3 has the unknown word, profile and temporary.
    m_settings->SetValue("Test.Vec3", std::string("1;2;3")); // same text as the default
    m_settings->SetValue("Test.Vec2", fpVector2(7, 8));
    ASSERT_TRUE(m_settings->SaveProfile("profile0.xml", false));
    // Test.Vec3 now holds a string instead of a vector, but its text equals that of the default,
    // so it counts as unchanged and is left out.
    EXPECT_EQ(m_bundle.ReadUser("profile0.xml"),
              "<?xml version=\"1.0\"?>\n<Settings>\n\t<Setting Key=\"Test.Vec2\" Value=\"7;8\" />\n</Settings>\n");
    EXPECT_FALSE(m_settings->IsDirty()) << "profile settings are not the user file's";

    fs::rename(m_bundle.UserFolder() / "profile0.xml", m_bundle.UserFolder() / "profile0.xml.backup");
    // Without this reset the store would still hold 7;8 and the load would prove nothing.
    // Afterwards the value can come only from the backup, since profile0.xml was renamed away.
    m_settings->ResetProfile();
    EXPECT_EQ(m_settings->GetVector2("Test.Vec2"), fpVector2(1, 2));
    m_settings->LoadProfile("profile0.xml");
    EXPECT_EQ(m_settings->GetVector2("Test.Vec2"), fpVector2(7, 8));
}

TEST_F(SettingsHandlerTest, ResetAndSaveKeepsPermanentAndProfileValues)
{
    m_settings->SetValue("Test.Int", int32_t(1));          // persistent
    m_settings->SetValue("Test.Bool", int32_t(0));         // permanent
    m_settings->SetValue("Test.Vec2", fpVector2(9, 9));    // profile
    m_settings->SetValue("Test.Vec3", fpVector3(9, 9, 9)); // profile | temporary
    m_settings->SetValue("Test.Temporary", int32_t(1));
    // The reset goes by persistence: persistent and temporary settings return to their defaults,
    // permanent and plain profile ones stay. Test.Vec3 is both profile and temporary, and
    // temporary decides.
    m_settings->ResetAndSave();

    EXPECT_EQ(m_settings->GetInt("Test.Int"), 42);
    EXPECT_FALSE(m_settings->GetBool("Test.Bool"));
    EXPECT_EQ(m_settings->GetVector2("Test.Vec2"), fpVector2(9, 9));
    EXPECT_EQ(m_settings->GetString("Test.Vec3"), "1;2;3");
    EXPECT_EQ(m_settings->GetInt("Test.Temporary"), 7);
    EXPECT_FALSE(m_settings->IsDirty());
    // The user file lists Test.Int although it is back at its default, whereas a profile file
    // leaves such values out.
    EXPECT_NE(m_bundle.ReadUser("settings.xml")->find(R"(<Setting Key="Test.Int" Value="42" />)"), std::string::npos);
}

TEST_F(SettingsHandlerTest, AFailedSaveIsLoggedOnceAndLeavesTheStoreDirty)
{
    m_bundle.BlockUserFolder();
    m_settings->SetValue("Test.Int", int32_t(1));
    {
        test::LogCapture log;
        EXPECT_FALSE(m_settings->SaveIfDirty(true));
        ASSERT_EQ(log.m_lines.size(), 1u);
        // A plain file stands where a folder of the path should be, so the system reports ENOTDIR,
        // and its text ends the message.
        EXPECT_EQ(log.m_lines[0], "Could not save settings to " +
                                      (m_bundle.UserFolder() / "plain" / "User" / "settings.xml").string() + ": " +
                                      std::strerror(ENOTDIR));
    }
    EXPECT_TRUE(m_settings->IsDirty());
    // Mounting again makes the user folder reachable. The failed save left the store dirty, so the
    // next one goes through without a new change.
    m_bundle.Mount();
    EXPECT_TRUE(m_settings->SaveIfDirty(true));
    EXPECT_FALSE(m_settings->IsDirty());
}

TEST_F(SettingsHandlerTest, AQueuedSaveWritesTheValuesOfTheMomentItWasAskedFor)
{
    HeldJobs post;
    std::vector<IWorkQueue::Job>& queue = post.m_jobs;

    m_settings->SaveIfDirty(true, post);
    EXPECT_TRUE(queue.empty()) << "nothing due";

    m_settings->SetValue("Test.Int", int32_t(1));
    // The values are copied and the dirty mark is cleared when the save is asked for, not when the
    // job runs.
    m_settings->SaveIfDirty(true, post);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_FALSE(m_settings->IsDirty());
    m_settings->SetValue("Test.Int", int32_t(2)); // after the snapshot: due for the next save
    EXPECT_TRUE(m_settings->IsDirty());

    // Writes the copied 1 although the store already holds 2, and leaves alone the dirty mark that
    // the later change has set.
    queue.front()();
    EXPECT_NE(m_bundle.ReadUser("settings.xml")->find(R"(<Setting Key="Test.Int" Value="1" />)"), std::string::npos);
    EXPECT_TRUE(m_settings->IsDirty());

    // A failed write marks the store dirty again, even when the job runs after the store is gone.
    ASSERT_TRUE(m_settings->SaveIfDirty(true));
    m_bundle.BlockUserFolder();
    m_settings->SetValue("Test.Int", int32_t(3));
    // Asking for this save clears the mark set by the change to 3, so a dirty store after the job
    // can come only from the failed write.
    m_settings->SaveIfDirty(true, post);
    ASSERT_EQ(queue.size(), 2u);
    {
        test::LogCapture log;
        queue.back()();
        ASSERT_EQ(log.m_lines.size(), 1u);
        EXPECT_NE(log.m_lines[0].find("settings.xml: "), std::string::npos) << log.m_lines[0];
    }
    EXPECT_TRUE(m_settings->IsDirty());

    m_settings->SaveIfDirty(true, post);
    SettingsHandler::DestroyInstance();
    // The folder is still blocked, so this job fails too and reaches the step that marks the store
    // dirty with no store there.
    queue.back()();
    // Puts a store back for TearDown to destroy.
    m_settings = &SettingsHandler::CreateInstance();
}

TEST_F(SettingsHandlerTest, AQueuedSaveRunsBesideChangesOnTheMainThread)
{
    ThreadPerJob worker;
    m_settings->SetValue("Test.Int", int32_t(1));
    // The copy holds 1, and the loop below changes the same settings while the other thread
    // writes. A job that read the live store could save a later number and would race with
    // SetValue.
    m_settings->SaveIfDirty(true, worker);
    for (int i = 0; i < 200; ++i) {
        m_settings->SetValue("Test.Int", int32_t(i + 2));
        m_settings->SetValue("Test.String", "text " + std::to_string(i));
    }
    // The file may be read only after the writing thread has ended, since until then it can be
    // missing.
    worker.Join();
    EXPECT_NE(m_bundle.ReadUser("settings.xml")->find(R"(<Setting Key="Test.Int" Value="1" />)"), std::string::npos);
}

} // namespace
} // namespace zov
