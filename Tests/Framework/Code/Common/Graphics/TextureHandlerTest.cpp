/*
 * Runs the texture handler against small bundles written to disk and checks which image and region
 * each name leads to, how sets name their entries, and when the cache lets images go. Each test
 * writes its files first; the first use of the handler then mounts the bundle and builds it. From
 * there on loads bring images into the cache, lookups read it, and release or collection drops
 * images that nobody outside holds. The later tests do this from several threads at once.
 */
#include "TextureHandler.h"

#include "Assert.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "TextureSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// These tests make no GL context: outside the main thread of a running engine
// images are decoded and described, and their upload waits for a main-thread
// queue that does not exist here.

namespace zov {
namespace {

const char* const kRules = "<?xml version=\"1.0\"?>\n<TextureDefinitions>\n"
                           "  <Rule Pattern=\"*\"/>\n"
                           "  <Rule Pattern=\"UI/Icons/*\" Atlas=\"true\"/>\n"
                           "  <Rule Pattern=\"Half/*\" Atlas=\"true\" AtlasScale=\"1;2\"/>\n"
                           "  <Rule Pattern=\"Ghost/*\" Atlas=\"true\"/>\n"
                           "</TextureDefinitions>\n";

// A line with a leading colon opens an atlas, and the names below belong to it until the next such
// line. Text after "=" has no effect, and a name may stand without it. The mixed line ends and the
// blank line are there on purpose, to be read like plain ones.
const char* const kAtlasMap = ":icons\r\n"
                              "UI/Icons/a = anything\r\n"
                              "UI/Icons/b\r\n"
                              "\r\n"
                              ":half\n"
                              "Half/btn = 1\n"
                              ":ghost\n"
                              "Ghost/g\n";

// A bundle of textures for one test: rules, one atlas of 64 x 32 pixels
// holding two listed regions and one that no map lists, an atlas with scale
// 1/2, and a map entry whose atlas has no description.
class TextureHandlerTest : public ::testing::Test
{
protected:
    // Only writes the files. Mounting waits for Handler(), so a test can still add to them or
    // replace them.
    TextureHandlerTest() : m_bundle(::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        Write("Definitions/textures.xml", kRules);
        Write("Atlases/atlases.map", kAtlasMap);
        WritePng("Atlases/icons.png", 64, 32);
        // A region line reads name = x y width height, in pixels of the atlas image: "UI/Icons/b"
        // is the 16 x 16 square that starts at x = 16.
        Write("Atlases/icons.txt", "UI/Icons/a = 0 0 16 16\nUI/Icons/b = 16 0 16 16\nUnlisted/c = 32 0 8 8\n\n");
        WritePng("Atlases/half.png", 64, 64);
        Write("Atlases/half.txt", "Half/btn = 10 20 30 40\n");
    }

    void Write(const std::string& path, const std::string& content) { m_bundle.Write(path, content); }

    // Writes an image whose samples all have the same value, four to a pixel, because these tests
    // look at sizes and names and not at colours. The width is widened before multiplying, so the
    // whole product is computed as size_t.
    void WritePng(const std::string& path, uint32_t width, uint32_t height)
    {
        test::PngTestFile png;
        png.width = width;
        png.height = height;
        png.samples.assign(size_t(width) * height * 4, 0x80);
        m_bundle.Write(path, png.Build());
    }

    // Mounts the bundle and builds the handler on the first call, then returns the same one. The
    // check has no lock, so a test with threads must call this once before it starts them.
    TextureHandler& Handler()
    {
        if (m_handler == nullptr) {
            m_bundle.Mount();
            m_handler = std::make_unique<TextureHandler>();
        }
        return *m_handler;
    }

    // Get loads what is not in the cache yet, while Find only looks there. The tests use the pair
    // to tell a fresh load from an image that is already present.
    Texture Get(const std::string& name) { return Handler().GetTexture(name); }
    Texture Find(const std::string& name) { return Handler().FindTexture(name); }

    // Collects the names into an ordered set, so that comparisons don't depend on the order in
    // which the texture set stores them.
    static std::set<std::string> Names(const TextureSet& set)
    {
        std::set<std::string> names;
        for (const auto& entry : set.GetTextures()) {
            names.insert(entry.first);
        }
        return names;
    }

