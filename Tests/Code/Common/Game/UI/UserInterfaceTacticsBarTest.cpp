#include "ActionTestMission.h"
#include "BlendMode.h"
#include "FrameTime.h"
#include "Matrix4.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "TurnUI.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The root over the sample UI art: it makes the tactics bar at its first frame call,
// hands it the turn and fades it with the HUD's opacity.
TEST(UserInterfaceTacticsBar, TheRootMakesTheBarHandsItTheTurnAndHidesItExactlyWhileTheHudIsFaded)
{
    struct Case
    {
        const char* switches;
        bool fades;
    };
    const Case cases[] = {{"<FadeUiWhileFrozen>true</FadeUiWhileFrozen>", true},
                          {"<FadeUiWhileFrozen>false</FadeUiWhileFrozen>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        test::ActionTestMission mission;
        test::TacticsHudEnvironment environment("UserInterfaceTacticsBar", mission.World(), c.switches);
        test::UserInterfaceAccess ui(environment.Components(), mission.World());
        ui.Init(nullptr, nullptr);
        // Nothing is made on the building thread.
        EXPECT_EQ(ui.GetTacticsBar(), nullptr);
        ui.SetTurn(test::TestMission::kPlayerFaction);

        const float step = 1.0f / 60.0f;
        ui.Update(FrameTime{step, 0.0, false});
        TacticsUI* bar = ui.GetTacticsBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetTurnBanner().GetFaction(), test::TestMission::kPlayerFaction);
        ui.ShowCrewName();
        EXPECT_FLOAT_EQ(bar->GetCrewNameTime(), TacticsUI::kCrewNameSeconds);

        // Blocked for half a second, then free again: hidden exactly while the alpha is 0.
        for (int frame = 0; frame < 90; ++frame) {
            mission.World().m_blockingRequests.m_current = frame >= 30 && frame < 60 ? 1 : 0;
            ui.Update(FrameTime{step, 0.0, false});
            EXPECT_EQ(bar->IsHidden(), ui.GetUiAlpha() == 0.0f) << frame;
            EXPECT_FLOAT_EQ(bar->GetSprite()->color.a, ui.GetUiAlpha()) << frame;
            if (!c.fades) {
                EXPECT_FLOAT_EQ(ui.GetUiAlpha(), 1.0f) << frame;
            }
        }
        if (c.fades) {
            mission.World().m_blockingRequests.m_current = 1;
            for (int frame = 0; frame < 16; ++frame) {
                ui.Update(FrameTime{step, 0.0, false});
            }
            EXPECT_TRUE(bar->IsHidden());
            mission.World().m_blockingRequests.m_current = 0;
        }
    }
}

// Counts the quads of each flush with the transform they were drawn under.
class TransformRecordingBatch : public NullTextureBatch
{
public:
    TransformRecordingBatch() : NullTextureBatch(4096) {}

    void Flush() override
    {
        if (GetCount() > 0) {
            flushes.push_back({GetCount(), GetTransform()});
        }
        NullTextureBatch::Flush();
    }

    struct Pass
    {
        size_t quads;
        Matrix4 transform;
    };
    std::vector<Pass> flushes;
};

// The world's pass ends with its camera transform still set; the bar's quads must go
// out in the interface's own screen pass, never under the world's transform.
TEST(UserInterfaceTacticsBar, TheBarIsDrawnInTheScreenPassNotUnderTheWorldsTransform)
{
    test::ActionTestMission mission;
    test::TacticsHudEnvironment environment("UserInterfaceTacticsBarPass", mission.World());
    test::UserInterfaceAccess ui(environment.Components(), mission.World());
    ui.Init(nullptr, nullptr);
    ui.SetTurn(test::TestMission::kPlayerFaction);
    for (int frame = 0; frame < 60; ++frame) {
        ui.Update(FrameTime{1.0f / 60.0f, frame / 60.0, false});
    }
    ASSERT_NE(ui.GetTacticsBar(), nullptr);

    TransformRecordingBatch quads;
    NullPrimitiveBatch primitives;
    RenderContext context;
    context.quads = &quads;
    context.primitives = &primitives;
    Matrix4 world;
    Matrix4::Multiply(world, Matrix4::Scaling(0.5f, 0.5f, 1.0f), Matrix4::Translation(-900.0f, 300.0f, 0.0f));
    quads.Begin(kBlendAlpha, nullptr, world);
    quads.Flush();

    ui.PreRender(context);
    ui.Render(context);
    size_t drawn = 0;
    for (const TransformRecordingBatch::Pass& pass : quads.flushes) {
        drawn += pass.quads;
        EXPECT_TRUE(pass.transform == Matrix4::Identity()) << pass.quads << " quads under another transform";
    }
    EXPECT_GT(drawn, 0u) << "the bar and its turn banner drew";
    EXPECT_EQ(quads.GetCount(), 0u) << "nothing is left queued after the interface";
}

} // namespace
} // namespace zov
