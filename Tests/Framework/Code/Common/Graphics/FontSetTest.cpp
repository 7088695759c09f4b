/*
 * Checks that a FontSet loads the fonts named by the current language's font set and exchanges
 * their data when the language changes, while the Font handles stay the same. The suite fills the
 * definition tables and mounts a bundle of small font and language files once; SetUp then makes a
 * new LocalizationHandler, AssetHandler and FontSet for each test. A test starts with Reload,
 * which brings in the default set, and then switches by loading another language. Without work
 * queues a switch is finished when LoadLanguage returns; the last test creates the queues and
 * looks at the state between loading and swapping.
 */
#include "FontSet.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "DefinitionLoader.h"
#include "Font.h"
#include "FontInternal.h"
#include "FontLayout.h"
#include "FontSetDefinition.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using test::TestFont;

// Line heights tell the font files apart: latin_small 10, latin_large 20,
// cjk_large 30.
const char* const kFontSets = R"(<FontSetDefinitions>
  <FontSetDefinition Name="default"><Fonts>
    <Font Name="debug_small" File="Fonts/latin_small"/>
    <Font Name="caption" File="Fonts/latin_small"/>
    <Font Name="body" File="Fonts/latin_large"/>
  </Fonts></FontSetDefinition>
  <FontSetDefinition Name="cjk"><Fonts>
    <Font Name="debug_small" File="Fonts/latin_small"/>
    <Font Name="caption" File="Fonts/cjk_large"/>
    <Font Name="body" File="Fonts/cjk_large"/>
    <Font Name="cjk_only" File="Fonts/cjk_large.fnt"/>
  </Fonts></FontSetDefinition>
  <FontSetDefinition Name="broken"><Fonts>
    <Font Name="body" File="Fonts/missing"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)";

// "xx" names a font set that does not exist.
const char* const kLanguages = R"(<LanguageDefinitions>
  <Language><File>english</File></Language>
  <Language><File>fr</File></Language>
  <Language><File>ja</File><FontSetOverride>cjk</FontSetOverride></Language>
  <Language><File>xx</File><FontSetOverride>nosuch</FontSetOverride></Language>
  <Language><File>broken</File><FontSetOverride>broken</FontSetOverride></Language>
</LanguageDefinitions>)";

// Feeds the definitions under the root element into the table directly, so the font sets and
// languages need no files in the bundle.
void LoadEntries(DefinitionTableBase& table, const char* xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "test.xml");
}

class FontSetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        RegisterAssetType<FontInternal>("Font");
        LoadEntries(FontSetDefinition::GetTable(), kFontSets);
        LoadEntries(LanguageDefinition::GetTable(), kLanguages);

        test::TempBundle bundle("FontSet");
        bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        bundle.Write("Atlases/atlases.map", "\n");
        const std::pair<const char*, int> files[] = {
            {"Fonts/latin_small.fnt", 10}, {"Fonts/latin_large.fnt", 20}, {"Fonts/cjk_large.fnt", 30}};
        for (const auto& [path, lineHeight] : files) {
            FontFileData data = TestFont::Data();
            data.lineHeight = lineHeight;
            bundle.Write(path, TestFont::FileBytes(data));
        }
        // The languages "xx" and "broken" have files too, so what they test comes from their font
        // sets and not from a missing language file.
        for (const char* language : {"english", "fr", "ja", "xx", "broken"}) {
            bundle.Write(std::string("Language/") + language + ".csv", std::string("key\t") + language + "\n");
        }
        bundle.Mount();
    }

    // The loading flag is raised by hand so that a test can see Reload clear it. English is loaded
    // before the FontSet exists and before the counter is connected, so each test starts with no
    // fonts loaded and a count of 0.
    void SetUp() override
    {
        SetFontsLoading(true);
        m_localization = &LocalizationHandler::CreateInstance();
        ASSERT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_assets);
        m_fontsChanged = m_localization->FontsChanged.Connect([this] { ++m_fontsChangedCount; });
    }

    // Takes things down in the reverse order of SetUp: the connection and the FontSet go before
    // the LocalizationHandler they were set up against.
    void TearDown() override
    {
        m_fontsChanged.reset();
        m_fontSet.reset();
        LocalizationHandler::DestroyInstance();
    }

    // "Font" is the name under which SetUpTestSuite registered FontInternal, so this counts loaded
    // font data and not Font handles.
    uint32_t CachedFonts() const { return m_assets.CountAssetsByType()["Font"]; }

    PumpedWorkQueue m_queue;
    AssetHandler m_assets;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    ConnectionTagPtr m_fontsChanged;
    int m_fontsChangedCount = 0;
};

