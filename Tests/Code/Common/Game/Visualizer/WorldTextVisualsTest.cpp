/*
 * Drives WorldTextVisuals through the steps of a frame: Add records a text, Update lays it out and
 * samples its position and scale, LateUpdate turns the samples into a transform, and Render sends
 * quads to a batch. The tests edit the WorldText objects between these steps and check at which
 * one the change shows. Records point at the caller's texts instead of copying them, which is why
 * an edit is picked up by the next Update. Render output goes to a null batch, or to a subclass
 * that also notes icon placement, so it can be counted and compared without a screen.
 */
#include "WorldTextVisuals.h"

#include "FrameTime.h"
#include "LooseTable.h"
#include "MenuTestFonts.h"
#include "NullTextureBatch.h"
#include "PngTestFile.h"
#include "RenderContext.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// One definition per path: a font that resolves, a font name that does not, and an icon centred on
// the text instead of beside it.
constexpr const char* kWorldTextDefinitions = R"(<Root>
  <WorldText><Name>plain</Name><Font>ingame_small</Font></WorldText>
  <WorldText><Name>unknown_font</Name><Font>no_such_font</Font></WorldText>
  <WorldText><Name>centred_icon</Name><Font>ingame_small</Font><Icon Center="true"/></WorldText>
</Root>)";

// The icons a render draws: where, about which pivot, how large.
class WorldTextIconBatch : public NullTextureBatch
{
public:
    WorldTextIconBatch() : NullTextureBatch(4096) {}

    struct Icon
    {
        fpVector2 position;
        fpVector2 pivot;
        fpVector2 scale;
    };

    // Only this call is recorded. The icon test expects two entries for two texts of three letters
    // each, so it depends on letters being drawn by another call.
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
        icons.push_back({position, pivot, scale});
    }

    std::vector<Icon> icons;
};

class WorldTextVisualsTest : public ::testing::Test
{
protected:
    WorldTextVisualsTest() { m_definitions.Load(kWorldTextDefinitions); }

    // The text is not added to m_visuals; the caller owns it and adds it when the test needs it.
    std::unique_ptr<WorldText> MakeText(uint32_t id, const char* text, const char* definition = "plain")
    {
        auto made = std::make_unique<WorldText>(m_definitions.Table().FindShared(definition));
        made->m_id = id;
        made->m_text = text;
        return made;
    }

    // Quads one render sends out.
    size_t RenderedQuads()
    {
        // A new batch for each call keeps quads of earlier renders out of the count.
        NullTextureBatch batch(4096);
        RenderContext context;
        context.quads = &batch;
        m_visuals.Render(context, Matrix4::Identity());
        return batch.GetFlushedQuadCount();
    }

    test::MenuTestFonts m_fonts;
    test::LooseTable<WorldTextDefinition> m_definitions{"WorldText", "Name"};
    WorldTextVisuals m_visuals{m_fonts.Components()};
    FrameTime m_frame{.m_step = 1.0f / 60.0f};
};

TEST_F(WorldTextVisualsTest, AnUnchangedTextKeepsItsLayoutAndAChangedOneIsRebuiltAtTheNextUpdate)
{
    const auto text = MakeText(7, "12");
    m_visuals.Add(*text);
    ASSERT_EQ(m_visuals.GetVisual(0).layout, nullptr) << "laid out at the first update, not when added";

    m_visuals.Update(m_frame, 0);
    // The address is kept to show that the second update reuses the same layout object; equal
    // content alone would not prove that.
    const FontLayout* first = m_visuals.GetVisual(0).layout.get();
    ASSERT_NE(first, nullptr);
    m_visuals.Update(m_frame, 0);
    EXPECT_EQ(m_visuals.GetVisual(0).layout.get(), first);

    text->m_text = "345";
    EXPECT_EQ(m_visuals.GetVisual(0).layout->GetText(), "12") << "nothing changes before the update";
    m_visuals.Update(m_frame, 0);
    ASSERT_NE(m_visuals.GetVisual(0).layout, nullptr);
    // The content is compared here, not the address: the old layout may be freed, and a new one
    // could be given the same address.
    EXPECT_EQ(m_visuals.GetVisual(0).layout->GetText(), "345");
    EXPECT_GT(RenderedQuads(), 0u);
}

