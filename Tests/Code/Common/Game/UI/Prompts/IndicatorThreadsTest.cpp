#include "GlyphSetCache.h"
#include "Indicator.h"
#include "PromptTestEnvironment.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// The HUD builds its prompts on the worker while the main thread builds the
// loading screen's: both ask the glyph-set cache, the asset cache and the fonts.
TEST(IndicatorThreads, PromptsBuildOnTwoThreadsAtOnce)
{
    test::PromptTestEnvironment environment("IndicatorThreads", {{"activate", "Key.E"},
                                                                 {"activate", "Gamepad.A"},
                                                                 {"skip", "Key.Q"},
                                                                 {"skip", "Gamepad.B"},
                                                                 {"menu_accept", "Key.Return"}});
    for (int round = 0; round < 4; ++round) {
        GlyphSetCache::Clear(); // both threads race for the first answer of each set
        const auto build = [&environment](InputDeviceType device, std::vector<std::string>* rows) {
            for (int i = 0; i < 8; ++i) {
                Indicator indicator(environment.Components(), "activate + skip / menu_accept", "Go", 3, 0);
                UserInput input;
                input.SetDeviceType(device);
                indicator.OnInputEvent(input);
                rows->push_back(indicator.GetBoundInput());
            }
        };
        std::vector<std::string> workerRows;
        std::vector<std::string> mainRows;
        std::thread worker(build, InputDeviceGamepadGeneric, &workerRows);
        build(InputDeviceMouseAndKeyboard, &mainRows);
        worker.join();
        EXPECT_EQ(workerRows, std::vector<std::string>(8, "Gamepad.B"));
        EXPECT_EQ(mainRows, std::vector<std::string>(8, "Key.E"));
    }
    EXPECT_TRUE(GlyphSetCache::Exists(GlyphSetCache::GetPath(InputDeviceGamepadGeneric)));
    EXPECT_TRUE(GlyphSetCache::Exists(GlyphSetCache::GetPath(InputDeviceMouseAndKeyboard)));
}

} // namespace
} // namespace zov
