// The in-game UI root's share of a frame: UserInterface::Update and its PreRender and
// Render, each as the instructions of one call against the 16.7 ms frame (callgrind),
// beside its wall time. The HUD holds what the root draws itself: five objective rows,
// the status bar with money counting up, a loot menu's card and six floating texts, in
// the debug font of the sample content. Drawing goes to counting batches, so the figures
// are the interface's own work without a GPU's.
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "CallgrindCount.h"
#include "DefinitionText.h"
#include "FontLayout.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LootList.h"
#include "MenuComponents.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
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

test::PromptTestEnvironment& Environment()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static test::PromptTestEnvironment* environment = [] {
        test::LoadTestWorldDefinitions();
        auto* made = new test::PromptTestEnvironment("UserInterfaceFrameBench", {{"menu_accept", "Key.Return"}});
        // The root draws its cards and texts in the debug font.
        FontSetDefinition::GetTable().Clear();
        test::LoadDefinitionText(FontSetDefinition::GetTable(), "hud_fonts.xml", R"(<FontSetDefinitions>
  <FontSetDefinition Name="default"><Fonts>
    <Font Name="debug_small" File="Fonts/debug_small"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)");
        made->Components()->m_fontSet->Reload(false, {});
        return made; // lives for the whole run
    }();
    return *environment;
}

// A mission's HUD on the root alone.
class HudFrame
{
public:
    HudFrame()
    {
        m_ui.Init(nullptr, nullptr);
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
        Font* font = Environment().Components()->m_fontSet->FindFont("debug_small");
        while (m_ui.GetFloatingTexts().size() < 6) {
            m_ui.AddFloatingText(FontLayout::CreateLine(Environment().Components()->m_assetHandler, font, "+25",
                                                        fpRect{100.0f, 100.0f, 200.0f, 40.0f}, Anchor::Centre),
                                 static_cast<int32_t>(m_ui.GetFloatingTexts().size() % 3), 0);
        }
        if (m_ui.GetDisplayedMoney() == m_context.GetCampaign().GetMoney()) {
            m_context.GetCampaign().SetMoney(m_ui.GetDisplayedMoney() == 900 ? 100 : 900);
        }
    }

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