    // Returns the entry of that name. A missing name is recorded as a failure without ending the
    // test, and gives an empty texture.
    static Texture Entry(const TextureSet& set, const std::string& name)
    {
        Texture texture;
        EXPECT_TRUE(set.FindTexture(name, texture)) << name;
        return texture;
    }

    // Copies the characters into a string of its own, which can be compared or used as a key after
    // the texture is gone.
    static std::string NameOf(const Texture& texture) { return std::string(std::string_view(texture.name)); }

    test::TempBundle m_bundle;
    std::unique_ptr<TextureHandler> m_handler;
};

TEST(StripTextureExtension, RemovesPngInAnyCase)
{
    // One extension at most is removed: "a.png.png" keeps its inner ".png". The dot is part of
    // what must match, so "png" stays whole while ".png" becomes empty.
    const std::pair<std::string, std::string> cases[] = {
        {"UI/Button.png", "UI/Button"}, {"UI/Button.PNG", "UI/Button"}, {"a.pNg", "a"}, {".png", ""},
        {"UI/Button", "UI/Button"},     {"a.png.png", "a.png"},         {"png", "png"}, {"a.jpg", "a.jpg"},
    };
    for (const auto& [name, stripped] : cases) {
        EXPECT_EQ(std::string_view(StripTextureExtension(name)), stripped) << name;
    }
}

TEST_F(TextureHandlerTest, ImagesLoadOnceUnderTheirNameWithoutExtension)
{
    WritePng("UI/Button.png", 4, 2);
    // The file on disk ends in ".png" but the request in ".PNG". It is found all the same, because
    // the extension is stripped from the request before the file is looked for.
    const Texture loaded = Get("UI/Button.PNG");
    ASSERT_NE(loaded.texture, nullptr);
    EXPECT_EQ(loaded.texture->GetName(), "UI/Button");
    EXPECT_EQ(NameOf(loaded), "UI/Button");
    EXPECT_EQ(loaded.rect, fpRect(0, 0, 4, 2));

    EXPECT_EQ(Get("UI/Button").texture, loaded.texture);
    EXPECT_EQ(Find("UI/Button.png").texture, loaded.texture);
    // Only the extension ignores case; the rest of the name must match exactly.
    EXPECT_EQ(Find("UI/button").texture, nullptr);
}

TEST_F(TextureHandlerTest, NamesWithoutRuleOrAtlasGiveEmptyTextures)
{
    // Atlas rule, but no map lists the name: no file is touched (there is none).
    EXPECT_EQ(Get("UI/Icons/zzz").texture, nullptr);
    // The map lists this name, but its atlas has not been loaded, and Find does not load it.
    EXPECT_EQ(Find("UI/Icons/a").texture, nullptr);

    Write("Definitions/textures.xml", "<T><Rule Pattern=\"UI/*\"/></T>");
    WritePng("Other/x.png", 2, 2);
    const Texture other = Get("Other/x");
    EXPECT_EQ(other.texture, nullptr);
    EXPECT_EQ(other.rect, fpRect());
    EXPECT_TRUE(other.name.empty());
}

TEST_F(TextureHandlerTest, OneRegionLoadsTheWholeAtlas)
{
    const Texture a = Get("UI/Icons/a.png");
    ASSERT_NE(a.texture, nullptr);
    EXPECT_EQ(a.texture->GetName(), "Atlases/icons");
    EXPECT_EQ(a.rect, fpRect(0, 0, 16, 16));
    EXPECT_EQ(NameOf(a), "UI/Icons/a");

    // Found without a load of its own: asking for "UI/Icons/a" brought in every listed region of
    // the atlas.
    const Texture b = Find("UI/Icons/b");
    EXPECT_EQ(b.texture, a.texture);
    EXPECT_EQ(b.rect, fpRect(16, 0, 16, 16));
    EXPECT_EQ(Get("UI/Icons/b").texture, a.texture);

    // The line no map lists is left out; the atlas image keeps its own entry.
    EXPECT_EQ(Find("Unlisted/c").texture, nullptr);
    const Texture atlas = Find("Atlases/icons");
    EXPECT_EQ(atlas.texture, a.texture);
    EXPECT_EQ(atlas.rect, fpRect(0, 0, 64, 32));
}

TEST_F(TextureHandlerTest, AtlasScaleScalesRegions)
{
    const Texture button = Get("Half/btn");
    ASSERT_NE(button.texture, nullptr);
    // The scale 1;2 halves each number of the region line: 10 20 30 40 becomes 5 10 15 20.
    EXPECT_EQ(button.rect, fpRect(5, 10, 15, 20));
}

TEST_F(TextureHandlerTest, LaterMapsMoveNamesToTheirAtlas)
{
    // The second map lists "UI/Icons/b" again and so takes it away from the icons atlas, although
    // icons.txt still describes a region of that name.
    Write("Atlases/atlases_extra.map", ":other\nUI/Icons/b = other\n");
    WritePng("Atlases/other.png", 8, 8);
    Write("Atlases/other.txt", "UI/Icons/b = 1 2 3 4\n");

    const Texture b = Get("UI/Icons/b");
    ASSERT_NE(b.texture, nullptr);
    EXPECT_EQ(b.texture->GetName(), "Atlases/other");
    EXPECT_EQ(b.rect, fpRect(1, 2, 3, 4));
    // Loading "UI/Icons/b" touched only the other atlas, so the regions of the icons atlas are not
    // in the cache.
    EXPECT_EQ(Find("UI/Icons/a").texture, nullptr);
}

TEST_F(TextureHandlerTest, MissingAtlasFilesAreReleaseAssertions)
{
    // The failure line is reached only if the call returns; the expected way out is the exception.
    // The rules and the map both know "Ghost/g", so the load gets as far as the description file,
    // which is the first file found missing.
    try {
        Get("Ghost/g");
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "File missing in bundle: Atlases/ghost.txt");
    }
    try {
        Handler().LoadAtlasList(std::string("Sprites/None/atlas.lst"));
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "File missing in bundle: Sprites/None/atlas.lst");
    }

