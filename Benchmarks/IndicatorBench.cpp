// Input prompts per frame. 40 prompts updated each frame (what screens do) against
// the same 40 rebuilt each frame (what a prompt that rebuilt on every step would
// cost), and an eight-entry indicator bar laid out again against plain one-line
// layouts of its eight labels, all on the sample prompt art and fonts.
#include "FrameTime.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "MenuItemDesc.h"
#include "PromptTestEnvironment.h"
#include "UserInput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Times input prompts and an indicator bar against a cheaper or dearer way of doing the same work.
// The cases share one environment, created on first use, and the two tables below: MakePrompt
// builds the prompts for both prompt cases, and both layout cases use the same eight labels. One
// iteration stands for a whole frame's set, 40 prompts or eight labels, not for a single item.
constexpr int kPromptCount = 40;
const char* const kActions[] = {"activate", "skip + activate", "menu_info / menu_accept", "menu_cancel"};
const char* const kLabels[] = {
    "Accept", "Back", "Details", "Sell", "Equip", "Next crew member", "Previous crew member", "Toggle the map"};

test::PromptTestEnvironment& Environment()
{
    // Overwrite is 0, so a value already set wins. It has to come before the static below, which
    // is constructed on the first call.
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static test::PromptTestEnvironment environment("IndicatorBench", {{"activate", "Key.E"},
                                                                      {"skip", "Key.Q"},
                                                                      {"menu_info", "Key.I"},
                                                                      {"menu_accept", "Key.Return"},
                                                                      {"menu_cancel", "Key.Escape"},
                                                                      {"sell", "Key.Delete"}});
    return environment;
}

std::unique_ptr<Indicator> MakePrompt(int i)
{
    // The indices wrap around both tables: prompt 13 gets action 1, "skip + activate", and label
    // 5, "Next crew member".
    auto prompt = std::make_unique<Indicator>(Environment().Components(), kActions[i % 4], kLabels[i % 8], 3, 0);
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    prompt->OnInputEvent(input);
    // Eight prompts to a row. The row comes from integer division before the cast, so prompt 13 is
    // in column 5 of row 1, at (800, 110).
    prompt->SetPosition(
        fpVector2(100.0f + static_cast<float>(i % 8) * 140.0f, 50.0f + static_cast<float>(i / 8) * 60.0f));
    return prompt;
}

void PromptsUpdated(benchmark::State& state)
{
    std::vector<std::unique_ptr<Indicator>> prompts;
    for (int i = 0; i < kPromptCount; ++i) {
        // Built ahead of the loop, so construction is not part of the time.
        prompts.push_back(MakePrompt(i));
    }
    for (auto _ : state) {
        for (const std::unique_ptr<Indicator>& prompt : prompts) {
            prompt->Update(1.0f / 60.0f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PromptsUpdated);

void PromptsRebuilt(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kPromptCount; ++i) {
            // The temporary dies at the end of the statement, so the time covers construction, the
            // input event, positioning and destruction.
            benchmark::DoNotOptimize(MakePrompt(i));
        }
    }
}
BENCHMARK(PromptsRebuilt);

void BarLaidOut(benchmark::State& state)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse("indicatorbar_bench__buttonfill$center", desc);
    IndicatorBar bar(Environment().Components(), nullptr, desc, SpriteRef());
    std::vector<IndicatorBarEntry> entries;
    for (int i = 0; i < 8; ++i) {
        IndicatorBarEntry entry(kActions[i % 4], "", {}, 0);
        entry.labelText = kLabels[i];
        entries.push_back(entry);
    }
    bar.SetEntries(entries);
    bar.SetPosition(fpRect(0.0f, 660.0f, 1280.0f, 60.0f));
    // Takes in the entries and the starting rectangle before the timing begins.
    bar.Update(FrameTime{});
    float width = 1280.0f;
    for (auto _ : state) {
        // Starting from 1280, the first pass sets 1279 and the next 1280 again, so the rectangle
        // differs from the previous one each time. Both widths are exact in a float, which makes
        // the equality test reliable.
        width = width == 1280.0f ? 1279.0f : 1280.0f; // a new rectangle: the whole layout runs
        bar.SetPosition(fpRect(0.0f, 660.0f, width, 60.0f));
        bar.Update(FrameTime{});
    }
}
BENCHMARK(BarLaidOut);

void LabelsLaidOut(benchmark::State& state)
{
    // Looked up once outside the loop, so the font lookup is not counted with the layouts.
    Font& font = Environment().Components()->m_fontSet->GetFont("ingame_small");
    for (auto _ : state) {
        for (const char* label : kLabels) {
            benchmark::DoNotOptimize(FontLayout::CreateLine(&Environment().Assets(), &font, label,
                                                            fpRect(0.0f, 0.0f, 200.0f, 200.0f), Anchor::NorthWest));
        }
    }
}
BENCHMARK(LabelsLaidOut);

} // namespace
} // namespace zov
