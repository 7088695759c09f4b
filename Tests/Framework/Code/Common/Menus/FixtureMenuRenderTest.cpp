#include "DynamicTexture.h"
#include "FrameTime.h"
#include "Menu.h"
#include "MenuItemFactory.h"
#include "MenuTestFixture.h"
#include "PointerState.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScrollArea.h"
#include "TempBundle.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "VertexBufferPool.h"

#include "QuadTargetTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zov {
namespace {

constexpr int kFixtureWidth = 640;
constexpr int kFixtureHeight = 480;
// Colours of the fixture art (Tools/spritesets/fixture_menus.json).
constexpr uint8_t kBackdrop[4] = {20, 20, 40, 255};
constexpr uint8_t kRow[4] = {50, 70, 50, 255};
// The list: 300 x 160 at (40, 160); rows 30 high every 32.
constexpr int kListX = 40;
constexpr int kListY = 160;
constexpr int kListW = 300;
constexpr int kListH = 160;

// The fixture menu with the engine's widget kinds, drawn at one virtual unit
// per pixel into a 640 x 480 target.
class FixtureMenuRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        ASSERT_TRUE(test::InstallPointerConstants());
        // The batches build their shaders from the game's files, then the fixture becomes the data.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("fixture-render-shaders"));
        OpenQuadTarget(kFixtureWidth, kFixtureHeight);
        m_primitives = std::make_unique<PrimitiveBatch>();
        m_environment = std::make_unique<test::MenuTestEnvironment>("FixtureMenuRenderTest");
        MenuItemFactory::Clear();
        MenuItemFactory::RegisterDefaults();

        m_primitives->SetScreenCamera(GetScreenLayout(0));
    }

    void TearDown() override
    {
        m_menu.reset();
        MenuItemFactory::Clear();
        m_environment.reset();
        m_primitives.reset();
        QuadTargetTest::TearDown();
    }

    void Settle()
    {
        const FrameTime step{1.0f / 60.0f, 0.0, false};
        for (int i = 0; i < 120; ++i) {
            m_menu->Update(step);
        }
    }

    test::GLTestImage Draw()
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        context.primitives = m_primitives.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_menu->Render(context);
        m_batch->Flush();
        return test::ReadFramebuffer(0, 0, kFixtureWidth, kFixtureHeight);
    }

    // The band of the image from 16 above the list to 16 below it, full list width.
    static test::GLTestImage ListBand(const test::GLTestImage& image)
    {
        test::GLTestImage band(kListW, kListH + 32);
        for (int y = 0; y < band.height; ++y) {
            for (int x = 0; x < band.width; ++x) {
                const uint8_t* from = image.At(kListX + x, kListY - 16 + y);
                std::copy(from, from + 4, band.At(x, y));
            }
        }
        return band;
    }

    // The same band as the list should show it scrolled by scroll: rows inside
    // the list's rectangle only, the backdrop everywhere else.
    static test::GLTestImage ExpectedBand(int scroll)
    {
        test::GLTestImage band(kListW, kListH + 32);
        for (int y = 0; y < band.height; ++y) {
            const int inList = y - 16 + scroll; // the row coordinate of the unscrolled list
            const bool inside = y >= 16 && y < 16 + kListH;
            const bool onRow = inside && inList % 32 < 30;
            for (int x = 0; x < band.width; ++x) {
                std::copy(onRow ? kRow : kBackdrop, (onRow ? kRow : kBackdrop) + 4, band.At(x, y));
            }
        }
        return band;
    }

    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<test::MenuTestEnvironment> m_environment;
    std::unique_ptr<Menu> m_menu;
};

TEST_F(FixtureMenuRenderTest, TheScrolledListIsCutAtTheEdgesOfItsArea)
{
    m_menu = std::make_unique<Menu>(m_environment->Components(), test::MenuTestEnvironment::kSetPath, "fixture_menu");
    auto* list = m_menu->FindChild<ScrollArea>("scrollarea_list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetAbsoluteRect(), fpRect(kListX, kListY, kListW, kListH));
    Settle();
    EXPECT_TRUE(test::ImagesMatch("fixture_list_top", ListBand(Draw()), ExpectedBand(0), 2));

    // The wheel moves the list by 16: rows 0 and 5 straddle the top and bottom edges.
    UserInput input;
    input.SetAxis(kInputAxisMouseX, 100.0f);
    input.SetAxis(kInputAxisMouseY, 200.0f);
    input.SetAxis(kInputAxisMouseWheel, -0.16f);
    input.GetPointerState().Update(input);
    list->HandleInput(input);
    Settle();
    ASSERT_NEAR(list->GetScrollPosition().y, 16.0f, 1e-3f);
    EXPECT_TRUE(test::ImagesMatch("fixture_list_scrolled", ListBand(Draw()), ExpectedBand(16), 2));
    EXPECT_FALSE(list->GetChildren()[0]->IsClipped());
    EXPECT_FALSE(list->GetChildren()[5]->IsClipped());
    EXPECT_TRUE(list->GetChildren()[6]->IsClipped());
}

} // namespace
} // namespace zov