    // This bundle has rules but no map. The constructor is the only call made on the handler, so
    // it must be the constructor that reads the map and fails.
    test::TempBundle bare("handler_without_map");
    bare.Write("Definitions/textures.xml", kRules);
    bare.Mount();
    try {
        TextureHandler handler;
        ADD_FAILURE() << "no error";
    } catch (const AssertReleaseError& error) {
        EXPECT_STREQ(error.what(), "File missing in bundle: Atlases/atlases.map");
    }
}

TEST_F(TextureHandlerTest, FolderSetsNameRegionsByFlags)
{
    WritePng("Effects/Textures/Sparks/a.png", 2, 2);
    WritePng("Effects/Textures/b.png", 2, 2);
    struct NamingCase
    {
        uint32_t flags;
        std::set<std::string> names;
    };
    // Without flags an entry has the bare file name, also for files in subfolders. The relative
    // path starts below the requested folder, and the full path wins when both path flags are set.
    // Keeping the extension combines with either.
    const NamingCase cases[] = {
        {0, {"a", "b"}},
        {kTextureSetFullPath, {"Effects/Textures/Sparks/a", "Effects/Textures/b"}},
        {kTextureSetRelativePath, {"Sparks/a", "b"}},
        {kTextureSetKeepExtension, {"a.png", "b.png"}},
        {kTextureSetFullPath | kTextureSetRelativePath, {"Effects/Textures/Sparks/a", "Effects/Textures/b"}},
        {kTextureSetRelativePath | kTextureSetKeepExtension, {"Sparks/a.png", "b.png"}},
    };
    for (const NamingCase& naming : cases) {
        const auto set = Handler().CreateTextureSetFromFolder(std::string("Effects/Textures"), naming.flags);
        EXPECT_EQ(Names(*set), naming.names) << "flags " << naming.flags;
        for (const auto& entry : set->GetTextures()) {
            EXPECT_NE(entry.second.texture, nullptr) << entry.first;
        }
    }
    // The set shares its image with the cache and does not load a copy.
    EXPECT_EQ(Entry(*Handler().CreateTextureSetFromFolder(std::string("Effects/Textures"), 0), "a").texture,
              Find("Effects/Textures/Sparks/a").texture);
}

