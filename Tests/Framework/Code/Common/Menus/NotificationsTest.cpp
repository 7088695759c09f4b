/*
 * Adds entries to the shared notification column, advances it in fixed steps and draws it into a
 * batch that records what reaches it, so that timing, layout and draw parameters can be checked as
 * numbers. An added entry stays pending until the next UpdateNotifications, so the tests add,
 * update and then draw one screen at a time. The column, the screen table and the settings store
 * are program-wide, and the fixture sets them up before each test and takes them down after it.
 * Expected positions start 9 units inside the safe area, with a gap of 3 units after each entry.
 */
#include "Notifications.h"

#include "Color4.h"
#include "FontLayout.h"
#include "FontLayoutNotification.h"
#include "NullTextureBatch.h"
#include "MenuTestFonts.h"
#include "Notification.h"
#include "PhysicalTexture.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TextureNotification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Counts the passes and keeps the region draws of texture notifications.
class NotificationRecordingBatch : public NullTextureBatch
{
public:
    // The arguments of one DrawRegion call that the spin test compares; texture, second colour, z
    // and flags are not kept.
    struct RegionDraw
    {
        fpVector2 position;
        fpRect source;
        uint32_t color = 0;
        fpVector2 pivot;
        float angle = 0.0f;
        fpVector2 scale;
    };

    NotificationRecordingBatch() : NullTextureBatch(2047) {}

    void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        regions.push_back({position, source, color, pivot, angle, scale});
        NullTextureBatch::DrawRegion(texture, position, source, color, secondColor, pivot, angle, z, scale, flags);
    }
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        // Text arrives here and not in DrawRegion, one call per stored colour, so the fade test
        // can read the alpha that was really drawn.
        glyphColors.push_back(color);
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
    }

    std::vector<RegionDraw> regions;
    std::vector<uint32_t> glyphColors;
};

// A fixed-size entry of the column that records where it was drawn.
class ColumnProbe : public Notification
{
public:
    ColumnProbe(float height, int screen) : m_height(height)
    {
        m_screenIndex = screen;
        // Far longer than the single 0.01 s update the tests run before drawing, so the entry is
        // still in the column by then.
        m_timer.Start(1.7f);
    }
    fpVector2 GetSize() const override { return fpVector2(50.0f, m_height); }
    // Appends instead of overwriting, so the size of the list tells whether the entry was drawn
    // exactly once.
    void Draw(const fpVector2& topLeft, RenderContext&) override { m_drawnAt.push_back(topLeft); }

    float m_height;
    std::vector<fpVector2> m_drawnAt;
};

// Two 1920 x 1080 screens, the notification fonts and a settings store
// declaring the safe-area scale.
class NotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenCount(2);
        for (unsigned i = 0; i < 2; ++i) {
            ScreenLayout& layout = GetMutableScreenLayout(i);
            layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
            // The virtual size equals the target size, so the positions expected in the tests are
            // plain pixels.
            layout.SetVirtualSize(fpVector2(1920, 1080), 1, 1.0f);
        }
        m_settings = &SettingsHandler::CreateInstance();
        // With the scale registered as 0 the column starts at (9, 9) on both screens unless a test
        // sets another value.
        m_settings->Register("Screen.SafeAreaScale", "", Variant(0.0f), 0, 0);
        InitNotifications(m_fonts.Components());
    }

    // The notifications go before the settings store that supplies their safe-area scale. The
    // screen count returns to 1 so that the second screen does not carry over into other tests.
    void TearDown() override
    {
        ShutdownNotifications();
        SettingsHandler::DestroyInstance();
        SetScreenCount(1);
    }

    // Starts with a fresh batch, so counts and recorded draws cover this call alone. The result
    // refers to the member m_batch, so the next DrawScreen replaces what an earlier result shows.
    NotificationRecordingBatch& DrawScreen(int screen)
    {
        m_batch = NotificationRecordingBatch();
        RenderContext context;
        context.screenIndex = screen;
        context.quads = &m_batch;
        DrawNotifications(context);
        return m_batch;
    }

    test::MenuTestFonts m_fonts;
    // Not owned: it points at the instance created in SetUp and is invalid once TearDown has
    // destroyed that.
    SettingsHandler* m_settings = nullptr;
    NotificationRecordingBatch m_batch;
};

