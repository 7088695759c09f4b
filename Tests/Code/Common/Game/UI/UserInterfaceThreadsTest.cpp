#include "FrameTime.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "SystemEvents.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace zov {
namespace {

// The Game is built on the worker while the main thread goes on with its frames, where
// language, font and window-size changes fire meanwhile. Nothing the interface makes on
// the worker may hear them half-built; once handed over, the main thread drives it, and
// what it makes then (the tactics bar with its labels, the popup layer) hears the events
// where they fire.
TEST(UserInterfaceThreads, TheRootBuiltOnTheWorkerMeetsEventsFiredOnTheMainThread)
{
    test::LoadTestWorldDefinitions();
    GameContext hostContext{std::make_shared<Persistent>()};
    WorldState hostWorld{&hostContext};
    test::TacticsHudEnvironment environment("UserInterfaceThreads", hostWorld);
    LocalizationHandler& localization = LocalizationHandler::CreateInstance();
    SystemEvents& system = SystemEvents::CreateInstance();
    for (int round = 0; round < 4; ++round) {
        std::unique_ptr<GameContext> context;
        std::unique_ptr<WorldState> world;
        std::unique_ptr<test::UserInterfaceAccess> ui;
        std::atomic<bool> built{false};
        std::thread worker([&] {
            context = std::make_unique<GameContext>(std::make_shared<Persistent>());
            world = std::make_unique<WorldState>(context.get());
            ui = std::make_unique<test::UserInterfaceAccess>(environment.Components(), *world);
            ui->Init(nullptr, nullptr);
            built.store(true, std::memory_order_release);
        });
        int fired = 0;
        while (!built.load(std::memory_order_acquire) || fired < 4) {
            localization.LanguageChanged.Emit();
            localization.FontsChanged.Emit();
            system.ScreenSizeChanged.Emit();
            ++fired;
        }
        worker.join();

        PromptLine line;
        line.Set("Go", "activate", 0, 1.0f);
        ui->SetButtonPrompts({line}, 0, false);
        // The space map's events clear the prompts, on the thread that fires them.
        context->OpenSpaceMap();
        EXPECT_TRUE(ui->GetPromptLines().empty());
        context->CloseSpaceMap();

        UserInput input;
        ui->HandleInput(input);
        ui->Update(FrameTime{1.0f / 60.0f, 0.0, false});
        RenderContext frame;
        ui->PreRender(frame);
        ui->Render(frame);
        ASSERT_NE(ui->GetTacticsBar(), nullptr);
        EXPECT_NE(ui->GetPopupMenu(), nullptr);
        localization.LanguageChanged.Emit();
        localization.FontsChanged.Emit();
        system.ScreenSizeChanged.Emit();

        ui.reset();
        world.reset();
        context.reset();
    }
    SystemEvents::DestroyInstance();
    LocalizationHandler::DestroyInstance();
}

} // namespace
} // namespace zov