TEST_F(TextureHandlerTest, FolderSetsIncludeAtlasNamesAfterFiles)
{
    // The file 'a.png' gives an entry 'a' first; the atlas name replaces it.
    WritePng("UI/Icons/a.png", 2, 2);
    WritePng("UI/Icons/own.png", 2, 2);
    // The last rule takes "UI/Icons/own" back out of the atlas, so in one folder two names come
    // from the atlas and one from a file.
    Write("Definitions/textures.xml", "<T><Rule Pattern=\"*\"/><Rule Pattern=\"UI/Icons/*\" Atlas=\"1\"/>"
                                      "<Rule Pattern=\"UI/Icons/own\"/></T>");

    const auto icons = Handler().CreateTextureSetFromFolder(std::string("UI/Icons"), 0);
    EXPECT_EQ(Names(*icons), (std::set<std::string>{"a", "b", "own"}));
    EXPECT_EQ(Entry(*icons, "a").rect, fpRect(0, 0, 16, 16));
    EXPECT_EQ(Entry(*icons, "a").texture->GetName(), "Atlases/icons");
    EXPECT_EQ(Entry(*icons, "own").texture->GetName(), "UI/Icons/own");
    // With extensions kept, the file gives "a.png" and the atlas gives "a". The two no longer
    // collide, which makes four names instead of three.
    const auto withExtensions = Handler().CreateTextureSetFromFolder(std::string("UI/Icons"), kTextureSetKeepExtension);
    EXPECT_EQ(Names(*withExtensions), (std::set<std::string>{"a", "a.png", "b", "own.png"}));

    const auto ui = Handler().CreateTextureSetFromFolder(std::string("UI"), kTextureSetFullPath);
    EXPECT_EQ(Names(*ui), (std::set<std::string>{"UI/Icons/a", "UI/Icons/b", "UI/Icons/own"}));
    EXPECT_EQ(Entry(*ui, "UI/Icons/b").rect, fpRect(16, 0, 16, 16));
    // "UI/Icon" is the beginning of the text "UI/Icons" but not a folder above it, so nothing may
    // match.
    EXPECT_EQ(Names(*Handler().CreateTextureSetFromFolder(std::string("UI/Icon"), 0)).size(), 0u);
}

TEST_F(TextureHandlerTest, CreateTextureSetNamesByFileOrFullPath)
{
    WritePng("Misc/one.png", 2, 2);
    const std::vector<std::string> names{"Misc/one.png", "UI/Icons/a"};
    EXPECT_EQ(Names(*Handler().CreateTextureSet(names, 0)), (std::set<std::string>{"one", "a"}));
    // A list of names has no base folder to be relative to, so this flag gives the same bare file
    // names as no flag.
    EXPECT_EQ(Names(*Handler().CreateTextureSet(names, kTextureSetRelativePath)), (std::set<std::string>{"one", "a"}));
    // Keeping the extension keeps what the caller wrote and adds nothing: "UI/Icons/a" was given
    // without one and stays so.
    const auto full = Handler().CreateTextureSet(names, kTextureSetFullPath | kTextureSetKeepExtension);
    EXPECT_EQ(Names(*full), (std::set<std::string>{"Misc/one.png", "UI/Icons/a"}));
    EXPECT_EQ(Entry(*full, "Misc/one.png").texture->GetName(), "Misc/one");
}

TEST_F(TextureHandlerTest, AtlasListOfAtlasesKeepsTheFirstRegion)
{
    // The heading "atlases:" makes each following line the name of an atlas in the list's own
    // folder, with or without ".png". Blank lines are skipped.
    Write("Sprites/Hero/atlas.lst", "atlases:\nfirst.png\n\nsecond\n");
    WritePng("Sprites/Hero/first.png", 8, 8);
    Write("Sprites/Hero/first.txt", "x = 0 0 2 2\ny = 2 0 2 2\n");
    WritePng("Sprites/Hero/second.png", 8, 8);
    Write("Sprites/Hero/second.txt", "x = 4 4 4 4\nz = 1 1 1 1\n");

    const auto set = Handler().LoadAtlasList(std::string("Sprites/Hero/atlas.lst"));
    EXPECT_EQ(Names(*set), (std::set<std::string>{"x", "y", "z"}));
    const Texture x = Entry(*set, "x");
    // Both atlases describe "x". The region of the first one listed stays, so this is 0 0 2 2 and
    // not 4 4 4 4.
    EXPECT_EQ(x.rect, fpRect(0, 0, 2, 2));
    ASSERT_NE(x.texture, nullptr);
    EXPECT_EQ(x.texture->GetName(), "Sprites/Hero/first");
    // The texture carries the name of the atlas image here. Regions that come through the atlas
    // map carry their own name instead.
    EXPECT_EQ(NameOf(x), "Sprites/Hero/first");
    EXPECT_EQ(Entry(*set, "z").texture->GetName(), "Sprites/Hero/second");

    // The images are cached; their regions live only in the set.
    EXPECT_EQ(Find("Sprites/Hero/first").texture, x.texture);
    EXPECT_EQ(Find("x").texture, nullptr);
}

