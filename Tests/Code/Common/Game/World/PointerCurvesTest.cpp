// The pointer's pulse runs linearly and is drawn at its smoothstep; its bob follows the
// frame's running time, |cos(speed x time x pi)|, not a clock of its own.

#include "Pointer.h"

#include "FrameTime.h"
#include "LooseTable.h"
#include "PointerDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

class PointerCurvesTest : public ::testing::Test
{
protected:
    std::unique_ptr<Pointer> MakePointer(const std::string& body)
    {
        m_table.Load(("<Root><Pointer><Name>p</Name>" + body + "</Pointer></Root>").c_str());
        return std::make_unique<Pointer>(m_table.Table().FindShared("p"));
    }

    test::LooseTable<PointerDefinition> m_table{"Pointer", "Name"};
};

TEST_F(PointerCurvesTest, ThePulseIsDrawnAtTheSmoothstepOfALinearPulse)
{
    // Min 0.5 at BounceSpeed 1: the pulse falls 1 -> 0.5 in 0.5 s and rises back in 0.5 s.
    auto pointer = MakePointer("<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"1\"/>");
    const struct
    {
        int steps; // of 1/16 s
        float pulse;
        float drawn; // 3 p^2 - 2 p^3
    } cases[] = {{4, 0.75f, 0.84375f},
                 {4, 0.5f, 0.5f},
                 {4, 0.75f, 0.84375f},
                 {4, 1.0f, 1.0f},
                 {1, 0.9375f, 0.98876953f}};
    double clock = 0.0;
    for (const auto& c : cases) {
        for (int i = 0; i < c.steps; ++i) {
            clock += 0.0625;
            pointer->Update(FrameTime{0.0625f, clock, false});
        }
        EXPECT_NEAR(pointer->m_pulse, c.pulse, 1e-4f) << clock;
        EXPECT_NEAR(pointer->m_drawScale.x, c.drawn, 1e-4f) << clock;
        EXPECT_EQ(pointer->m_drawScale.x, pointer->m_drawScale.y);
    }
}

TEST_F(PointerCurvesTest, TheBobFollowsTheFrameClock)
{
    auto pointer = MakePointer("<Scale Start=\"1\" Min=\"0.5\" BounceSpeed=\"0\"/>"
                               "<Bounce Height=\"10\" Scale=\"0.2\" Speed=\"1\"/>");
    const struct
    {
        float step;
        double clock; // the frame's running time
        float k;      // |cos(clock x pi)|
    } cases[] = {{0.5f, 0.5, 0.0f}, {0.25f, 1.0, 1.0f}, {0.25f, 1.25, 0.70710678f}, {0.5f, 3.0, 1.0f}};
    for (const auto& c : cases) {
        pointer->Update(FrameTime{c.step, c.clock, false});
        EXPECT_NEAR(pointer->m_bounceOffset, 10.0f * c.k, 1e-3f) << c.clock;
        EXPECT_NEAR(pointer->m_drawScale.x, 1.0f + 0.2f * c.k, 1e-4f) << c.clock;
    }
}

} // namespace
} // namespace zov
