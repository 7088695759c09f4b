// The prompt strip and the talk box, the HUD's share of them: each one's update and
// drawing as the instructions of one call against the 16.7 ms frame (callgrind), beside
// its wall time. The strip holds three prompts handed every frame (fully faded in, no
// rebuild); the box reveals a long conversation line on the sample art, its reveal
// restarted before each call so every call types. Drawing goes to counting batches
// (no fonts: texts lay nothing out).
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "ButtonsUI.h"
#include "CallgrindCount.h"
#include "ComplexLabel.h"
#include "ConversationStep.h"
#include "FrameTime.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "TacticsHudEnvironment.h"
#include "TalkUI.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kCountedCalls = 20;
constexpr float kStep = 1.0f / 60.0f;

bool LoadPromptTalkDefinitions()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    test::LoadTestWorldDefinitions();
    return true;
}

std::string BenchLine()
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "the drifter keeps talking ";
    }
    return text;
}

struct PromptTalkHud
{
    PromptTalkHud()
    {
        test::PushConversationStep(world.World(), {test::MakeTestDialog({{"marlow", BenchLine()}})});
        for (const char* label : {"Open", "Leave", "Look"}) {
            PromptLine& line = prompts.emplace_back();
            line.Set(label, "activate", 3, 1.0f);
        }
        UpdateStrip();
        for (int i = 0; i < 30; ++i) {
            UpdateStrip();
            UpdateTalk();
        }
    }

    void UpdateStrip()
    {
        strip.SetPrompts(prompts, 0);
        UserInput input;
        strip.HandleInput(input);
        strip.Update(FrameTime{kStep, 0.0, false});
    }

    // The line types out again: the next update reveals.
    void RestartReveal() { talk.Reset(); }
    void UpdateTalk() { talk.Update(FrameTime{kStep, 0.0, false}); }

    void Render(Menu& menu)
    {
        RenderContext context;
        context.quads = &quads;
        context.primitives = &primitives;
        menu.Render(context);
    }

    bool loaded = LoadPromptTalkDefinitions();
    test::TestWorld world;
    test::TacticsHudEnvironment environment{"PromptTalkBench", world.World()};
    ButtonsUI strip{environment.Components()};
    TalkUI talk{*environment.Components()};
    std::vector<PromptLine> prompts;
    NullTextureBatch quads{1 << 14};
    NullPrimitiveBatch primitives;
};

PromptTalkHud& Hud()
{
    static PromptTalkHud* hud = new PromptTalkHud(); // lives for the whole run
    return *hud;
}

void BM_PromptStripUpdate(benchmark::State& state)
{
    PromptTalkHud& hud = Hud();
    if (bench::CountedInChild(state, "BM_PromptStripUpdate", kCountedCalls, [&hud] { hud.UpdateStrip(); })) {
        return;
    }
    for (auto _ : state) {
        hud.UpdateStrip();
    }
    bench::ReportFrameFraction(state, "BM_PromptStripUpdate", kCountedCalls);
}
BENCHMARK(BM_PromptStripUpdate)->Unit(benchmark::kMicrosecond);

void BM_PromptStripRender(benchmark::State& state)
{
    PromptTalkHud& hud = Hud();
    if (bench::CountedInChild(state, "BM_PromptStripRender", kCountedCalls, [&hud] { hud.Render(hud.strip); })) {
        return;
    }
    for (auto _ : state) {
        hud.Render(hud.strip);
    }
    bench::ReportFrameFraction(state, "BM_PromptStripRender", kCountedCalls);
}
BENCHMARK(BM_PromptStripRender)->Unit(benchmark::kMicrosecond);

void BM_TalkBoxUpdate(benchmark::State& state)
{
    PromptTalkHud& hud = Hud();
    if (bench::CountedInChild(
            state, "BM_TalkBoxUpdate", kCountedCalls, [&hud] { hud.UpdateTalk(); }, [&hud] { hud.RestartReveal(); })) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        hud.RestartReveal();
        state.ResumeTiming();
        hud.UpdateTalk();
    }
    bench::ReportFrameFraction(state, "BM_TalkBoxUpdate", kCountedCalls);
}
BENCHMARK(BM_TalkBoxUpdate)->Unit(benchmark::kMicrosecond);

void BM_TalkBoxRender(benchmark::State& state)
{
    PromptTalkHud& hud = Hud();
    if (bench::CountedInChild(state, "BM_TalkBoxRender", kCountedCalls, [&hud] { hud.Render(hud.talk); })) {
        return;
    }
    for (auto _ : state) {
        hud.Render(hud.talk);
    }
    bench::ReportFrameFraction(state, "BM_TalkBoxRender", kCountedCalls);
}
BENCHMARK(BM_TalkBoxRender)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