TEST_F(TextureHandlerTest, AtlasListOfImagesNamesByJoinedPath)
{
    // Without the heading the lines name single images, and each entry is the list's folder joined
    // with the line: "one" becomes "Sprites/Plain/one".
    Write("Sprites/Plain/atlas.lst", "one\ntwo\n\n");
    WritePng("Sprites/Plain/one.png", 2, 4);
    WritePng("Sprites/Plain/two.png", 2, 2);
    // Loaded ahead of the list, so that the last check can show the list reusing the cached image.
    const Texture before = Get("Sprites/Plain/two");

    const auto set = Handler().LoadAtlasList(std::string("Sprites/Plain/atlas.lst"));
    EXPECT_EQ(Names(*set), (std::set<std::string>{"Sprites/Plain/one", "Sprites/Plain/two"}));
    EXPECT_EQ(Entry(*set, "Sprites/Plain/one").rect, fpRect(0, 0, 2, 4));
    EXPECT_EQ(Entry(*set, "Sprites/Plain/two").texture, before.texture);
}

TEST_F(TextureHandlerTest, ReleaseDropsOnlyTheLastOutsideHandle)
{
    WritePng("UI/Button.png", 4, 2);
    Texture handle = Get("UI/Button");
    std::weak_ptr<PhysicalTexture> watch = handle.texture;
    // A second handle outside the cache. As long as it exists, releasing the first one changes
    // nothing and leaves that handle filled.
    Texture sprite = handle;

    Handler().ReleaseTexture(handle);
    EXPECT_NE(handle.texture, nullptr);
    EXPECT_EQ(Find("UI/Button").texture, handle.texture);

    // Leaves "handle" as the last one outside the cache, so the next release empties it and
    // destroys the image.
    sprite = Texture();
    Handler().ReleaseTexture(handle);
    EXPECT_EQ(handle.texture, nullptr);
    EXPECT_EQ(handle.rect, fpRect());
    EXPECT_TRUE(handle.name.empty());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Find("UI/Button").texture, nullptr);

    // The stale entry does not stop a reload.
    EXPECT_NE(Get("UI/Button").texture, nullptr);
    Texture empty;
    // Releasing a texture without an image must be accepted.
    Handler().ReleaseTexture(empty);
}

TEST_F(TextureHandlerTest, CollectDropsImagesThatOnlyTheCacheHolds)
{
    auto set = Handler().CreateTextureSetFromFolder(std::string("UI/Icons"), 0);
    // Only the weak pointer is kept. The texture that Entry returns is gone at the end of the
    // statement, which leaves the set as the one holder outside the cache.
    const std::weak_ptr<PhysicalTexture> atlas = Entry(*set, "a").texture;
    ASSERT_FALSE(atlas.expired());

    Handler().CollectUnused();
    EXPECT_FALSE(atlas.expired());
    // The set covers the whole atlas, and one held image keeps its regions findable in the cache.
    EXPECT_NE(Find("UI/Icons/b").texture, nullptr);

    set.reset();
    Handler().CollectUnused();
    EXPECT_TRUE(atlas.expired());
    EXPECT_EQ(Find("UI/Icons/b").texture, nullptr);
    EXPECT_EQ(Find("Atlases/icons").texture, nullptr);

    // Collected regions are not lost for good: asking for one loads the atlas again, with the same
    // rectangles.
    const Texture again = Get("UI/Icons/b");
    ASSERT_NE(again.texture, nullptr);
    EXPECT_EQ(again.rect, fpRect(16, 0, 16, 16));
}

