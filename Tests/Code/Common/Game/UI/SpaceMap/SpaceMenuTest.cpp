// The layer that hands the space map its input and drawing, over the shipped map.

#include "SpaceMenu.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "MenuComponents.h"
#include "MenuTestFixture.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "SpaceGame.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "mapped_const_string_ref.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Runs the same steps with the map closed and then open: a cancel press, an update during a fade,
// and a draw. Each expectation is written in terms of open, so one body covers both cases.
TEST(SpaceMenu, WithTheMapClosedItTakesNoInputAndDrawsNothing)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SpaceMenu") / "User");
    RegisterGameDefinitions();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));
    test::InstallPointerConstants();
    RegisterAssetTypes();
    test::MenuTestEnvironment::SetScreens(1);
    AssetHandler assets;
    MenuComponents components(&assets, nullptr, std::weak_ptr<ISoundPlayer>(), nullptr, "", "");
    SystemComponents system(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &assets, &components);
    GameContext context(std::make_shared<Persistent>());
    SpaceGame game(system, context);
    game.RestoreSpaceMapPosition(InternString("sector_one"), 1);
    ASSERT_TRUE(SpaceMenu::IsLayoutAvailable(&components));
    SpaceMenu menu(&components, &context, &game);

    NullTextureBatch quads(4096);
    NullPrimitiveBatch primitives;
    RenderContext render;
    render.quads = &quads;
    render.primitives = &primitives;
    // Closed has to come first. Both rounds share the batches, and their counts are compared with
    // zero, so quads left by an open round would fail the closed one.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open) {
            context.OpenSpaceMap();
        }
        UserInput input;
        input.Press("menu_cancel", true);
        input.GetPointerState().Update(input);
        EXPECT_EQ(menu.HandleInput(input), open);
        // Closed, the press is left for the mission; open, the map used it (and closed).
        EXPECT_EQ(input.PeekPressed("menu_cancel"), !open);
        // A fade under way shows whether the map updates and draws.
        test::SpaceWorldAccess::TravelState(game.GetWorld()) = SpaceWorld::kTravelFadeIn;
        // Timer and duration start equal, which puts the fade at its very beginning.
        test::SpaceWorldAccess::TravelTimer(game.GetWorld()) = test::SpaceWorldAccess::TravelDuration(game.GetWorld()) =
            0.6f;
        // The cancel press has just closed the map, so it is opened again for the update and the
        // draw.
        if (open) {
            context.OpenSpaceMap();
        }
        FrameTime frame;
        frame.m_step = 0.1f;
        menu.Update(frame);
        // An open map takes the step of 0.1 off the timer, 0.6 to 0.5; a closed one leaves it
        // alone.
        EXPECT_FLOAT_EQ(game.GetWorld().GetTravelTimer(), open ? 0.5f : 0.6f);
        menu.Render(render);
        EXPECT_EQ(quads.GetFlushCount() > 0, open);
        EXPECT_EQ(primitives.GetShapeCount(NullPrimitiveBatch::kTriangles) > 0, open);
        // Ends the fade by hand, so that the open round's key press does not meet a travel left
        // over from the closed round.
        test::SpaceWorldAccess::TravelState(game.GetWorld()) = SpaceWorld::kTravelNone;
    }
}

} // namespace
} // namespace zov
