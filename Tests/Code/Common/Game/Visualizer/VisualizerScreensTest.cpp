// With more than one screen the program renders the mission once per screen; the world
// and its overlays belong to the first screen alone.

#include "VisualizerAccess.h"

#include "FrameTime.h"
#include "ILightOverlayDevice.h"
#include "NullLightOverlayBatch.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemComponents.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

TEST(VisualizerScreens, OnlyTheFirstScreenGetsTheWorld)
{
    // With the null texture device in place and no light overlay device set, the visualizer's
    // light batch is a NullLightOverlayBatch, and the cast below depends on that to read back its
    // flushes.
    SetTextureDevice(std::make_shared<NullTextureDevice>());
    SetLightOverlayDevice(nullptr);
    CreateGlobalRandom(3);
    SetScreenCount(2);
    for (unsigned screen = 0; screen < 2; ++screen) {
        ScreenLayout& layout = GetMutableScreenLayout(screen);
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
    }
    {
        // The inner block ends the visualizer, the world and the components before the globals
        // they were built under are put back at the end.
        SystemComponents components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        WorldState world(nullptr);
        world.m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        test::VisualizerAccess visualizer(components, world);
        visualizer.CreateRenderResources();
        auto* lit = dynamic_cast<NullLightOverlayBatch*>(visualizer.GetLightOverlayBatch());
        ASSERT_NE(lit, nullptr);
        visualizer.Update(FrameTime{0.0f, 0.0, false});

        NullTextureBatch quads(64);
        RenderContext context;
        context.quads = &quads;
        // The second screen goes first because both batches keep counting across the two renders:
        // an empty flush list and a pass count of 0 can then be checked outright. In the opposite
        // order the first screen's own work would already be in them.
        context.screenIndex = 1;
        visualizer.Render(context);
        EXPECT_TRUE(lit->GetFlushes().empty()) << "no world on the second screen";
        EXPECT_EQ(quads.GetPassCount(), 0u) << "nor anything over it";

        context.screenIndex = 0;
        visualizer.Render(context);
        EXPECT_EQ(lit->GetFlushes().size(), 1u);
        EXPECT_GT(quads.GetPassCount(), 0u);
    }
    SetScreenCount(1);
    DestroyGlobalRandom();
    SetTextureDevice(nullptr);
}

} // namespace
} // namespace zov
