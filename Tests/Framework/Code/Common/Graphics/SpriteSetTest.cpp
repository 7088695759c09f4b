/*
 * Builds sprite sets from plain descriptions, encodes them to bytes and checks what parsing makes
 * of them: resolved references, label ranges, refusals and the state left by a cut file. Most
 * tests go through ParseSet, which hands the bytes straight to the parser; one mounts a bundle and
 * loads through the asset handler instead, so it also covers failed and cached assets. NestedSet
 * is the valid set that several tests start from. A refusal yields a null set and a reason,
 * whereas a truncated file still yields a set with what was read before the cut.
 */
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "LogCapture.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TempBundle.h"
#include "TextureSet.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::SpriteDefinitionDesc;
using test::SpriteKeyDesc;
using test::SpritePlacementDesc;
using test::SpriteSetDesc;
using test::SpriteSetWriter;

// No texture set is passed, so these tests exercise structure only. The fixed path matters: the
// cycle and truncation tests look for it in the error or log text.
std::shared_ptr<SpriteSet> ParseSet(const std::vector<uint8_t>& bytes, std::string* error = nullptr)
{
    return SpriteSet::Parse(bytes.data(), bytes.size(), "Menus/test/spriteset.dat", nullptr, error);
}

// "top" places "pair" once and "pair" places "leaf" twice, so "top" has 1 + 2 = 3 descendants. The
// second "top" has 99 frames, which exposes a lookup that picks the wrong duplicate.
SpriteSetDesc NestedSet()
{
    SpriteSetDesc set;
    SpriteDefinitionDesc leaf{.name = "leaf"};
    SpriteDefinitionDesc pair{.name = "pair"};
    // The {{}} is a list holding one key with default values, not an empty list.
    pair.placements = {{.instance = "a", .definition = "leaf", .keys = {{}}},
                       {.instance = "b", .definition = "leaf", .keys = {{}}}};
    SpriteDefinitionDesc top{.name = "top", .frameCount = 20};
    top.placements = {{.instance = "p", .definition = "pair", .keys = {{}}}};
    // "bottom_screen" sits at frame 4, between the other two: if it took part in the ranges,
    // "intro" would end at frame 3.
    top.labels = {{0, "intro"}, {10, "loop"}, {4, "bottom_screen"}};
    set.definitions = {top, pair, leaf, SpriteDefinitionDesc{.name = "top", .frameCount = 99}};
    return set;
}

TEST(SpriteSet, ReadsLabelsDescendantsAndFirstOfDuplicateNames)
{
    test::LogCapture log;
    auto set = ParseSet(SpriteSetWriter::Encode(NestedSet()));
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->IsTruncated());
    EXPECT_FLOAT_EQ(set->GetFrameRate(), 30.0f);

    const SpriteDefinition* top = set->FindDefinition("top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->frameCount, 20); // the first of two "top"s
    EXPECT_EQ(top->descendantCount, 3);
    EXPECT_EQ(set->FindDefinition("leaf")->descendantCount, 0);
    EXPECT_EQ(set->FindDefinition("pair")->descendantCount, 2);

    // A range runs up to the frame before the next label: "loop" starts at 10, so "intro" ends at
    // 9. The last range ends at frameCount - 1, here 19.
    EXPECT_EQ(top->labelRanges.at("intro").first, 0);
    EXPECT_EQ(top->labelRanges.at("intro").last, 9);
    EXPECT_EQ(top->labelRanges.at("loop").first, 10);
    EXPECT_EQ(top->labelRanges.at("loop").last, 19);
    // "bottom_screen" only marks the definition: stored under -1, not its frame.
    EXPECT_EQ(top->labels.count(4), 0u);
    EXPECT_EQ(top->labels.at(-1), "bottom_screen");
    EXPECT_EQ(top->labelRanges.at("bottom_screen").first, -1);
    EXPECT_EQ(top->labelRanges.at("bottom_screen").last, -1);

    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(set);
    EXPECT_TRUE(manager->HasLabel("top", "bottom_screen"));
    EXPECT_FALSE(manager->HasLabel("pair", "bottom_screen"));
    EXPECT_FALSE(manager->CreateSprite("absent"));
}

TEST(SpriteSet, HeaderTotalsThatUndercountKeepEveryReferenceValid)
{
    SpriteSetDesc desc = NestedSet();
    // The set really holds three placements and three keys. With totals this low, storage sized
    // from the header has to grow during the read, and references into it must survive that.
    desc.placementTotal = 0;
    desc.keyTotal = 1;
    auto set = ParseSet(SpriteSetWriter::Encode(desc));
    ASSERT_TRUE(set);
    const SpriteDefinition* pair = set->FindDefinition("pair");
    const SpritePlacement* placements = set->GetPlacements(*pair);
    ASSERT_NE(placements, nullptr);
    EXPECT_EQ(placements[1].instanceName, "b");
    // Compared by address: the placement must point at the very object the lookup returns.
    EXPECT_EQ(placements[1].definition, set->FindDefinition("leaf"));
    EXPECT_EQ(set->GetKeys(placements[1])->scaleX, 1.0f);

    // Totals far beyond the file must not make us reserve for them.
    desc.placementTotal = 0xFFFFFFFF;
    desc.keyTotal = 0xFFFFFFFF;
    EXPECT_TRUE(ParseSet(SpriteSetWriter::Encode(desc)));
}