// Loads from several threads share one image per name, also while the
// cache is being collected.
TEST_F(TextureHandlerTest, ConcurrentLoadsShareOneImage)
{
    constexpr int kNames = 6;
    constexpr int kThreads = 4;
    for (int i = 0; i < kNames; ++i) {
        WritePng("Many/t" + std::to_string(i) + ".png", 4, 4);
    }
    // Builds the handler on this thread before the others start, because the first call to
    // Handler() is not guarded.
    TextureHandler& handler = Handler();

    // One list for each thread, so the results need no lock. The lists also hold the images until
    // the end: an image that was got once cannot be collected and loaded again under a second
    // address.
    std::vector<std::vector<Texture>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&handler, &results, t] {
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < kNames; ++i) {
                    // Each thread starts at another name, to make different loads overlap: thread
                    // 3 begins at t3 and wraps round to t0 after t5.
                    const std::string name = "Many/t" + std::to_string((i + t) % kNames);
                    // Even rounds load and odd rounds only look up, so both ways into the cache
                    // run against each other and against the collecting thread.
                    results[t].push_back(round % 2 == 0 ? handler.GetTexture(name) : handler.FindTexture(name));
                }
                results[t].push_back(handler.GetTexture(std::string("UI/Icons/a")));
            }
        });
    }
    for (int i = 0; i < 50; ++i) {
        handler.CollectUnused();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    std::map<std::string, PhysicalTexture*> imageOf;
    for (const auto& perThread : results) {
        for (const Texture& texture : perThread) {
            if (texture.texture == nullptr) {
                continue; // a Find before any load of the name
            }
            // The first image seen under a name stays in the map; each later one must be that same
            // object.
            const auto [slot, added] = imageOf.try_emplace(NameOf(texture), texture.texture.get());
            EXPECT_EQ(slot->second, texture.texture.get()) << NameOf(texture);
        }
    }
    // Six separate images and the one atlas region make seven names.
    EXPECT_EQ(imageOf.size(), size_t(kNames + 1));
}

// A region got while another thread collects the cache is never empty: the
// atlas image its load brought in must not be dropped before the region is
// looked up.
TEST_F(TextureHandlerTest, AtlasRegionLoadedDuringACollectIsNeverEmpty)
{
    TextureHandler& handler = Handler();
    std::atomic<bool> done{false};
    // The loader only counts its empty results. The check is made once, after the thread has been
    // joined.
    std::atomic<int> empty{0};
    std::thread loader([&] {
        for (int i = 0; i < 3000; ++i) {
            // Not held: the next round loads the atlas again once collected.
            if (handler.GetTexture(std::string("UI/Icons/a")).texture == nullptr) {
                ++empty;
            }
        }
        done = true;
    });
    while (!done) {
        handler.CollectUnused();
    }
    loader.join();
    EXPECT_EQ(empty.load(), 0);
}

// The game's own rules and glyph atlas agree with each other.
TEST(TextureHandlerContent, GlyphAtlasOfTheBundleLoads)
{
    // Mounts the real resource folder instead of a made-up bundle, so the numbers below change
    // together with the glyph atlas.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("content_user"));
    TextureHandler handler;
    const Texture check = handler.GetTexture(std::string("UI/Glyphs/check"));
    ASSERT_NE(check.texture, nullptr);
    EXPECT_EQ(check.texture->GetName(), "Atlases/ui_glyphs");
    EXPECT_EQ(check.rect, fpRect(0, 34, 32, 32));
    const auto glyphs = handler.CreateTextureSetFromFolder(std::string("UI/Glyphs"), 0);
    EXPECT_EQ(glyphs->GetCount(), 12u);
    for (const auto& [name, texture] : glyphs->GetTextures()) {
        // The glyphs must share one atlas image, and each rectangle must end inside it; a region
        // past the edge would mean that description and image don't fit together.
        EXPECT_EQ(texture.texture, check.texture) << name;
        EXPECT_LE(texture.rect.x + texture.rect.w, check.texture->GetSize().x) << name;
        EXPECT_LE(texture.rect.y + texture.rect.h, check.texture->GetSize().y) << name;
    }
}

} // namespace
} // namespace zov
