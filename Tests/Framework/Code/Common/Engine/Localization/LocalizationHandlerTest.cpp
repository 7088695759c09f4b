/*
 * Tests how a language is chosen, read from tab-separated files and made current. One temporary
 * bundle and the settings are shared by the suite, while each test builds its own handler and
 * passes in a pumped queue that carries the result callbacks. A load in the same font set swaps
 * the text table at once; one that needs another font set hands out a commit job and keeps the old
 * table until that job runs. Async loads read on the worker, so those tests also need the global
 * work queues and must pump both.
 */
#include "LocalizationHandler.h"

#include "Assert.h"
#include "DefinitionLoader.h"
#include "LanguageDefinition.h"
#include "PumpedWorkQueue.h"
#include "ScopedEnvironmentVariable.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Languages: "english" (the fallback), "fr", "ja" (another font set) and
// "german", which has an entry but no files. "fr-CA" and "xx" have files but
// no entry.
const char* const kLanguages = R"(<LanguageDefinitions>
  <Language><File>english</File></Language>
  <Language><File>fr</File></Language>
  <Language><File>ja</File><FontSetOverride>cjk</FontSetOverride></Language>
  <Language><File>german</File></Language>
</LanguageDefinitions>)";

// The static members and the settings singleton last for the whole suite, whereas the queue is new
// for each test, so no callback leaks from one test into the next.
class LocalizationHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        test::TempBundle bundle("LocalizationHandler");
        // "shared" appears here and in english_b.csv with different texts, which lets a test see
        // which file wins.
        bundle.Write("Language/english.csv", "greeting\tHello\nshared\tbase\n# comment\tignored\n");
        // Variants are read sorted by name, whatever order the disk lists them in.
        bundle.Write("Language/english_b.csv", "shared\tfrom b\nsecond\tfrom b\nthird\tfrom b\n");
        // "second" is also in english_b.csv, which is written earlier, so write order and name
        // order give different winners.
        bundle.Write("Language/english_a.csv", "second\tfrom a\n");
        bundle.Write("Language/english_c.txt", "other\tnot a table\n");
        bundle.Write("Language/Sub/english_d.csv", "other\tnot beside the base file\n");
        bundle.Write("Language/fr.csv", "greeting\tBonjour\n");
        bundle.Write("Language/ja.csv", "greeting\tKonnichiwa\n");
        bundle.Write("Language/xx_only.csv", "greeting\tvariant without a base file\n");
        bundle.Write("Language/empty.csv", "\n\n");
        // Only the path is kept: the tests read these files after the local bundle object is gone.
        s_resources = bundle.BundleFolder().parent_path();

        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kLanguages));
        LoadDefinitionEntries(LanguageDefinition::GetTable(), document.document_element(), "languages.xml");

        SettingsHandler& settings = SettingsHandler::CreateInstance();
        // Both settings must exist before SetUp assigns them. ChooseLanguage takes the user's
        // choice from one and the last resort from the other.
        settings.Register("Language.Fallback", "", Variant("english"), SettingsTemporary, SettingsInternal);
        settings.Register("Language.Custom", "", Variant(""), SettingsPersistent, SettingsPublic);
    }

    static void TearDownTestSuite() { SettingsHandler::DestroyInstance(); }

    void SetUp() override
    {
        // Mounted again for each test, because the sample bundle test points the mounts at another
        // folder.
        test::TempBundle::MountFolder(s_resources, s_resources.parent_path() / "User");
        // Tests change these two values, so each one starts from an English fallback and no user
        // choice.
        SettingsHandler::GetInstance()->SetValue("Language.Fallback", std::string("english"));
        SettingsHandler::GetInstance()->SetValue("Language.Custom", std::string());
    }

    // Runs the queue's jobs until nothing more arrives for a while.
    static void PumpUntil(PumpedWorkQueue& queue, const std::function<bool()>& done)
    {
        // Stops as soon as done() holds, or after 2000 rounds of at least a millisecond each.
        // Giving up is silent, so the caller has to check the outcome itself.
        for (int i = 0; i < 2000 && !done(); ++i) {
            queue.Pump();
            // An async load uses the global queue as well as the one passed in, so pumping just
            // one of them could leave a result waiting.
            PumpWorkQueues();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string Text(const LocalizationHandler& handler, const char* key) { return handler.GetText(InternString(key)); }

    static inline std::filesystem::path s_resources;
    PumpedWorkQueue m_queue;
};

TEST_F(LocalizationHandlerTest, BaseFileFirstThenVariantsSortedByName)
{
    LocalizationHandler handler;
    // An empty callback is accepted; the return value alone reports the result.
    EXPECT_TRUE(handler.LoadLanguage("english", {}, m_queue));

    EXPECT_EQ(Text(handler, "greeting"), "Hello");
    EXPECT_EQ(Text(handler, "shared"), "base") << "the base file wins over its variants";
    EXPECT_EQ(Text(handler, "second"), "from a") << "english_a.csv sorts before english_b.csv";
    EXPECT_EQ(Text(handler, "third"), "from b");
    EXPECT_EQ(Text(handler, "other"), "!MISSING LINE!") << "neither another extension nor a sub-folder counts";
    EXPECT_EQ(Text(handler, "# comment"), "!MISSING LINE!");
    // The keys are greeting, shared, second and third. A key repeated in several files counts
    // once.
    EXPECT_EQ(handler.GetKeys().size(), 4u);

    // A failed lookup must leave the caller's string alone, so it starts with a text that no table
    // holds.
    std::string text = "unchanged";
    EXPECT_FALSE(handler.TryGetText(InternString("absent"), text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(handler.TryGetText(InternString("third"), text));
    EXPECT_EQ(text, "from b");
    EXPECT_TRUE(handler.HasText(InternString("greeting")));
    EXPECT_FALSE(handler.HasText(InternString("absent")));
}

TEST_F(LocalizationHandlerTest, LoadResultsAndCallbacks)
{
    struct Case
    {
        const char* request;
        bool found;
        const char* language; // current language afterwards
        const char* greeting;
    };
    const Case cases[] = {
        {"fr", true, "fr", "Bonjour"},
        {"fr-CA", true, "fr", "Bonjour"}, // no files of its own: the code before "-"
        {"xx", true, "xx", "variant without a base file"},
        {"nothing", false, "", "!MISSING LINE!"},
        {"nothing-at-all", false, "", "!MISSING LINE!"},
        {"empty", false, "", "!MISSING LINE!"}, // a file of empty lines counts as none
    };
    for (const Case& testCase : cases) {
        // A new handler for each case means that an empty current language after a failure shows
        // nothing was loaded, not that an older language was dropped.
        LocalizationHandler handler;
        std::vector<bool> results;
        EXPECT_EQ(handler.LoadLanguage(
                      testCase.request, [&](bool ok) { results.push_back(ok); }, m_queue),
                  testCase.found)
            << testCase.request;
        EXPECT_TRUE(results.empty()) << "the callback is posted, never called directly";
        // The queue is shared by all the cases, so each one must drain its own callback before the
        // next begins.
        m_queue.Pump();
        EXPECT_EQ(results, std::vector<bool>{testCase.found}) << testCase.request;
        EXPECT_EQ(handler.GetCurrentLanguage(), testCase.language) << testCase.request;
        EXPECT_EQ(Text(handler, "greeting"), testCase.greeting) << testCase.request;
    }
}

TEST_F(LocalizationHandlerTest, AFailedLoadKeepsTheActiveTable)
{
    LocalizationHandler handler;
    ASSERT_TRUE(handler.LoadLanguage("fr", {}, m_queue));
    // The entry in the language table is not enough: without a single file the load fails, and the
    // French table must survive it.
    EXPECT_FALSE(handler.LoadLanguage("german", {}, m_queue));
    EXPECT_EQ(handler.GetCurrentLanguage(), "fr");
    EXPECT_EQ(Text(handler, "greeting"), "Bonjour");
}

TEST_F(LocalizationHandlerTest, LoadingTheCurrentLanguageAgainChangesNothing)
{
    LocalizationHandler handler;
    int changes = 0;
    // Counts table swaps. The first load raises it to 1, and the repeated load must leave it
    // there.
    const ConnectionTagPtr tag = handler.LanguageChanged.Connect([&] { ++changes; });
    ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
    ASSERT_EQ(changes, 1);

    std::vector<bool> results;
    EXPECT_TRUE(handler.LoadLanguage(
        "english", [&](bool ok) { results.push_back(ok); }, m_queue));
    // The callback still goes through the queue when there was nothing to load, so callers can
    // rely on one path for both cases.
    m_queue.Pump();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(changes, 1) << "no new table was read or swapped in";
}

TEST_F(LocalizationHandlerTest, TextReferencesOutliveLanguageSwitches)
{
    LocalizationHandler handler;
    ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
    // These are references on purpose, not copies: the checks at the end read through them after
    // five more switches.
    const std::string& hello = handler.GetText(InternString("greeting"));
    const std::string& missing = handler.GetText(InternString("absent"));

    // Each switch replaces the tables; the old texts must not go with them.
    for (const char* language : {"fr", "english", "fr", "xx", "fr"}) {
        ASSERT_TRUE(handler.LoadLanguage(language, {}, m_queue)) << language;
    }
    EXPECT_EQ(Text(handler, "greeting"), "Bonjour");
    EXPECT_EQ(hello, "Hello");
    EXPECT_EQ(missing, "!MISSING LINE!");
}

TEST_F(LocalizationHandlerTest, AnotherFontSetWaitsForTheFontSetToCommit)
{
    LocalizationHandler handler;
    ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
    EXPECT_TRUE(handler.BreaksAtSpaces());

    // The test plays the part of the font system here: it collects the commit jobs and decides
    // itself when each one runs.
    std::vector<LocalizationHandler::Job> requests;
    const ConnectionTagPtr requestTag =
        handler.FontSetChangeRequested.Connect([&](const LocalizationHandler::Job& job) { requests.push_back(job); });
    int changes = 0;
    const ConnectionTagPtr changeTag = handler.LanguageChanged.Connect([&] { ++changes; });
    std::vector<bool> results;

    // "ja" asks for the font set "cjk" while "english" uses the default, so this load succeeds but
    // stops short of the swap. The language name and the line breaking rule change at once; the
    // texts, the LanguageChanged signal and the callback wait for the commit.
    ASSERT_TRUE(handler.LoadLanguage(
        "ja", [&](bool ok) { results.push_back(ok); }, m_queue));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(handler.GetCurrentLanguage(), "ja");
    EXPECT_FALSE(handler.BreaksAtSpaces());
    // Pumping must not release the callback early: it is posted by the commit, not by the load.
    m_queue.Pump();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(Text(handler, "greeting"), "Hello") << "the old table serves until the commit";

    // Running the job swaps the table and raises the signal directly, while the callback is only
    // posted and needs the pump below.
    requests.front()(); // the font set is ready
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Text(handler, "greeting"), "Konnichiwa");
    m_queue.Pump();
    EXPECT_EQ(results, std::vector<bool>{true});

    // Same font set ("fr" and "xx" use the default one, "xx" having no entry).
    ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
    ASSERT_EQ(requests.size(), 2u);
    // Going back from "cjk" to the default set needs a commit as well, and the second request
    // supplies it.
    requests.back()();
    ASSERT_TRUE(handler.LoadLanguage("fr", {}, m_queue));
    ASSERT_TRUE(handler.LoadLanguage("xx", {}, m_queue));
    EXPECT_EQ(requests.size(), 2u);
    // One change each for the commits of ja and english, then one each for fr and xx, which swap
    // without a request.
    EXPECT_EQ(changes, 4);
}

TEST_F(LocalizationHandlerTest, ACommitJobRunAfterTheHandlerIsGoneDoesNothing)
{
    // Declared outside the handler's scope so that the copied job outlives the handler that issued
    // it.
    LocalizationHandler::Job job;
    {
        LocalizationHandler handler;
        ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
        const ConnectionTagPtr tag =
            handler.FontSetChangeRequested.Connect([&](const LocalizationHandler::Job& request) { job = request; });
        ASSERT_TRUE(handler.LoadLanguage("ja", {}, m_queue));
    }
    ASSERT_TRUE(job);
    // There is no result to compare: the test passes if the call returns without touching the
    // destroyed handler.
    job();
}

TEST_F(LocalizationHandlerTest, ChooseLanguagePrecedence)
{
    struct Case
    {
        const char* custom;
        std::optional<std::string> systemLanguage; // LANG
        const char* expected;
    };
    const Case cases[] = {
        {"fr", "ja_JP.UTF-8", "fr"},         // the user's choice first
        {"", "ja_JP.UTF-8", "ja"},           // "ja-JP" has no entry, "ja" has
        {"", "fr", "fr"},                    // the system language itself
        {"klingon", "fr", "fr"},             // an unknown choice is passed over
        {"german", std::nullopt, "english"}, // a known choice without files
        {"", "C", "english"},                // no system language
        {"", "xx_YY", "english"},            // files but no entry: not a choice
    };
    for (const Case& testCase : cases) {
        // These three variables can also name a language, so they are unset to keep the machine's
        // own locale out of the result. The scoped objects put the old values back after each
        // case.
        const test::ScopedEnvironmentVariable language("LANGUAGE", std::nullopt);
        const test::ScopedEnvironmentVariable all("LC_ALL", std::nullopt);
        const test::ScopedEnvironmentVariable messages("LC_MESSAGES", std::nullopt);
        const test::ScopedEnvironmentVariable lang("LANG", testCase.systemLanguage);
        SettingsHandler::GetInstance()->SetValue("Language.Custom", std::string(testCase.custom));

        LocalizationHandler handler;
        handler.ChooseLanguage("Language");
        EXPECT_EQ(handler.GetCurrentLanguage(), testCase.expected) << testCase.custom;
        // A current language alone could be just a name; having keys shows that its table was
        // really loaded. For the choice "german" they must come from the English fallback.
        EXPECT_FALSE(handler.GetKeys().empty()) << testCase.custom;
    }
}

TEST_F(LocalizationHandlerTest, ChooseLanguageWithoutAnyLanguageRaises)
{
    // "C" stands for no system language, and no user choice is set, which leaves the fallback as
    // the last candidate.
    const test::ScopedEnvironmentVariable lang("LANG", "C");
    // "german" is known but has no files, so the last candidate fails too.
    SettingsHandler::GetInstance()->SetValue("Language.Fallback", std::string("german"));
    LocalizationHandler handler;
    // The error is caught by hand because its message is checked as well as its type.
    try {
        handler.ChooseLanguage("Language");
        FAIL() << "no language loaded";
    } catch (const AssertReleaseError& error) {
        EXPECT_NE(std::string(error.what()).find("Default language file not present."), std::string::npos)
            << error.what();
    }

    LocalizationHandler elsewhere;
    SettingsHandler::GetInstance()->SetValue("Language.Fallback", std::string("english"));
    EXPECT_THROW(elsewhere.ChooseLanguage("NoSuchFolder"), AssertReleaseError);
    // The folder name is stored before loading is tried, so it remains after the failure.
    EXPECT_EQ(elsewhere.GetFolder(), "NoSuchFolder");
}

TEST_F(LocalizationHandlerTest, AsyncLoadCommitsOnTheMainThread)
{
    // Async loads need the worker and the global pumped queue, which the fixture does not create.
    CreateWorkQueues();
    {
        // The inner scope destroys the handler before the work queues go away.
        LocalizationHandler handler;
        ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
        int changes = 0;
        const ConnectionTagPtr tag = handler.LanguageChanged.Connect([&] {
            EXPECT_TRUE(IsMainThread());
            ++changes;
        });
        std::vector<bool> results;
        // Both loads are requested before anything is pumped. The first succeeds and the second
        // finds no files, so French must remain current afterwards.
        handler.LoadLanguageAsync(
            "fr", [&](bool ok) { results.push_back(ok); }, m_queue);
        handler.LoadLanguageAsync(
            "nothing", [&](bool ok) { results.push_back(ok); }, m_queue);
        // The main thread keeps reading while the worker loads.
        PumpUntil(m_queue, [&] {
            // Read on every round while the worker is busy: the text must be wholly the old one or
            // wholly the new one, never missing.
            const std::string& text = handler.GetText(InternString("greeting"));
            EXPECT_TRUE(text == "Hello" || text == "Bonjour") << text;
            return results.size() == 2;
        });
        // The two loads finish in order, but their callbacks travel different roads.
        std::sort(results.begin(), results.end());
        // The arrival order of the callbacks is not fixed, so the results are sorted, which puts
        // false before true.
        EXPECT_EQ(results, (std::vector<bool>{false, true}));
        // The failed load must not raise the signal, so only the switch to French counts.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(handler.GetCurrentLanguage(), "fr");
        EXPECT_EQ(Text(handler, "greeting"), "Bonjour");
    }
    DestroyWorkQueues();
}

TEST_F(LocalizationHandlerTest, TheSampleBundleHasTheFallbackLanguage)
{
    // Uses the real resource folder of the source tree, with a fresh temporary user folder beside
    // it so that nothing personal is mounted.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("LocalizationSampleUser"));
    LocalizationHandler handler;
    ASSERT_TRUE(handler.LoadLanguage("english", {}, m_queue));
    EXPECT_EQ(Text(handler, "language_english"), "English");
    EXPECT_TRUE(handler.HasText(InternString("language_english_desc")));
}

} // namespace
} // namespace zov