TEST(SpriteSet, RefusesUnresolvedPlacementsAndCycles)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> places; // definition -> placed
        const char* expectedText;
    };
    const Case cases[] = {
        {"missing definition", {{"a", "ghost"}}, "names no definition 'ghost'"},
        {"places itself", {{"a", "a"}}, "'a' contains itself"},
        {"cycle through another", {{"a", "b"}, {"b", "c"}, {"c", "a"}}, "contains itself"},
    };
    // All three definitions are written in each case and only the listed ones get a placement, so
    // the listed links are the sole reason for a refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture log;
        SpriteSetDesc desc;
        for (const char* name : {"a", "b", "c"}) {
            SpriteDefinitionDesc def{.name = name};
            for (const auto& [owner, placed] : c.places) {
                if (owner == name) {
                    def.placements.push_back({.instance = "child", .definition = placed, .keys = {{}}});
                }
            }
            desc.definitions.push_back(def);
        }
        std::string error;
        EXPECT_FALSE(ParseSet(SpriteSetWriter::Encode(desc), &error));
        // The reason must reach the caller's string and also the last log line, because callers
        // may pass no error string.
        EXPECT_NE(error.find(c.expectedText), std::string::npos) << error;
        EXPECT_NE(error.find("Menus/test/spriteset.dat"), std::string::npos) << error;
        ASSERT_FALSE(log.m_lines.empty());
        EXPECT_NE(log.m_lines.back().find(c.expectedText), std::string::npos) << log.m_lines.back();
    }
}

TEST(SpriteSet, RefusesTreesBeyondTheSpriteLimit)
{
    // 300 x 300 sprites below one instance: more than one tree may hold.
    SpriteDefinitionDesc leaf{.name = "leaf"};
    SpriteDefinitionDesc row{.name = "row"};
    SpriteDefinitionDesc grid{.name = "grid"};
    // The file stays small, with 600 placements in all, but one "grid" would expand to 300 rows
    // plus 300 x 300 leaves, 90300 sprites. "row" alone holds just 300, so the error has to name
    // "grid".
    for (int i = 0; i < 300; ++i) {
        row.placements.push_back({.instance = "l", .definition = "leaf", .keys = {{}}});
        grid.placements.push_back({.instance = "r", .definition = "row", .keys = {{}}});
    }
    test::LogCapture log;
    std::string error;
    EXPECT_FALSE(ParseSet(SpriteSetWriter::Encode({.definitions = {grid, row, leaf}}), &error));
    EXPECT_NE(error.find("'grid' holds too many sprites"), std::string::npos) << error;
}

TEST(SpriteSet, ARefusedSetFailsItsAssetAndIsNotCached)
{
    SpriteSetDesc cyclic;
    cyclic.definitions = {SpriteDefinitionDesc{.name = "loop"}};
    cyclic.definitions[0].placements = {{.instance = "again", .definition = "loop", .keys = {{}}}};
    const std::vector<uint8_t> bad = SpriteSetWriter::Encode(cyclic);
    const std::vector<uint8_t> good = SpriteSetWriter::Encode(NestedSet());
    test::TempBundle bundle("SpriteSetAssetBundle");
    bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
    bundle.Write("Atlases/atlases.map", "");
    // The encoded set is binary and can contain zero bytes, so the view carries an explicit size
    // instead of relying on a terminator.
    bundle.Write("Sprites/bad/spriteset.dat", std::string_view(reinterpret_cast<const char*>(bad.data()), bad.size()));
    bundle.Write("Sprites/bad/atlas.lst", "");
    bundle.Write("Sprites/good/spriteset.dat",
                 std::string_view(reinterpret_cast<const char*>(good.data()), good.size()));
    bundle.Write("Sprites/good/atlas.lst", "");
    // The files are written before the mount, and the asset types are registered before the
    // handler gets its first request.
    bundle.Mount();
    RegisterAssetTypes();
    test::LogCapture log;
    AssetHandler handler;

    std::shared_ptr<SpriteManager> failed = handler.GetSpriteSet("Sprites/bad");
    // A failed load still returns an object. Callers have to look at its state, not just test the
    // pointer, to learn that nothing was loaded.
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->GetState(), Asset::kFailed);
    EXPECT_FALSE(failed->HasSprite("loop"));
    EXPECT_FALSE(failed->CreateSprite("loop"));
    // "failed" is still held here, so its address cannot be reused; a different pointer therefore
    // proves that a new manager was made.
    EXPECT_NE(handler.GetSpriteSet("Sprites/bad"), failed) << "a failed load is not kept";

    std::shared_ptr<SpriteManager> loaded = handler.GetSpriteSet("Sprites/good");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsLoaded());
    EXPECT_TRUE(loaded->HasSprite("pair"));
    EXPECT_EQ(handler.GetSpriteSet("Sprites/good"), loaded);
}