TEST_F(WorldTextVisualsTest, NothingIsDrawnOrFollowedDuringTheSpawnDelay)
{
    const auto text = MakeText(3, "hit");
    text->m_startDelay = 0.25f;
    text->m_physics.SetPosition(fpVector2(40.0f, -20.0f));
    m_visuals.Add(*text);
    m_visuals.Update(m_frame, 0);
    RenderContext context;
    m_visuals.LateUpdate(context);

    EXPECT_EQ(m_visuals.GetVisual(0).layout, nullptr);
    // Still the origin although the text is at (40, -20): a delayed text is not sampled at all.
    EXPECT_EQ(m_visuals.GetVisual(0).position, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(RenderedQuads(), 0u);

    // Set to zero directly instead of stepping through the 15 frames that 0.25 s takes at 1/60 s.
    text->m_startDelay = 0.0f;
    m_visuals.Update(m_frame, 0);
    m_visuals.LateUpdate(context);
    // One quad for each letter of "hit".
    EXPECT_EQ(RenderedQuads(), 3u);
    EXPECT_EQ(m_visuals.GetVisual(0).transform.At(3, 0), 40.0f) << "starts where the text is, not from the origin";
    EXPECT_EQ(m_visuals.GetVisual(0).transform.At(3, 1), -20.0f);
}

TEST_F(WorldTextVisualsTest, ATextWithoutAFontOrWithoutLettersDrawsNothing)
{
    const auto unknownFont = MakeText(1, "lost", "unknown_font");
    const auto empty = MakeText(2, "");
    m_visuals.Add(*unknownFont);
    m_visuals.Add(*empty);
    m_visuals.Update(m_frame, 0);

    EXPECT_EQ(m_visuals.GetVisual(0).layout, nullptr);
    EXPECT_EQ(m_visuals.GetVisual(1).layout, nullptr);
    // Render still visits both records, so it has to cope with a null layout.
    EXPECT_EQ(RenderedQuads(), 0u);
}

TEST_F(WorldTextVisualsTest, FramesPlaceATextBetweenItsLastTwoTicks)
{
    const auto text = MakeText(4, "5");
    text->m_physics.SetPosition(fpVector2(0.0f, 0.0f));
    text->m_scale = 1.0f;
    m_visuals.Add(*text);
    // Ticks 1 and 2 are consecutive, which is what makes LateUpdate blend between the two samples.
    m_visuals.Update(m_frame, 1);
    text->m_physics.SetPosition(fpVector2(100.0f, -60.0f));
    text->m_scale = 2.0f;
    m_visuals.Update(m_frame, 2);

    RenderContext context;
    context.interpolation = 0.25f;
    m_visuals.LateUpdate(context);
    // A reference into the record, so the checks after the next LateUpdate read the new values. No
    // text is added or removed in between, which could move the record.
    const Matrix4& placed = m_visuals.GetVisual(0).transform;
    // A quarter of the way from the first sample to the second: x is 0.25 * 100 = 25, y is 0.25 *
    // -60 = -15 and the scale is 1 + 0.25 * (2 - 1) = 1.25.
    EXPECT_FLOAT_EQ(placed.At(3, 0), 25.0f);
    EXPECT_FLOAT_EQ(placed.At(3, 1), -15.0f);
    EXPECT_FLOAT_EQ(placed.At(0, 0), 1.25f);
    EXPECT_FLOAT_EQ(placed.At(1, 1), 1.25f);

    // A tick that does not follow the last one (the world's driver passes 0 each step)
    // puts the text where it is now, whatever the frame's interpolation.
    text->m_physics.SetPosition(fpVector2(300.0f, 0.0f));
    m_visuals.Update(m_frame, 0);
    m_visuals.LateUpdate(context);
    // Blending from the previous sample would give 100 + 0.25 * 200 = 150.
    EXPECT_FLOAT_EQ(placed.At(3, 0), 300.0f);
    EXPECT_FLOAT_EQ(placed.At(0, 0), 2.0f);
}

// A 16 x 8 icon beside the text, or centred on it when the definition says so. Beside
// the text it ends at the scaled line's left end, its vertical pivot half its width.
TEST_F(WorldTextVisualsTest, AnIconSitsAtTheLeftEndOfTheScaledLineOrOnItsCentre)
{
    // A bundle with the icon, the fonts' file and the same texture rules.
    test::TempBundle bundle("WorldTextVisualsTest-icon");
    bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
    bundle.Write("Atlases/atlases.map", "\n");
    bundle.Write("Fonts/menu_test.fnt", test::TestFont::FileBytes(test::TestFont::Data()));
    bundle.Write("Icons/test_icon.png", test::PngTestFile::Grey(16, 8, 0xC0));
    bundle.Mount();

    const auto beside = MakeText(1, "123");
    const auto centred = MakeText(2, "123", "centred_icon");
    // Both texts share string, scale and position and differ only in their definition, so the
    // bounds of the first also serve to check the second.
    for (WorldText* text : {beside.get(), centred.get()}) {
        text->m_icon = "Icons/test_icon";
        text->m_scale = 2.0f;
        text->m_physics.SetPosition(fpVector2(300.0f, 200.0f));
        m_visuals.Add(*text);
    }
    m_visuals.Update(m_frame, 0);
    m_visuals.LateUpdate(RenderContext{});

    WorldTextIconBatch batch;
    RenderContext context;
    context.quads = &batch;
    m_visuals.Render(context, Matrix4::Identity());

    ASSERT_EQ(batch.icons.size(), 2u);
    ASSERT_NE(m_visuals.GetVisual(0).layout, nullptr);
    const fpRect bounds = m_visuals.GetVisual(0).layout->GetBounds();
    const float middleX = 300.0f + bounds.x + bounds.w / 2.0f;
    const float middleY = 200.0f + bounds.y + bounds.h / 2.0f;

    // At scale 2 the line is 2 * bounds.w wide, so its left end lies one unscaled width from the
    // middle: a 30 wide layout is drawn 60 wide and reaches 30 to the left.
    EXPECT_FLOAT_EQ(batch.icons[0].position.x, middleX - bounds.w);
    EXPECT_FLOAT_EQ(batch.icons[0].position.y, middleY);
    // An x pivot of 16, the full texture width, puts the icon's right edge on the position, so at
    // scale 2 it extends 32 units to the left.
    EXPECT_EQ(batch.icons[0].pivot, fpVector2(16.0f, 8.0f));
    EXPECT_EQ(batch.icons[0].scale, fpVector2(2.0f, 2.0f));

    EXPECT_FLOAT_EQ(batch.icons[1].position.x, middleX);
    EXPECT_FLOAT_EQ(batch.icons[1].position.y, middleY);
    // Half of 16 x 8, so the icon's own centre lies on the middle of the text.
    EXPECT_EQ(batch.icons[1].pivot, fpVector2(8.0f, 4.0f));
}

TEST_F(WorldTextVisualsTest, RemovalDropsEveryRecordOfTheEntityAndKeepsTheOrderOfTheRest)
{
    const auto first = MakeText(1, "a");
    const auto twice = MakeText(2, "b");
    const auto last = MakeText(3, "c");
    m_visuals.Add(*first);
    m_visuals.Add(*twice);
    m_visuals.Add(*last);
    // The list is now a, b, c, b. A removal that stopped at the first match would leave a, c, b.
    m_visuals.Add(*twice);

    m_visuals.Remove(*twice);

    ASSERT_EQ(m_visuals.GetCount(), 2u);
    EXPECT_EQ(m_visuals.GetVisual(0).text, first.get());
    EXPECT_EQ(m_visuals.GetVisual(1).text, last.get());
}

} // namespace
} // namespace zov
