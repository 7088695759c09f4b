// The action bar's description panel per update. The panel's texts are composed anew on
// every update while an action is selected (the name, cooldown, description and
// feedback lines, the damage breakdown); a label given the same text again keeps its
// layout. Against that: the same bar updated with nothing selected, which composes no
// text at all: the most that keeping unchanged texts could save. On the HUD fixture
// (the fake actor's bar, "hud_shot" selected for the breakdown).
#include "ActionsUI.h"
#include "HudActionBarFixture.h"
#include "UserInterface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zov {
namespace {

test::HudActionBarFixture& Hud()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static test::HudActionBarFixture hud("ActionPanelBench");
    static const bool given = [] {
        hud.GiveActions({"walk", "hud_shot", "guard", "hud_flare"});
        return true;
    }();
    (void)given;
    return hud;
}

void Run(benchmark::State& state, bool selected)
{
    test::HudActionBarFixture& hud = Hud();
    hud.Bar().Refresh(true);
    hud.Update();
    if (selected) {
        hud.UI().SelectActionByName("hud_shot");
        hud.Update();
    }
    if (hud.SelectedName() != (selected ? "hud_shot" : "") || hud.Panel()->IsHidden() == selected) {
        state.SkipWithError("the panel is not as asked");
        return;
    }
    for (auto _ : state) {
        hud.Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ActionBarPanelTextsRebuiltEveryUpdate(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_ActionBarPanelTextsRebuiltEveryUpdate);

void BM_ActionBarNothingSelected(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_ActionBarNothingSelected);

} // namespace
} // namespace zov