// The checkpoints describe a rise over 0.1 s, a hold until 1.7 s and a fall over the last 0.8 s.
// At 2.1 s, 0.4 of those 0.8 s have gone, hence alpha 0.5.
TEST_F(NotificationsTest, TextFadesInHoldsAndFadesOutOverTwoAndAHalfSeconds)
{
    FontLayoutPtr layout = FontLayout::CreateLines(&m_fonts.Assets(), &m_fonts.Components().GetFont("ingame_small"),
                                                   "Saved", fpRect(0, 0, 600, 1000), Anchor::NorthWest, 1);
    auto text = std::make_shared<FontLayoutNotification>(layout);
    // Watches the entry without keeping it alive, so it expires when the last owner lets go.
    std::weak_ptr<Notification> alive = text;
    AddNotification(text);
    EXPECT_EQ(DrawScreen(0).GetPassCount(), 0u) << "pending until the next update";
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);

    // Steps of 0.01 s; the alpha after that many seconds.
    const struct
    {
        float seconds;
        float alpha;
    } checkpoints[] = {{0.05f, 0.5f}, {0.1f, 1.0f}, {1.7f, 1.0f}, {2.1f, 0.5f}};
    int step = 0;
    for (const auto& checkpoint : checkpoints) {
        // The 1e-4 margin absorbs rounding in the product, which could otherwise add a step. The
        // step count carries over between checkpoints: 5 updates reach 0.05 s, 5 more reach 0.1 s,
        // and 210 in total reach 2.1 s.
        while (static_cast<float>(step) * 0.01f < checkpoint.seconds - 1e-4f) {
            UpdateNotifications(0.01f);
            ++step;
        }
        EXPECT_NEAR(text->GetAlpha(), checkpoint.alpha, 0.02f) << "at " << checkpoint.seconds << " s";
    }
    NotificationRecordingBatch& batch = DrawScreen(0);
    EXPECT_EQ(batch.GetPassCount(), 1u);
    EXPECT_EQ(batch.GetFlushCount(), 1u);
    ASSERT_FALSE(batch.glyphColors.empty());
    // White with the alpha of this moment: the fade has to reach the glyphs and not just GetAlpha.
    EXPECT_EQ(batch.glyphColors.front(), Color4(1, 1, 1, text->GetAlpha()).ToPackedRGBA8());

    // While the test holds this pointer the entry cannot be released, and the expiry check below
    // would fail.
    text.reset();
    // Goes on from step 210 to 249, which is 2.49 s. The 0.02 s update after the loop ends at 2.51
    // s, clear of rounding around the limit.
    for (; step < 249; ++step) {
        UpdateNotifications(0.01f);
    }
    EXPECT_FALSE(alive.expired()) << "still shown just before 2.5 s";
    UpdateNotifications(0.02f);
    EXPECT_TRUE(alive.expired()) << "released once its 2.5 s ran out";
    EXPECT_EQ(DrawScreen(0).GetPassCount(), 0u);
}

TEST_F(NotificationsTest, ColumnStartsInsideTheSafeAreaAndStacksPerScreen)
{
    // Each side gives up half of the scale: at 0.1 that is 1920 * 0.05 = 96 across and 1080 * 0.05
    // = 54 down, and the margin of 9 makes (105, 63).
    const struct
    {
        float safeArea;
        fpVector2 origin;
    } cases[] = {{0.0f, fpVector2(9, 9)}, {0.1f, fpVector2(105, 63)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.safeArea);
        m_settings->SetValue("Screen.SafeAreaScale", c.safeArea);
        auto first = std::make_shared<ColumnProbe>(20.0f, 0);
        auto other = std::make_shared<ColumnProbe>(30.0f, 1);
        auto second = std::make_shared<ColumnProbe>(10.0f, 0);
        // The entry of screen 1 is queued between the two of screen 0. If the column ignored the
        // screen index, the second probe would sit 30 + 3 units too low.
        AddNotification(first);
        AddNotification(other);
        AddNotification(second);
        UpdateNotifications(0.01f);
        DrawScreen(0);
        DrawScreen(1);
        // These stop the test on failure, because the checks below read element 0 of each list.
        ASSERT_EQ(first->m_drawnAt.size(), 1u);
        ASSERT_EQ(second->m_drawnAt.size(), 1u);
        ASSERT_EQ(other->m_drawnAt.size(), 1u);
        EXPECT_FLOAT_EQ(first->m_drawnAt[0].x, c.origin.x);
        EXPECT_FLOAT_EQ(first->m_drawnAt[0].y, c.origin.y);
        EXPECT_FLOAT_EQ(second->m_drawnAt[0].x, c.origin.x);
        EXPECT_FLOAT_EQ(second->m_drawnAt[0].y, c.origin.y + 20 + 3) << "3 units below the first";
        EXPECT_FLOAT_EQ(other->m_drawnAt[0].y, c.origin.y) << "other screens' entries take no room";
        // The probes of this pass have aged by just 0.01 s and would still head the column, so it
        // is emptied before the next case measures its origin.
        ShutdownNotifications();
        InitNotifications(m_fonts.Components());
    }
}

