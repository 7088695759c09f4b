/*
 * Draws pointers through a batch that records each scaled quad, and checks which texture appears,
 * where, how large and at what angle. The fixture writes small images to a temporary bundle, sets
 * a null texture device and gives each pointer a fixed view. A test loads the art, makes a pointer
 * from an XML fragment, sets its target, advances it with Step and reads the quad from RenderOne.
 * The art has to be loaded before a pointer's first draw, since its textures are looked up once.
 * Expected places are worked out in world units and turned into screen units by Screen.
 */
#include "Pointer.h"

#include "FrameTime.h"
#include "LooseTable.h"
#include "Matrix4.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "PngTestFile.h"
#include "PointerDefinition.h"
#include "RenderContext.h"
#include "TempBundle.h"
#include "Texture.h"
#include "ITextureDevice.h"
#include "TextureHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

// The quads a pointer draws, with what places them on screen.
class PointerRecordingBatch : public NullTextureBatch
{
public:
    // The name is copied, so a quad does not depend on the texture it was drawn from. The defaults
    // also serve as the blank quad RenderOne returns when nothing was drawn.
    struct Quad
    {
        std::string texture;
        fpVector2 position;
        fpVector2 pivot;
        float angle = 0.0f;
        fpVector2 scale;
        uint32_t color = 0;
    };

    PointerRecordingBatch() : NullTextureBatch(64) {}

    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        // The base still gets the call, so recording adds to its behaviour rather than replacing
        // it.
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
        quads.push_back({std::string(std::string_view(texture.name)), position, pivot, angle, scale, color});
    }

    std::vector<Quad> quads;
};

// A 1000 x 500 view at the origin; the screen shows it at half size, moved by (10, 20).
class PointerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        // The sizes matter: quads are expected to pivot on the image centre, (16, 8) for the arrow
        // and (12, 12) for the crosshair.
        m_bundle.Write("Pointers/arrow.png", test::PngTestFile::Grey(32, 16, 0x80));
        m_bundle.Write("Pointers/cross.png", test::PngTestFile::Grey(24, 24, 0x80));
        m_bundle.Mount();
        // The device is set before the handler is made, and TearDown undoes this in reverse, so
        // the handler never outlives the device it was created under.
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        m_textures = std::make_unique<TextureHandler>();
        m_context.quads = &m_batch;
    }

    void TearDown() override
    {
        m_textures.reset();
        SetTextureDevice(nullptr);
    }

    std::unique_ptr<Pointer> MakePointer(const std::string& body)
    {
        // A table for each call, as the definitions all carry the name "p". The tables are kept
        // until the fixture ends, so a test can make several pointers.
        auto& table = m_tables.emplace_back(std::make_unique<test::LooseTable<PointerDefinition>>("Pointer", "Name"));
        table->Load(("<Root><Pointer><Name>p</Name>" + body + "</Pointer></Root>").c_str());
        auto pointer = std::make_unique<Pointer>(table->Table().FindShared("p"));
        pointer->m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1000.0f, 500.0f);
        Matrix4 view = Matrix4::Scaling(0.5f, 0.5f, 1.0f);
        // Row 3 holds the translation. Screen repeats this transform by hand, so the two must be
        // changed together.
        view.At(3, 0) = 10.0f;
        view.At(3, 1) = 20.0f;
        pointer->m_view.m_viewMatrix = view;
        return pointer;
    }

    // Both textures loaded, so the pointer finds them.
    void LoadArt()
    {
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_NE(m_textures->GetTexture(std::string("Pointers/arrow")).texture, nullptr);
        ASSERT_NE(m_textures->GetTexture(std::string("Pointers/cross")).texture, nullptr);
    }

    // The reference points into m_batch.quads, which the next call clears and refills, so finish
    // with one quad before asking for another. If nothing was drawn, the check fails and a blank
    // quad is returned, which spares the caller a read from an empty vector.
    const PointerRecordingBatch::Quad& RenderOne(Pointer& pointer)
    {
        m_batch.quads.clear();
        pointer.Render(m_context, *m_textures);
        EXPECT_EQ(m_batch.quads.size(), 1u);
        static const PointerRecordingBatch::Quad none;
        return m_batch.quads.empty() ? none : m_batch.quads.front();
    }

    // The running time stays 0 however many steps are made, so the pulse, driven by dt, moves
    // while the bob, driven by the clock, stands still.
    static void Step(Pointer& pointer, float dt, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            pointer.Update(FrameTime{dt, 0.0, false});
        }
    }

    test::TempBundle m_bundle{"PointerTest"};
    std::unique_ptr<TextureHandler> m_textures;
    std::vector<std::unique_ptr<test::LooseTable<PointerDefinition>>> m_tables;
    PointerRecordingBatch m_batch;
    RenderContext m_context;
};

