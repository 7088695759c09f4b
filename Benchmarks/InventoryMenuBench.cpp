// The inventory grid with 200 items of the sample campaign: a refresh that makes every
// cell and its character anew (as after a sale or an equip), and a frame of the open
// grid (input, update, drawing into a counting batch). Both report their share of a
// frame from callgrind's instruction count.

#include "CallgrindCount.h"
#include "FrameTime.h"
#include "InventoryItemState.h"
#include "InventoryMenu.h"
#include "ItemMenuEnvironment.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace zov {
namespace {

constexpr int kInventoryItems = 200;
constexpr int kCountedCalls = 20;
constexpr float kInventoryStep = 1.0f / 60.0f;

struct Grid
{
    test::ItemMenuEnvironment env{"InventoryMenuBench"};
    std::shared_ptr<InventoryMenu> menu;
};

// The sample items in turn, 200 of them, in a grid opened for browsing.
Grid& GetGrid()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static Grid grid;
    if (!grid.menu) {
        static const char* const kItems[] = {"gun_plain",   "gun_scatter",   "gun_rapid",     "launcher_shell",
                                             "rivet_gun",   "padded_vest",   "spring_boots",  "brass_compass",
                                             "ration_tin"};
        ItemList& items = grid.env.GetInventory().GetItemList();
        items.SetCapacity(kInventoryItems);
        for (int i = 0; i < kInventoryItems; ++i) {
            items.Add(kItems[i % std::size(kItems)]);
        }
        grid.menu = OpenInventoryMenu(grid.env.Components(), &grid.env.Context(), nullptr, InventoryMode::AllItems,
                                      InventoryAccessBrowse, 0);
        // Past the opening animation.
        for (int i = 0; i < 120; ++i) {
            grid.menu->Update(FrameTime{kInventoryStep, i * kInventoryStep, false});
        }
    }
    return grid;
}

void BM_InventoryRefresh200(benchmark::State& state)
{
    InventoryMenu& menu = *GetGrid().menu;
    const char* name = "BM_InventoryRefresh200";
    if (bench::CountedInChild(state, name, kCountedCalls, [&menu] { menu.Refresh(); })) {
        return;
    }
    for (auto _ : state) {
        menu.Refresh();
    }
    bench::ReportFrameFraction(state, name, kCountedCalls);
}
BENCHMARK(BM_InventoryRefresh200)->Unit(benchmark::kMicrosecond);

void BM_InventoryFrame200(benchmark::State& state)
{
    InventoryMenu& menu = *GetGrid().menu;
    const char* name = "BM_InventoryFrame200";
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    double time = 10.0;
    auto frame = [&] {
        UserInput input;
        menu.HandleInput(input);
        menu.Update(FrameTime{kInventoryStep, time += kInventoryStep, false});
        menu.Render(context);
    };
    if (bench::CountedInChild(state, name, kCountedCalls, frame)) {
        return;
    }
    for (auto _ : state) {
        frame();
    }
    bench::ReportFrameFraction(state, name, kCountedCalls);
}
BENCHMARK(BM_InventoryFrame200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