TEST_F(NotificationsTest, TextureSpinsAboutItsCentreAtItsScale)
{
    auto physical = std::make_shared<PhysicalTexture>("Icons/test", fpVector2(128, 128), iVector2(128, 128),
                                                      fpVector2(1.0f / 128, 1.0f / 128), 4, TextureSampling());
    // The region is the right-hand 64 x 64 of a 128 x 128 page, so the source must start at x = 64
    // while the pivot counts from the region's own corner.
    const Texture region(physical, fpRect(64, 0, 64, 64), const_string_range("Icons/test/save", 15));
    auto image = std::make_shared<TextureNotification>(region, 3.0f, 0.7f);
    EXPECT_NEAR(image->GetSize().y, 44.8f, 1e-4f);
    AddNotification(image);
    // At a rate of 3.0 per second, one update of 0.1 s turns the image by 0.3. The colour is
    // expected to be fully opaque by then.
    UpdateNotifications(0.1f);

    NotificationRecordingBatch& batch = DrawScreen(0);
    ASSERT_EQ(batch.regions.size(), 1u);
    const auto& draw = batch.regions[0];
    // The position is that of the centre, not the top-left corner: half of 64 * 0.7 = 44.8 is
    // 22.4, added to the margin of 9. The pivot stays in unscaled texture units, half of 64.
    EXPECT_NEAR(draw.position.x, 9 + 22.4f, 1e-4f);
    EXPECT_NEAR(draw.position.y, 9 + 22.4f, 1e-4f);
    EXPECT_FLOAT_EQ(draw.pivot.x, 32.0f);
    EXPECT_FLOAT_EQ(draw.pivot.y, 32.0f);
    EXPECT_FLOAT_EQ(draw.source.x, 64.0f);
    EXPECT_NEAR(draw.angle, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(draw.scale.x, 0.7f);
    EXPECT_FLOAT_EQ(draw.scale.y, 0.7f);
    EXPECT_EQ(draw.color, 0xFFFFFFFFu);
}

// A name without a texture still queues an entry, so the probe lands at 12. A dropped request
// would leave it at 9.
TEST_F(NotificationsTest, UnknownTextureQueuesAnEmptyImage)
{
    ShowTextureNotification("Icons/Symbols/no_such_icon", 0, 3.0f, 0.7f);
    auto below = std::make_shared<ColumnProbe>(10.0f, 0);
    AddNotification(below);
    UpdateNotifications(0.01f);
    DrawScreen(0);
    ASSERT_EQ(below->m_drawnAt.size(), 1u);
    EXPECT_FLOAT_EQ(below->m_drawnAt[0].y, 9 + 0 + 3) << "the empty image takes no height, only the gap";
}

TEST_F(NotificationsTest, NotificationsAddedFromSeveralThreadsAtOnceAllAppear)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::shared_ptr<ColumnProbe>> probes(kThreads * kEach);
    // All probes exist before the threads start, so the workers just read the vector. Thread t
    // takes slots t * 25 to t * 25 + 24, for example 50 to 74 for thread 2, so no probe is added
    // twice.
    for (int i = 0; i < kThreads * kEach; ++i) {
        probes[static_cast<size_t>(i)] = std::make_shared<ColumnProbe>(1.0f, 0);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &probes] {
            for (int i = 0; i < kEach; ++i) {
                AddNotification(probes[static_cast<size_t>(t * kEach + i)]);
                ShowTextNotification("Game saved", 1);
            }
        });
    }
    // The last entry may be queued only after all workers are done; otherwise some texts could
    // come after it, and its position would not account for them.
    for (std::thread& thread : threads) {
        thread.join();
    }
    auto last = std::make_shared<ColumnProbe>(1.0f, 1);
    AddNotification(last);
    UpdateNotifications(0.01f);
    DrawScreen(0);
    DrawScreen(1);

    // A lost probe would have no recorded position and a doubled one would have two, so a size of
    // 1 rules out both.
    for (const auto& probe : probes) {
        EXPECT_EQ(probe->m_drawnAt.size(), 1u);
    }
    // Every text of screen 1 took its height and gap before the last entry.
    FontLayoutPtr same = FontLayout::CreateLines(&m_fonts.Assets(), &m_fonts.Components().GetFont("ingame_small"),
                                                 "Game saved", fpRect(0, 0, 600, 1000), Anchor::NorthWest, 1);
    // With a height of 0 the sum below would prove nothing but the gaps.
    ASSERT_GT(same->GetBounds().h, 0.0f);
    ASSERT_EQ(last->m_drawnAt.size(), 1u);
    // 100 texts each push the entry down by their height plus 3. The tolerance is wider than
    // elsewhere because float rounding adds up over 100 additions.
    EXPECT_NEAR(last->m_drawnAt[0].y, 9 + kThreads * kEach * (same->GetBounds().h + 3), 1e-2f);
}

} // namespace
} // namespace zov
