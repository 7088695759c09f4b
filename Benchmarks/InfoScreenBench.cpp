// The info screen as the inventory drives it: SetItem every update with the focused
// entry. With unchanged names it must cost two comparisons and no heap allocation
// (counted per call). Against that, a full weapon card rebuilt every update (lookups,
// localized formats, the panel's labels), and the same card's texts built with
// snprintf into fixed buffers, which is what composing them without the localized
// formatter and strings would cost at best.
#include "CountingNew.h"
#include "InfoScreen.h"
#include "InfoScreenEnvironment.h"
#include "Inventory.h"
#include "ProjectileDefinition.h"
#include "WeaponDefinition.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zov {
namespace {

struct Screen
{
    test::InfoScreenEnvironment env{"InfoScreenBench"};
    std::shared_ptr<InfoScreen> screen;
};

Screen& GetScreen()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static Screen shown;
    if (!shown.screen) {
        shown.screen = std::make_shared<InfoScreen>(shown.env.Components(), &shown.env.Context());
    }
    return shown;
}

void BM_InfoScreenSetItemUnchanged(benchmark::State& state)
{
    InfoScreen& screen = *GetScreen().screen;
    const std::string focused = "gun_rapid";
    const std::string carried = "gun_plain";
    screen.SetItem(focused, carried, true);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        screen.SetItem(focused, carried, false);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_call"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InfoScreenSetItemUnchanged);

void BM_InfoScreenWeaponRebuilt(benchmark::State& state)
{
    InfoScreen& screen = *GetScreen().screen;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        screen.SetItem("gun_rapid", "gun_plain", true);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_call"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InfoScreenWeaponRebuilt);

// The weapon card's damage, critical and property texts of the same two weapons,
// formatted with snprintf from fixed English patterns into stack buffers.
void BM_WeaponTextsWithSnprintf(benchmark::State& state)
{
    GetScreen();
    const WeaponDefinition& shown = WeaponDefinition::GetTable().Get("gun_rapid");
    const WeaponDefinition& carried = WeaponDefinition::GetTable().Get("gun_plain");
    const ProjectileDefinition& projectile = ProjectileDefinition::GetTable().Get(shown.m_projectile);
    const std::string& same = ColorSame();
    const std::string& better = ColorBetter();
    char damage[128];
    char critical[128];
    char properties[256];
    for (auto _ : state) {
        const int32_t a = shown.m_damage.m_amount;
        const int32_t b = carried.m_damage.m_amount;
        std::snprintf(damage, sizeof damage, "%s%d-%d%s (%d-%d)", better.c_str(), a, a + shown.m_damage.m_amountExtra,
                      same.c_str(), b, b + carried.m_damage.m_amountExtra);
        std::snprintf(critical, sizeof critical, "%s-%s (-)", same.c_str(), same.c_str());
        int used = 0;
        if (projectile.m_life == 0.0f && projectile.m_distance <= 800.0f) {
            used += std::snprintf(properties + used, sizeof properties - used, "Short range");
        }
        if (shown.m_rapidFire.m_shots > 1) {
            used += std::snprintf(properties + used, sizeof properties - used, "%sBursts of %d",
                                  used != 0 ? " - " : "", shown.m_rapidFire.m_shots);
        }
        if (projectile.m_maxBounces == 0) {
            used += std::snprintf(properties + used, sizeof properties - used, "%sNo ricochet",
                                  used != 0 ? " - " : "");
        }
        benchmark::DoNotOptimize(damage);
        benchmark::DoNotOptimize(critical);
        benchmark::DoNotOptimize(properties);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WeaponTextsWithSnprintf);

} // namespace
} // namespace zov
