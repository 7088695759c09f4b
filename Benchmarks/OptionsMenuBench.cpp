// The options screen on the sample art with a page of 30 rows (toggles and sliders in
// turn) open: one frame at rest, and one while the focus walks down the page so that it
// scrolls and every row's highlight changes. Input, update and drawing into a counting
// batch; each reports its share of a frame from callgrind's instruction count.

#include "CallgrindCount.h"
#include "FrameTime.h"
#include "GameWidgets.h"
#include "LanguageDefinition.h"
#include "MenuItemFactory.h"
#include "NullTextureBatch.h"
#include "OptionsMenu.h"
#include "OptionsSlider.h"
#include "OptionsTestSettings.h"
#include "OptionsToggle.h"
#include "PopupQueue.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "UserInput.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace zov {
namespace {

constexpr int kOptionRows = 30;
constexpr int kCountedCalls = 20;
constexpr float kOptionsStep = 1.0f / 60.0f;

test::PromptTestEnvironment::ExtraFolders OptionsParts()
{
    const std::filesystem::path sample = test::SourceDir() / "Resources" / "Bundle";
    test::PromptTestEnvironment::ExtraFolders parts;
    for (const char* part : {"Menus/game_menus", "Menus/popups", "Icons/Symbols", "Definitions/textsettings.xml",
                             "Definitions/settings.xml", "Definitions/settings_game.xml",
                             "Definitions/languages.xml", "Language/english_options.csv"}) {
        parts.emplace_back(sample / part, part);
    }
    return parts;
}

struct OptionsPage
{
    test::PromptTestEnvironment env{"OptionsMenuBench",
                                    {{"menu_accept", "Key.Return"},
                                     {"menu_cancel", "Key.Escape"},
                                     {"menu_up", "Key.Up"},
                                     {"menu_down", "Key.Down"}},
                                    true,
                                    test::PromptTestEnvironment::kDefaultMenus,
                                    OptionsParts()};
    std::array<bool, kOptionRows> toggles{};
    std::array<float, kOptionRows> levels{};
    std::shared_ptr<OptionsMenu> menu;
};

// The sample's categories and one more of 30 rows, whose page is open with its first
// row focused, past the opening animation.
OptionsPage& GetPage()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static OptionsPage page;
    if (!page.menu) {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        GetPopupQueue().clear();
        test::CreateOptionsSettings();
        LoadDefinitionFile(LanguageDefinition::GetTable(), "Definitions/languages.xml");
        page.menu = std::make_shared<OptionsMenu>(page.env.Components());
        static const char* const kLabels[] = {"menu_options_confirm_guard", "menu_options_show_damage",
                                              "menu_options_skip_movement", "menu_options_minimap",
                                              "menu_options_skip_intro", "menu_options_rumble"};
        OptionsPage* self = &page;
        std::vector<std::shared_ptr<OptionsMenuItem>> rows;
        for (int i = 0; i < kOptionRows; ++i) {
            const std::string label = kLabels[i % std::size(kLabels)];
            if (i % 2 == 0) {
                rows.push_back(std::make_shared<OptionsToggle>(
                    page.env.Components(), label, label + "_desc", [self, i] { return self->toggles[i]; },
                    [self, i](bool on) { self->toggles[i] = on; }));
            } else {
                rows.push_back(std::make_shared<OptionsSlider>(
                    page.env.Components(), label, label + "_desc", [self, i] { return self->levels[i]; },
                    [self, i](float level) { self->levels[i] = level; }));
            }
        }
        page.menu->AddCategory("menu_options_category_game", "menu_options_category_game_desc", std::move(rows),
                               false, nullptr);
        const int last = static_cast<int>(page.menu->GetCategories().size()) - 1;
        page.menu->SelectCategory(last, true, true);
        if (!page.menu->IsInPanel()) {
            std::fprintf(stderr, "OptionsMenuBench: the 30-row page did not take the focus\n");
            std::abort();
        }
        for (int i = 0; i < 120; ++i) {
            page.menu->Update(FrameTime{kOptionsStep, i * kOptionsStep, false});
        }
    }
    return page;
}

// One frame with the given input.
struct Frame
{
    OptionsMenu& menu;
    NullTextureBatch batch{4095};
    RenderContext context;
    double time = 10.0;

    explicit Frame(OptionsMenu& optionsMenu) : menu(optionsMenu) { context.quads = &batch; }

    // Quads drawn a frame so far, to see that the page's rows are drawn at all.
    double QuadsPerFrame(int64_t frames) const
    {
        return frames > 0 ? static_cast<double>(batch.GetFlushedQuadCount() + batch.GetCount()) / frames : 0.0;
    }

    void operator()(const char* action)
    {
        UserInput input;
        if (action != nullptr) {
            input.Press(action, true);
        }
        menu.HandleInput(input);
        menu.Update(FrameTime{kOptionsStep, time += kOptionsStep, false});
        menu.Render(context);
    }
};

void BM_OptionsFrame30RowsAtRest(benchmark::State& state)
{
    Frame frame(*GetPage().menu);
    const char* name = "BM_OptionsFrame30RowsAtRest";
    if (bench::CountedInChild(state, name, kCountedCalls, [&frame] { frame(nullptr); })) {
        return;
    }
    for (auto _ : state) {
        frame(nullptr);
    }
    state.counters["quadsPerFrame"] = frame.QuadsPerFrame(state.iterations());
    bench::ReportFrameFraction(state, name, kCountedCalls);
}
BENCHMARK(BM_OptionsFrame30RowsAtRest)->Unit(benchmark::kMicrosecond);

// Down every frame, turning back up at the page's ends: the page scrolls and the
// focused row's look changes each time.
void BM_OptionsFrame30RowsScrolling(benchmark::State& state)
{
    Frame frame(*GetPage().menu);
    const char* name = "BM_OptionsFrame30RowsScrolling";
    int step = 0;
    auto scroll = [&frame, &step] {
        const int phase = step++ % (2 * (kOptionRows - 1));
        frame(phase < kOptionRows - 1 ? "menu_down" : "menu_up");
    };
    if (bench::CountedInChild(state, name, kCountedCalls, scroll)) {
        return;
    }
    for (auto _ : state) {
        scroll();
    }
    state.counters["quadsPerFrame"] = frame.QuadsPerFrame(state.iterations());
    bench::ReportFrameFraction(state, name, kCountedCalls);
}
BENCHMARK(BM_OptionsFrame30RowsScrolling)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
