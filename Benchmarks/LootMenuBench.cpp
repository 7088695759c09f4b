// The loot menu alone (no world or HUD behind it) on the sample art: one frame, update
// and draw, while a rare box opens with its burst and the row shakes, beside a frame of
// the same menu at rest: what opening a box adds to the menu's frame. Each reports its
// share of a frame from callgrind's instruction count, which does not depend on the
// machine's load.
#include "CallgrindCount.h"
#include "FrameTime.h"
#include "FocusNavigator.h"
#include "ItemMenuEnvironment.h"
#include "LootMenu.h"
#include "LootMenuItem.h"
#include "LootScrollArea.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace zov {
namespace {

constexpr float kLootBenchFrame = 1.0f / 60.0f;
constexpr int kLootBenchBoxes = 12;
constexpr int kCountedFrames = 20;

test::ItemMenuEnvironment& Environment()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static test::ItemMenuEnvironment environment("LootMenuBench");
    return environment;
}

// Boxes each holding a rare pistol, some money and a vest.
std::shared_ptr<LootList> RareBoxes()
{
    auto list = std::make_shared<LootList>();
    for (int i = 0; i < kLootBenchBoxes; ++i) {
        LootRecord box;
        box.name = "supply_crate";
        box.portrait = "Textures/InfoPortraits/Items/supply_crate";
        LootRecord money;
        money.name = "coin_pouch";
        money.rarity = RarityType::Money;
        money.amount = 10;
        LootRecord pistol;
        pistol.name = "gun_plain";
        pistol.rarity = RarityType::Rare;
        pistol.portrait = "Textures/InfoPortraits/Items/gun_plain";
        LootRecord vest;
        vest.name = "padded_vest";
        vest.portrait = "Textures/InfoPortraits/Items/padded_vest";
        box.contents = {money, pistol, vest};
        list->push_back(box);
    }
    return list;
}

// Frames of a menu whose focused box is always opening: once a box is open, the next
// closed one is focused and opened, and a fresh menu replaces a finished one.
void BM_LootMenuFrameOpeningABox(benchmark::State& state)
{
    GameUIComponents* components = Environment().Components();
    std::unique_ptr<LootMenu> menu;
    NullTextureBatch quads(4095);
    RenderContext context;
    context.quads = &quads;
    double time = 0.0;
    // The box being opened is done, or there is no menu yet.
    auto opened = [&] { return menu == nullptr || menu->GetOpenDelay() <= 0.0f; };
    // Left out of the count: what the player's press does, not what a frame costs.
    auto openNext = [&] {
        if (!opened()) {
            return;
        }
        LootMenuItem* next = nullptr;
        for (size_t i = 0; menu != nullptr && i < menu->GetItemCount() && next == nullptr; ++i) {
            next = menu->GetItem(i)->IsOpened() ? nullptr : menu->GetItem(i);
        }
        if (next == nullptr) {
            menu = std::make_unique<LootMenu>(components, RareBoxes());
            menu->Update(FrameTime{kLootBenchFrame, time += kLootBenchFrame, false});
            next = menu->GetItem(0);
        }
        menu->GetRow()->GetNavigator().SetFocus(next);
        menu->StartOpen(*next);
    };
    auto frame = [&] {
        menu->Update(FrameTime{kLootBenchFrame, time += kLootBenchFrame, false});
        menu->Render(context);
    };
    const char* name = "BM_LootMenuFrameOpeningABox";
    if (bench::CountedInChild(state, name, kCountedFrames, frame, openNext)) {
        return;
    }
    for (auto _ : state) {
        if (opened()) {
            state.PauseTiming();
            openNext();
            state.ResumeTiming();
        }
        frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    bench::ReportFrameFraction(state, name, kCountedFrames);
}
BENCHMARK(BM_LootMenuFrameOpeningABox);

void BM_LootMenuFrameAtRest(benchmark::State& state)
{
    LootMenu menu(Environment().Components(), RareBoxes());
    NullTextureBatch quads(4095);
    RenderContext context;
    context.quads = &quads;
    double time = 0.0;
    for (int i = 0; i < 120; ++i) {
        menu.Update(FrameTime{kLootBenchFrame, time += kLootBenchFrame, false});
    }
    auto frame = [&] {
        menu.Update(FrameTime{kLootBenchFrame, time += kLootBenchFrame, false});
        menu.Render(context);
    };
    const char* name = "BM_LootMenuFrameAtRest";
    if (bench::CountedInChild(state, name, kCountedFrames, frame)) {
        return;
    }
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    bench::ReportFrameFraction(state, name, kCountedFrames);
}
BENCHMARK(BM_LootMenuFrameAtRest);

} // namespace
} // namespace zov
