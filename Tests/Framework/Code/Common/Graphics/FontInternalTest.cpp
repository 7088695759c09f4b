/*
 * Checks font data on its way from raw file bytes to loaded assets. Some tests build a
 * FontFileData, write it out with TestFont::FileBytes and parse it back through Read, often after
 * spoiling the bytes or tables. Others hand such data straight to a FontInternal and query glyphs
 * and kerning. The load tests fetch fonts by name through an AssetHandler, which they do only
 * after registering the asset type and mounting a bundle.
 */
#include "FontInternal.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "FontFile.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "TestFont.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::TestFont;

// The result has to own its tables, since callers pass a temporary string that is gone by the time
// they look at the data.
FontFileData Read(const std::string& bytes)
{
    return ReadFontFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

Glyph GlyphWithCode(uint32_t code)
{
    return TestFont::MakeGlyph(code, 0);
}

TEST(FontFile, ReadsWhatWasWritten)
{
    const FontFileData written = TestFont::Data();
    const FontFileData read = Read(TestFont::FileBytes(written) + "trailing bytes are ignored");
    EXPECT_EQ(read.lineHeight, TestFont::kLineHeight);
    EXPECT_EQ(read.defaultCode, uint32_t('?'));
    EXPECT_EQ(read.pageName, "test_page");
    ASSERT_EQ(read.glyphs.size(), written.glyphs.size());
    EXPECT_EQ(std::memcmp(read.glyphs.data(), written.glyphs.data(), written.glyphs.size() * sizeof(Glyph)), 0);
    ASSERT_EQ(read.kerning.size(), written.kerning.size());
    EXPECT_FALSE(read.truncated);
    EXPECT_FALSE(read.reordered);
}

// Counts are checked against the bytes present: a file that promises more
// than it holds never sizes a table from the promise.
TEST(FontFile, ShortOrLyingFilesReadNoFurtherThanTheirBytes)
{
    const std::string full = TestFont::FileBytes(TestFont::Data());
    // Ten bytes of fixed fields and a two-byte name length come before the name, and a two-byte
    // glyph count follows it. After the glyph records come a four-byte kerning count and the
    // pairs, so glyphsEnd is the offset of the kerning count.
    const size_t headerSize = 12 + std::strlen("test_page");
    const size_t glyphsEnd = headerSize + 2 + TestFont::Data().glyphs.size() * sizeof(Glyph);

    // The glyph block is whole here and only the kerning count lies: no pair follows it.
    std::string hugeKerning = full.substr(0, glyphsEnd);
    hugeKerning += std::string("\xff\xff\xff\xff", 4);
    // The cut falls just before the name length, which is replaced by 0x012C, low byte first, with
    // only five bytes behind it.
    std::string longName = full.substr(0, 10);
    longName += std::string("\x2c\x01", 2) + "short"; // 300 bytes promised

    struct Case
    {
        const char* what;
        std::string bytes;
        int lineHeight;
        std::string pageName;
        size_t glyphs;
        size_t kerning;
    };
    // A field or block that is not there in full is dropped whole, while what was read before it
    // stays. One byte off the glyph block leaves no glyphs but keeps line height and name; one
    // byte off the kerning block still leaves all 96 glyphs.
    const Case cases[] = {
        {"empty file", "", 0, "", 0, 0},
        {"five bytes", full.substr(0, 5), 0, "", 0, 0},
        {"name cut short", longName, TestFont::kLineHeight, "", 0, 0},
        {"glyph block cut short", full.substr(0, glyphsEnd - 1), TestFont::kLineHeight, "test_page", 0, 0},
        {"kerning count missing", full.substr(0, glyphsEnd), TestFont::kLineHeight, "test_page", 96, 0},
        {"kerning count of 2^32-1", hugeKerning, TestFont::kLineHeight, "test_page", 96, 0},
        {"kerning block cut short", full.substr(0, full.size() - 1), TestFont::kLineHeight, "test_page", 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FontFileData data = Read(c.bytes);
        EXPECT_EQ(data.lineHeight, c.lineHeight);
        EXPECT_EQ(data.pageName, c.pageName);
        EXPECT_EQ(data.glyphs.size(), c.glyphs);
        EXPECT_EQ(data.kerning.size(), c.kerning);
        EXPECT_TRUE(data.truncated);
    }
}

TEST(FontFile, TablesOutOfOrderAreSortedSoLookupsStillWork)
{
    FontFileData data = TestFont::Data();
    // Lookups need ascending codes and keys. Reversing both tables forces the reader to sort them,
    // which it reports in reordered.
    std::reverse(data.glyphs.begin(), data.glyphs.end());
    std::reverse(data.kerning.begin(), data.kerning.end());
    // A duplicate code: the first in the file stays the one found.
    Glyph duplicate = GlyphWithCode('B');
    duplicate.advance = 99;
    // Placed ahead of the sample 'B', so equal codes must keep their file order through the sort
    // and the lookup must land on the first of them. Otherwise the advance of 99 would not come
    // back.
    data.glyphs.insert(data.glyphs.begin(), duplicate);

    FontFileData read = Read(TestFont::FileBytes(data));
    EXPECT_TRUE(read.reordered);
    const auto font = TestFont::Make(Texture(), read);
    for (uint32_t code = ' '; code <= '~'; ++code) {
        EXPECT_EQ(font->FindGlyph(code).code, code);
    }
    EXPECT_EQ(font->FindGlyph('B').advance, 99);
    EXPECT_EQ(font->GetKerning('A', 'V'), -2.0f);
    EXPECT_EQ(font->GetKerning('f', 'f'), -0.5f);
}

// Values that are not finite become 0, while finite ones are clamped to plus or minus
// kMaxFontMetric. A NaN let through would spread into each pen position computed from it.
TEST(FontFile, MetricsThatAreNotFiniteOrHugeAreTamed)
{
    FontFileData data;
    Glyph glyph = GlyphWithCode('x');
    glyph.w = std::numeric_limits<float>::quiet_NaN();
    glyph.xoff = std::numeric_limits<float>::infinity();
    glyph.yoff = -1.0e30f;
    glyph.advance = std::numeric_limits<int32_t>::max();
    data.glyphs.push_back(glyph);
    data.kerning.push_back({MakeKerningKey('x', 'x'), std::numeric_limits<float>::quiet_NaN()});

    const FontFileData read = Read(TestFont::FileBytes(data));
    ASSERT_EQ(read.glyphs.size(), 1u);
    EXPECT_EQ(read.glyphs[0].w, 0.0f);
    EXPECT_EQ(read.glyphs[0].xoff, 0.0f);
    EXPECT_EQ(read.glyphs[0].yoff, -kMaxFontMetric);
    EXPECT_EQ(read.glyphs[0].advance, static_cast<int32_t>(kMaxFontMetric));
    EXPECT_EQ(read.kerning[0].amount, 0.0f);
}

TEST(FontInternal, MissingCodesGetTheDefaultGlyph)
{
    const auto font = TestFont::Make();
    EXPECT_EQ(font->FindGlyph('?').code, uint32_t('?'));
    // Neither this code nor 0 is in the sample font, so both fall back to its default code. The
    // sample holds ' ' to '~', 95 glyphs, and 0xE9 as the 96th.
    EXPECT_EQ(font->FindGlyph(0x4E2D).code, uint32_t('?'));
    EXPECT_EQ(font->FindGlyph(0).code, uint32_t('?'));
    EXPECT_EQ(font->FindGlyph(0xE9).code, 0xE9u);
}

TEST(FontInternal, DefaultGlyphIsTheFirstNotBelowTheDefaultCode)
{
    struct Case
    {
        std::vector<uint32_t> codes;
        uint32_t defaultCode;
        uint32_t expected; // 0: the blank glyph
    };
    const Case cases[] = {
        {{'a', 'c', 'e'}, 'c', 'c'},
        {{'a', 'c', 'e'}, 'b', 'c'},
        {{'a', 'c', 'e'}, 0, 'a'},
        // Nothing at or above the default code, or no glyphs: a blank glyph.
        {{'a', 'c', 'e'}, 'z', 0},
        {{}, 'a', 0},
    };
    for (const Case& c : cases) {
        FontFileData data;
        data.defaultCode = c.defaultCode;
        for (uint32_t code : c.codes) {
            data.glyphs.push_back(GlyphWithCode(code));
        }
        const auto font = TestFont::Make(Texture(), data);
        // 'q' is in none of the code lists, so this lookup has to end at the default glyph.
        const Glyph& missing = font->FindGlyph('q');
        EXPECT_EQ(missing.code, c.expected) << char(c.defaultCode);
        if (c.expected == 0) {
            EXPECT_EQ(missing.w, 0.0f);
            EXPECT_EQ(missing.advance, 0);
        }
    }
}

TEST(FontInternal, KerningKeysKeepSixteenBitsOfEachCode)
{
    const auto font = TestFont::Make();
    EXPECT_EQ(font->GetKerning('A', 'V'), -2.0f);
    // 0x10041 & 0xFFFF is 0x41, the code of 'A', and 0x10056 shortens to 'V' in the same way.
    // Characters above 0xFFFF therefore share the kerning of whichever code has the same low bits.
    EXPECT_EQ(font->GetKerning(0x10041, 'V'), -2.0f);
    EXPECT_EQ(font->GetKerning('A', 0x10056), -2.0f);
    EXPECT_EQ(font->GetKerning('V', 'V'), 0.0f);
    EXPECT_EQ(font->GetKerning(-1, 'A'), 0.0f);
}

class FontInternalLoad : public ::testing::Test
{
protected:
    // Builds one bundle for the whole suite. The local bundle object is destroyed when this
    // returns, so the tests count on the mount outliving it.
    static void SetUpTestSuite()
    {
        RegisterAssetType<FontInternal>("Font");
        test::TempBundle bundle("FontInternalLoad");
        bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        bundle.Write("Atlases/atlases.map", "\n");
        bundle.Write("Fonts/Latin/body.fnt", TestFont::FileBytes(TestFont::Data()));
        test::PngTestFile png;
        png.width = 4;
        png.height = 2;
        png.samples.assign(4 * 2 * 4, 0xFF);
        bundle.Write("Fonts/Latin/test_page.png", png.Build());
        FontFileData noPage = TestFont::Data();
        noPage.pageName = "no_such_page";
        bundle.Write("Fonts/nopage.fnt", TestFont::FileBytes(noPage));
        bundle.Mount();
    }
};

TEST_F(FontInternalLoad, ReadsTheFileAndItsPageBesideIt)
{
    AssetHandler assets;
    const auto font = assets.Get<FontInternal>(InternString("Fonts/Latin/body"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetState(), Asset::kLoaded);
    EXPECT_EQ(font->GetLineHeight(), TestFont::kLineHeight);
    EXPECT_EQ(font->GetGlyphs().size(), TestFont::Data().glyphs.size());
    const Texture& page = font->GetPageTexture();
    ASSERT_TRUE(page.texture);
    // The font file says only test_page; the folder is taken from the font's own name,
    // Fonts/Latin/body.
    EXPECT_EQ(page.texture->GetName(), "Fonts/Latin/test_page");
    EXPECT_EQ(page.texture->GetPixelSize().x, 4);
    // One object however many ask.
    EXPECT_EQ(assets.Get<FontInternal>(InternString("Fonts/Latin/body")), font);
}

// Loaded does not imply that there is a page: glyph lookups work, and only the texture stays
// empty.
TEST_F(FontInternalLoad, AMissingPageLeavesTheFontWithoutTexture)
{
    AssetHandler assets;
    const auto font = assets.Get<FontInternal>(InternString("Fonts/nopage"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetState(), Asset::kLoaded);
    EXPECT_FALSE(font->GetPageTexture().texture);
    EXPECT_EQ(font->FindGlyph('A').code, uint32_t('A'));
}

TEST_F(FontInternalLoad, AMissingFileRaisesTheFileLayersError)
{
    AssetHandler assets;
    // A try block in place of EXPECT_THROW, because the message is checked too. FAIL is reached
    // only if Get returns normally.
    try {
        assets.Get<FontInternal>(InternString("Fonts/none"));
        FAIL() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_NE(std::string(error.what()).find("File missing in bundle: Fonts/none.fnt"), std::string::npos)
            << error.what();
    }
}

// The generated sample fonts: every font file the sample font sets name
// loads with its page and covers Latin-1.
TEST(SampleFonts, EveryFontOfTheFontSetsCoversLatin1)
{
    RegisterAssetType<FontInternal>("Font");
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SampleFontsUser"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((test::SourceDir() / "Resources/Bundle/Definitions/fontsets.xml").c_str()));
    AssetHandler assets;
    int files = 0;
    for (const pugi::xpath_node font : document.select_nodes("//Font")) {
        const std::string file = font.node().attribute("File").value();
        SCOPED_TRACE(file);
        const auto internal = assets.Get<FontInternal>(InternString(file));
        ASSERT_TRUE(internal);
        EXPECT_GT(internal->GetLineHeight(), 0);
        EXPECT_TRUE(internal->GetPageTexture().texture);
        for (uint32_t code = 0x20; code <= 0xFF; ++code) {
            // Leaves out the control codes 0x7F to 0x9F, so 95 + 96 = 191 codes are looked up. A
            // missing one shows up as the default glyph, whose code differs.
            if (code < 0x7F || code >= 0xA0) {
                EXPECT_EQ(internal->FindGlyph(code).code, code);
            }
        }
        ++files;
    }
    // Without this, a query that matches no node would let the test pass with nothing checked.
    // Nodes are counted, so a file named twice counts twice.
    EXPECT_GE(files, 2);
}

TEST(FontInternal, EngineAssetTypesIncludeFonts)
{
    RegisterAssetTypes();
    const auto asset = CreateByName("Font");
    ASSERT_TRUE(asset);
    EXPECT_NE(std::dynamic_pointer_cast<FontInternal>(asset), nullptr);
}

} // namespace
} // namespace zov
