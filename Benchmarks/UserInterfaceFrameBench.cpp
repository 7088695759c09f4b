// The in-game UI root's share of a frame: UserInterface::Update and its PreRender and
// Render, each as the instructions of one call against the 16.7 ms frame (callgrind),
// beside its wall time. The HUD holds the tactics bar over the sample UI art with its
// turn banner, five objective rows, the status bar with money counting up, a loot
// menu's card and six floating texts (no fonts: texts lay nothing out). Drawing goes to
// counting batches, so the figures are the interface's own work without a GPU's.
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "CallgrindCount.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LootList.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "TacticsHudEnvironment.h"
#include "TestWorld.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zov {
namespace {

constexpr int kCountedCalls = 20;
constexpr float kHudStep = 1.0f / 60.0f;

// The sample bundle's UI art on one screen, with a host world for the environment's own
// components; the measured interface builds its own world.
bool LoadHudBenchDefinitions()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    test::LoadTestWorldDefinitions();
    return true;
}

struct HudBench
{
    // First: the worlds below need the definitions.
    bool loaded = LoadHudBenchDefinitions();
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::TacticsHudEnvironment environment{"UserInterfaceFrameBench", world};
};

test::TacticsHudEnvironment& Environment()
{
    static HudBench* bench = new HudBench(); // lives for the whole run
    return bench->environment;
}

// A mission's HUD on the root alone.
class HudFrame
{
public:
    HudFrame()
    {
        m_ui.Init(nullptr, nullptr);
        m_ui.SetTurn("player");
        for (int32_t i = 0; i < 5; ++i) {
            m_ui.SetObjective(i, "objective_" + std::to_string(i), "Hold the line for a while longer", "icon", i, 5);
        }
        auto loot = std::make_shared<LootList>();
        for (int i = 0; i < 4; ++i) {
            LootRecord record;
            record.name = "crate_" + std::to_string(i);
            loot->push_back(record);
        }
        m_ui.OpenLootMenu(loot, nullptr);
        m_context.GetCampaign().SetMoney(100);
        Update();
        m_context.GetCampaign().SetMoney(900);
        Refill();
    }

    // Keeps six floating texts alive and the money moving, with collection off.
    void Refill()
    {
        // No fonts: the entries come and go without a layout to draw.
        while (m_ui.GetFloatingTexts().size() < 6) {
            m_ui.AddFloatingText(nullptr, static_cast<int32_t>(m_ui.GetFloatingTexts().size() % 3), 0);
        }
        if (m_ui.GetDisplayedMoney() == m_context.GetCampaign().GetMoney()) {
            m_context.GetCampaign().SetMoney(m_ui.GetDisplayedMoney() == 900 ? 100 : 900);
        }
    }

    bool HasTacticsBar() const { return m_ui.GetTacticsBar() != nullptr; }

    void Update()
    {
        m_ui.RequestStatusBar();
        m_ui.Update(FrameTime{kHudStep, 0.0, false});
    }

    void Render()
    {
        RenderContext context;
        context.quads = &m_quads;
        context.primitives = &m_primitives;
        m_ui.PreRender(context);
        m_ui.Render(context);
    }

private:
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    UserInterface m_ui{Environment().Components(), m_world};
    NullTextureBatch m_quads{1 << 14};
    NullPrimitiveBatch m_primitives;
};

void BM_UserInterfaceUpdate(benchmark::State& state)
{
    Environment(); // before the world: it loads the definitions the world needs
    HudFrame hud;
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
    Environment(); // before the world: it loads the definitions the world needs
    HudFrame hud;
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