constexpr const char* kArt = "<Arrow BounceAmount=\"40\">Pointers/arrow</Arrow><Crosshair>Pointers/cross</Crosshair>";

fpVector2 Screen(float x, float y)
{
    return fpVector2(x * 0.5f + 10.0f, y * 0.5f + 20.0f);
}

TEST_F(PointerTest, ZoomingInSlidesOutFromTheViewCentreForHalfASecond)
{
    // Start 3 at DownSpeed 4 reaches full size after 0.5 s; the drawn point runs from the
    // centre (500, 250) to the target along smoothstep(1 / scale).
    LoadArt();
    auto pointer = MakePointer(std::string(kArt) + "<Scale Start=\"3\" DownSpeed=\"4\" Min=\"0.5\"/>");
    pointer->m_position = fpVector2(700.0f, 150.0f);
    // The scale falls by 4 x 0.25 = 1 in each group of four steps. At scale 3 the way travelled is
    // 3/9 - 2/27 = 7/27, at scale 2 it is 3/4 - 2/8 = 0.5. The rows build on each other, as the
    // pointer is not reset between them.
    const struct
    {
        int steps; // of 1/16 s before drawing
        float scale;
        float travelled; // fraction of the way from the centre to the target
    } cases[] = {
        {0, 3.0f, 7.0f / 27.0f}, // smoothstep(1/3)
        {4, 2.0f, 0.5f},
        {4, 1.0f, 1.0f},
    };
    Step(*pointer, 0.0f, 1); // the first update sets the drawn scale
    for (const auto& c : cases) {
        Step(*pointer, 1.0f / 16.0f, c.steps);
        const auto& quad = RenderOne(*pointer);
        EXPECT_EQ(quad.texture, "Pointers/cross");
        EXPECT_FLOAT_EQ(quad.scale.x, c.scale);
        // From the centre (500, 250) to the target (700, 150) is (200, -100). Halfway is (600,
        // 200), which the view puts at (310, 120).
        const fpVector2 expected = Screen(500.0f + 200.0f * c.travelled, 250.0f - 100.0f * c.travelled);
        EXPECT_NEAR(quad.position.x, expected.x, 1e-3f) << c.steps;
        EXPECT_NEAR(quad.position.y, expected.y, 1e-3f) << c.steps;
        EXPECT_EQ(quad.pivot, fpVector2(12.0f, 12.0f));
        EXPECT_EQ(quad.color, 0xFFFFFFFFu);
    }
    // Then it pulses from full size down to Min and back.
    Step(*pointer, 0.01f, 1);
    EXPECT_LT(RenderOne(*pointer).scale.x, 1.0f);
}

TEST_F(PointerTest, AMinimumOfHalfSizeAtBounceSpeedOnePulsesOnceASecond)
{
    LoadArt();
    auto pointer = MakePointer(std::string(kArt) + "<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"1\"/>");
    pointer->m_position = fpVector2(500.0f, 250.0f);
    // Ten steps make 0.5 s, the time from full size to Min or back. Smoothstep maps 0.5 to 0.5 and
    // 1 to 1, so at these turning points the drawn scale equals the linear pulse.
    const struct
    {
        int steps; // of 1/20 s
        float scale;
    } cases[] = {{10, 0.5f}, {10, 1.0f}, {10, 0.5f}, {10, 1.0f}};
    for (const auto& c : cases) {
        Step(*pointer, 0.05f, c.steps);
        EXPECT_NEAR(RenderOne(*pointer).scale.x, c.scale, 1e-4f);
    }
}

TEST_F(PointerTest, TheViewportInflationDecidesBetweenCrosshairAndArrow)
{
    LoadArt();
    // An inflation of 30 moves the right edge from 1000 to 1030, between the targets 1020 and
    // 1040; -20 moves it to 980, between 970 and 990.
    const struct
    {
        const char* inflation;
        fpVector2 target;
        const char* texture;
    } cases[] = {
        {"30", {1020.0f, 250.0f}, "Pointers/cross"}, // just outside, within the inflation
        {"30", {1040.0f, 250.0f}, "Pointers/arrow"},
        {"-20", {990.0f, 250.0f}, "Pointers/arrow"}, // inside, but the view shrinks
        {"-20", {970.0f, 250.0f}, "Pointers/cross"},
    };
    for (const auto& c : cases) {
        auto pointer = MakePointer(std::string(kArt) + "<Scale Start=\"1\" Min=\"0.5\"/><ViewportInflation>" +
                                   c.inflation + "</ViewportInflation>");
        pointer->m_position = c.target;
        EXPECT_EQ(RenderOne(*pointer).texture, c.texture) << c.inflation << " " << c.target.x;
    }
}