TEST_F(FontSetTest, StartUpLoadsTheDefaultSetOnce)
{
    EXPECT_EQ(m_fontSet->FindFont("body"), nullptr) << "the constructor loads nothing";
    m_fontSet->Reload(false, {});
    EXPECT_FALSE(IsFontsLoading());
    EXPECT_EQ(m_fontsChangedCount, 1);
    EXPECT_EQ(m_fontSet->GetCurrentSet(), "default");
    EXPECT_EQ(m_fontSet->GetFont("body").GetLineHeight(), 20);
    EXPECT_EQ(m_fontSet->GetFont("debug_small").GetLineHeight(), 10);
    // Two names, one file, one font data.
    EXPECT_EQ(m_fontSet->GetFont("caption").GetInternal(), m_fontSet->GetFont("debug_small").GetInternal());
    // Three names but two files: latin_small serves debug_small and caption, latin_large serves
    // body.
    EXPECT_EQ(CachedFonts(), 2u);

    // FindFont answers null for an unknown name, where GetFont throws.
    EXPECT_EQ(m_fontSet->FindFont("never_loaded"), nullptr);
    EXPECT_THROW(m_fontSet->GetFont("never_loaded"), AssertReleaseError);

    // Reloading the same set loads and releases nothing, and still finishes.
    const auto body = m_fontSet->GetFont("body").GetInternal();
    bool completed = false;
    // With no work queues the callback has run by the time Reload returns, so the flag can be read
    // on the next line. FontsChanged fires again although no font was exchanged.
    m_fontSet->Reload(false, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(IsFontsLoading());
    EXPECT_EQ(m_fontsChangedCount, 2);
    EXPECT_EQ(m_fontSet->GetFont("body").GetInternal(), body);
}

// Without work queues the whole switch runs at once: the font set loads, then
// lets the language commit.
TEST_F(FontSetTest, SwitchingSetsSwapsOnlyTheChangedFontsUnderTheSameHandles)
{
    m_fontSet->Reload(false, {});
    Font& body = m_fontSet->GetFont("body");
    Font& caption = m_fontSet->GetFont("caption");
    Font& debug = m_fontSet->GetFont("debug_small");
    const std::shared_ptr<const FontInternal> debugData = debug.GetInternal();
    // Held weakly, because a shared pointer here would itself keep the old data alive and the
    // expired check below could not succeed.
    std::weak_ptr<const FontInternal> oldBody = body.GetInternal();

    int bodyHeightAtCommit = 0;
    // Records the height at the moment the language commits: 30 means the swap came first, 20
    // would mean the commit did.
    const ConnectionTagPtr commit =
        m_localization->LanguageChanged.Connect([&] { bodyHeightAtCommit = body.GetLineHeight(); });
    ASSERT_TRUE(m_localization->LoadLanguage("ja", {}, m_queue));
    EXPECT_EQ(bodyHeightAtCommit, 30) << "the language commits after the fonts are in";
    EXPECT_EQ(m_fontSet->GetCurrentSet(), "cjk");
    EXPECT_EQ(&m_fontSet->GetFont("body"), &body);
    EXPECT_EQ(body.GetLineHeight(), 30);
    EXPECT_EQ(caption.GetLineHeight(), 30);
    EXPECT_EQ(debug.GetInternal(), debugData) << "a font whose file did not change is not reloaded";
    EXPECT_EQ(m_fontSet->GetFont("cjk_only").GetInternal(), body.GetInternal()) << "the key drops the extension";
    EXPECT_TRUE(oldBody.expired()) << "the replaced font data is released from the cache";
    // The cache now holds latin_small and cjk_large; latin_large went with the old body data.
    EXPECT_EQ(CachedFonts(), 2u);

    // A set that does not exist means "default"; a name the new set lacks
    // keeps its font and its last data.
    ASSERT_TRUE(m_localization->LoadLanguage("xx", {}, m_queue));
    EXPECT_EQ(m_fontSet->GetCurrentSet(), "default");
    EXPECT_EQ(body.GetLineHeight(), 20);
    EXPECT_EQ(caption.GetLineHeight(), 10);
    // The default set has no cjk_only, so its handle still shows the 30 of cjk_large.
    EXPECT_EQ(m_fontSet->GetFont("cjk_only").GetLineHeight(), 30);
    EXPECT_EQ(debug.GetInternal(), debugData);
    // One for the Reload at the start and one for each of the two language switches.
    EXPECT_EQ(m_fontsChangedCount, 3);
    EXPECT_FALSE(IsFontsLoading());
}

TEST_F(FontSetTest, AFontFileThatCannotBeReadLeavesTheFontsAsTheyWere)
{
    m_fontSet->Reload(false, {});
    Font& body = m_fontSet->GetFont("body");
    // The set "broken" exists but names a file that is not in the bundle. As the load runs on the
    // calling thread here, the exception comes out of LoadLanguage itself.
    EXPECT_THROW(m_localization->LoadLanguage("broken", {}, m_queue), AssertReleaseError);
    EXPECT_EQ(body.GetLineHeight(), 20);
    EXPECT_EQ(m_fontSet->GetCurrentSet(), "default");
    EXPECT_FALSE(IsFontsLoading());

    // The next switch starts from the fonts in place.
    ASSERT_TRUE(m_localization->LoadLanguage("ja", {}, m_queue));
    EXPECT_EQ(body.GetLineHeight(), 30);
}

// The engine's way: the language loads on the worker, the fonts load there
// too, and the swap and the commit happen on the main thread. Until then the
// old fonts serve whatever the main thread lays out.
TEST_F(FontSetTest, AnAsynchronousSwitchKeepsTheOldFontsUsableUntilTheSwap)
{
    // From here on a language switch is split between the worker and the main thread, unlike in
    // the tests above.
    CreateWorkQueues();
    // Even with the queues in place this Reload is done when it returns: GetFont follows with no
    // pump in between and would throw for a font not yet loaded.
    m_fontSet->Reload(false, {});
    Font& body = m_fontSet->GetFont("body");
    Font& debug = m_fontSet->GetFont("debug_small");
    const std::shared_ptr<const FontInternal> debugData = debug.GetInternal();

    std::vector<bool> results;
    m_localization->LoadLanguageAsync(
        "ja", [&](bool ok) { results.push_back(ok); }, *GetPumpedWorkQueue());
    // Jobs run in order: once this one has run, the fonts are loaded and the
    // swap waits on the main thread.
    std::atomic<bool> workerDone{false};
    GetThreadedWorkQueue()->Push([&] { workerDone = true; });
    // Waits about five seconds at least before giving up, so a stuck worker fails the assertion
    // below instead of hanging the run. The flag is atomic because the worker writes it while this
    // thread reads it.
    for (int i = 0; i < 5000 && !workerDone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(workerDone);

    EXPECT_TRUE(IsFontsLoading());
    EXPECT_EQ(body.GetLineHeight(), 20);
    EXPECT_GT(body.MeasureText("text"), 0);
    const FontLayoutPtr between = FontLayout::CreateWrapped(nullptr, &body, "laid out between", fpRect(0, 0, 500, 100),
                                                            Anchor::NorthWest, 0, nullptr, nullptr);
    EXPECT_EQ(between->GetLineHeight(), 20.0f);
    // At this point CreateLine gives a layout without glyphs, although CreateWrapped has just laid
    // out text with the same font.
    EXPECT_EQ(FontLayout::CreateLine(nullptr, &body, "hidden", fpRect(), Anchor::NorthWest)->GetGlyphCount(), 0);

    // Nothing has been pumped until now, so the swap and the language commit both happen inside
    // this call.
    PumpWorkQueues();
    EXPECT_FALSE(IsFontsLoading());
    EXPECT_EQ(body.GetLineHeight(), 30);
    EXPECT_EQ(debug.GetInternal(), debugData);
    // The glyph pointer leads into the old latin_large data, which the body handle has just let go
    // of.
    EXPECT_EQ(between->GetGlyphs().front().glyph->code, uint32_t('l')) << "the old layout keeps its font data";
    EXPECT_EQ(m_localization->GetCurrentLanguage(), "ja");
    EXPECT_EQ(m_fontsChangedCount, 2);
    PumpWorkQueues();
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<bool>{true});
    // The other tests count on a switch finishing at once, so the queues must not outlive this
    // test.
    DestroyWorkQueues();
}

} // namespace
} // namespace zov
