// The in-game UI root's share of a frame: UserInterface::Update and its PreRender and
// Render, each as the instructions of one call against the 16.7 ms frame (callgrind),
// beside its wall time. The HUD is the whole of a mission's on the sample UI art: the
// tactics bar with a crew strip of four, the prompt strip, the status panel with three
// objectives, the raised alarm, a banner and the talk box (WholeHudStage), with the money
// counting up and six floating texts (no fonts: texts lay nothing out). Drawing goes to
// counting batches, so the figures are the interface's own work without a GPU's.
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "CallgrindCount.h"
#include "GameContext.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "UserInterfaceAccess.h"
#include "WholeHudStage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace zov {
namespace {

constexpr int kCountedCalls = 20;
constexpr float kHudStep = 1.0f / 60.0f;

// The whole HUD, made once for the run (it changes process-wide state).
class HudFrame
{
public:
    HudFrame() : m_stage(MakeStage()), m_ui(m_stage.Interface())
    {
        Campaign().SetMoney(100);
        Update();
        Campaign().SetMoney(900);
        Refill();
    }

    // Keeps six floating texts alive and the money moving, with collection off.
    void Refill()
    {
        // No fonts: the entries come and go without a layout to draw.
        while (m_ui.GetFloatingTexts().size() < 6) {
            m_ui.AddFloatingText(nullptr, static_cast<int32_t>(m_ui.GetFloatingTexts().size() % 3), 0);
        }
        if (m_ui.GetDisplayedMoney() == Campaign().GetMoney()) {
            Campaign().SetMoney(m_ui.GetDisplayedMoney() == 900 ? 100 : 900);
        }
    }

    bool HasTacticsBar() const { return m_ui.GetTacticsBar() != nullptr; }

    void Update() { m_stage.Step(kHudStep); }

    void Render()
    {
        RenderContext context;
        context.quads = &m_quads;
        context.primitives = &m_primitives;
        m_ui.PreRender(context);
        m_ui.Render(context);
    }

private:
    static const char* MakeStage()
    {
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
        return "UserInterfaceFrameBench";
    }

    Persistent& Campaign() { return m_stage.Crew().Mission().Context().GetCampaign(); }

    test::WholeHudStage m_stage;
    test::UserInterfaceAccess& m_ui;
    NullTextureBatch m_quads{1 << 14};
    NullPrimitiveBatch m_primitives;
};

HudFrame& Hud()
{
    static HudFrame* hud = new HudFrame(); // lives for the whole run
    return *hud;
}

void BM_UserInterfaceUpdate(benchmark::State& state)
{
    HudFrame& hud = Hud();
    if (!hud.HasTacticsBar()) {
        state.SkipWithError("no tactics bar");
        return;
    }
    if (bench::CountedInChild(
            state, "BM_UserInterfaceUpdate", kCountedCalls, [&hud] { hud.Update(); }, [&hud] { hud.Refill(); })) {
        return;
    }
    for (auto _ : state) {
        hud.Update();
        state.PauseTiming();
        hud.Refill();
        state.ResumeTiming();
    }
    bench::ReportFrameFraction(state, "BM_UserInterfaceUpdate", kCountedCalls);
}
BENCHMARK(BM_UserInterfaceUpdate)->Unit(benchmark::kMicrosecond);

void BM_UserInterfaceRender(benchmark::State& state)
{
    HudFrame& hud = Hud();
    hud.Update();
    if (!hud.HasTacticsBar()) {
        state.SkipWithError("no tactics bar");
        return;
    }
    if (bench::CountedInChild(state, "BM_UserInterfaceRender", kCountedCalls, [&hud] { hud.Render(); })) {
        return;
    }
    for (auto _ : state) {
        hud.Render();
    }
    bench::ReportFrameFraction(state, "BM_UserInterfaceRender", kCountedCalls);
}
BENCHMARK(BM_UserInterfaceRender)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