TEST_F(PointerTest, TheArrowSitsOnTheEdgePulledBackAndTurnedTowardTheTarget)
{
    // Inflation 0: the right edge at x 1000. At full size the arrow is pulled back by the
    // whole BounceAmount; at Min not at all.
    LoadArt();
    auto pointer = MakePointer(std::string(kArt) + "<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"1\"/>"
                                                   "<ViewportInflation>0</ViewportInflation>");
    // Level with the view centre and to its right, so the arrow's angle is 0.
    pointer->m_position = fpVector2(1500.0f, 250.0f);
    const auto& full = RenderOne(*pointer);
    EXPECT_EQ(full.texture, "Pointers/arrow");
    // The pull-back is in world units, before the view transform: 1000 - 40 = 960, which lands at
    // screen x 490. At Min the arrow sits at 1000, screen x 510.
    EXPECT_NEAR(full.position.x, Screen(960.0f, 0.0f).x, 1e-3f);
    EXPECT_NEAR(full.position.y, Screen(0.0f, 250.0f).y, 1e-3f);
    EXPECT_NEAR(full.angle, 0.0f, 1e-6f);
    EXPECT_EQ(full.pivot, fpVector2(16.0f, 8.0f));

    Step(*pointer, 0.05f, 10); // down to Min
    const auto& small = RenderOne(*pointer);
    EXPECT_NEAR(small.position.x, Screen(1000.0f, 0.0f).x, 1e-3f);
    EXPECT_NEAR(small.scale.x, 0.5f, 1e-4f);

    // No update is needed for the new target to count. The pulse is still at Min, so the arrow
    // lies on the top edge itself, and with y pointing down, straight up is minus a quarter turn.
    pointer->m_position = fpVector2(500.0f, -1000.0f); // straight up
    const auto& up = RenderOne(*pointer);
    EXPECT_NEAR(up.angle, -std::numbers::pi_v<float> / 2.0f, 1e-6f);
    EXPECT_NEAR(up.position.y, Screen(0.0f, 0.0f).y, 1e-3f);
}

TEST_F(PointerTest, TheCrosshairFloatsByItsHeightBounceAndOffset)
{
    // At full size (pulse at its top) the crosshair lifts by Scale Height; the bounce adds
    // its offset and grows the drawn scale by Bounce Scale at its peak.
    LoadArt();
    auto pointer = MakePointer("<Crosshair Offset=\"3;-4\">Pointers/cross</Crosshair>"
                               "<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"0\" Height=\"30\"/>");
    pointer->m_position = fpVector2(400.0f, 300.0f);
    Step(*pointer, 0.0f, 1);
    const auto& still = RenderOne(*pointer);
    // Height is in world units and the offset in screen units: 300 - 30 = 270 maps to (210, 155),
    // and (3, -4) is added after that, giving (213, 151).
    EXPECT_EQ(still.position, Screen(400.0f, 270.0f) + fpVector2(3.0f, -4.0f));
    EXPECT_EQ(still.scale, fpVector2(1.0f, 1.0f));

    auto bouncing = MakePointer("<Crosshair>Pointers/cross</Crosshair>"
                                "<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"0\"/>"
                                "<Bounce Height=\"10\" Scale=\"0.2\" Speed=\"1\"/>");
    bouncing->m_position = fpVector2(400.0f, 300.0f);
    // The peak comes from the running time, which Step leaves at 0, where |cos(0)| = 1; the 0.5 s
    // step has no part in it. The crosshair rises by the full 10 to y 290 and grows to 1 + 0.2.
    Step(*bouncing, 0.5f, 1); // the bounce's peak
    const auto& peak = RenderOne(*bouncing);
    EXPECT_NEAR(peak.position.y, Screen(0.0f, 290.0f).y, 1e-3f);
    EXPECT_NEAR(peak.scale.x, 1.2f, 1e-4f);
}

TEST_F(PointerTest, ArtThatIsNotLoadedAtTheFirstDrawIsNeverDrawn)
{
    // Only textures already loaded are looked up, once.
    auto pointer = MakePointer(std::string(kArt) + "<Scale Start=\"1\" Min=\"0.5\"/>");
    // Far outside the view, so this first draw wants the arrow.
    pointer->m_position = fpVector2(5000.0f, 250.0f);
    // Render is called directly, as RenderOne would fail when no quad is drawn.
    pointer->Render(m_context, *m_textures);
    EXPECT_TRUE(m_batch.quads.empty());

    LoadArt();
    pointer->Render(m_context, *m_textures);
    // Back inside the view the crosshair is wanted for the first time, yet it stays missing too:
    // the first draw settled the lookup for both textures, not just the arrow's.
    pointer->m_position = fpVector2(500.0f, 250.0f);
    pointer->Render(m_context, *m_textures);
    EXPECT_TRUE(m_batch.quads.empty());
}

} // namespace
} // namespace zov