TEST(SpriteSet, TruncatedInsidePlacementKeepsDefaultsAndReadsNoFurtherDefinition)
{
    SpriteSetDesc desc;
    SpriteDefinitionDesc leaf{.name = "leaf"};
    SpriteDefinitionDesc holder{.name = "holder"};
    holder.placements = {{.instance = "one", .definition = "leaf", .keys = {{}}, .x = 5.0f},
                         {.instance = "two", .definition = "leaf", .keys = {{}}, .x = 7.0f},
                         {.instance = "three", .definition = "leaf", .keys = {{}}}};
    desc.definitions = {leaf, holder, SpriteDefinitionDesc{.name = "after"}};
    std::vector<uint8_t> bytes = SpriteSetWriter::Encode(desc);
    const std::vector<uint8_t> full = bytes;
    // Cut inside the second placement, just after its instance name.
    const std::string marker = "two";
    // Searches the encoded bytes for the name itself, so the test does not depend on the field
    // offsets of the format. No other name in the set contains "two".
    auto at = std::search(full.begin(), full.end(), marker.begin(), marker.end());
    ASSERT_NE(at, full.end());
    // Keeps the name and three bytes after it: the second placement is begun but incomplete, and
    // the third is missing altogether, as is the definition "after".
    bytes.resize(static_cast<size_t>(at - full.begin()) + marker.size() + 3);

    test::LogCapture log;
    auto set = ParseSet(bytes);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->IsTruncated());
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.back().find("Menus/test/spriteset.dat"), std::string::npos);
    EXPECT_EQ(set->FindDefinition("after"), nullptr);
    const SpriteDefinition* holderDef = set->FindDefinition("holder");
    ASSERT_NE(holderDef, nullptr);
    // The count stays at the declared three although only the first placement was read in full.
    // Code that walks the placements by this count needs all three slots to exist with usable
    // values.
    ASSERT_EQ(holderDef->placementCount, 3u);
    const SpritePlacement* placements = set->GetPlacements(*holderDef);
    EXPECT_FLOAT_EQ(placements[0].position.x, 5.0f);
    // The third placement was never reached and shows the defaults: unit scale, full alpha, last
    // frame 0 and no definition. Zeroes for scale and alpha would make it collapse or vanish.
    EXPECT_EQ(placements[2].scale, (fpVector2{1.0f, 1.0f}));
    EXPECT_EQ(placements[2].color[3], 1.0f);
    EXPECT_EQ(placements[2].lastFrame, 0u);
    EXPECT_EQ(placements[2].definition, nullptr);

    // Instances of it still build: unread placements are empty leaves.
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(set);
    SpritePtr sprite = manager->CreateSprite("holder");
    ASSERT_TRUE(sprite);
    // Updating has to cope with the children whose definition is null, and they still count as
    // children.
    sprite->Update(0.1f);
    EXPECT_EQ(sprite->GetChildCount(), 3);
}

TEST(SpriteSet, DropsMalformedMarkerShapes)
{
    SpriteDefinitionDesc def{.name = "m"};
    // Two of the five are well formed. "odd" has a shape three bytes longer than its values need,
    // "short_line" has two values where the good "line" has four, and "empty" has none.
    def.markers = {
        {.name = "ok", .type = 2, .keys = {{}}, .points = {1, 2}},
        {.name = "odd", .type = 3, .keys = {{}}, .points = {1, 2}, .extraShapeBytes = 3},
        {.name = "short_line", .type = 0, .keys = {{}}, .points = {1, 2}},
        {.name = "empty", .type = 1, .keys = {{}}, .points = {}},
        {.name = "line", .type = 0, .keys = {{}}, .points = {0, 0, 3, 4}},
    };
    test::LogCapture log;
    auto set = ParseSet(SpriteSetWriter::Encode(SpriteSetDesc{.definitions = {def}}));
    ASSERT_TRUE(set);
    std::vector<std::string> kept;
    // Collects names in stored order, so the comparison also shows that dropping markers keeps the
    // order of the rest.
    for (const auto& marker : set->GetDefinitions()[0].markers) {
        kept.push_back(marker->name);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"ok", "line"}));
    // One log line is expected for each dropped marker: 5 written - 2 kept = 3.
    int dropped = 0;
    for (const std::string& line : log.m_lines) {
        dropped += line.find("malformed shape") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(dropped, 3);
}

} // namespace
} // namespace zov
