// The status panel (three objectives, the reputation shown), the alarm panel (a raised
// alarm with its timer, two tiers now and one to come) and a banner, each updated and
// drawn once per frame on the sample art, beside the tactics bar alone on the same
// mission: the panels' share of the HUD's frame. Run under callgrind for counts that do
// not depend on the machine's load.
#include "ActionTestMission.h"
#include "AlarmUI.h"
#include "BannerDefinition.h"
#include "BannerQueue.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "StatusUI.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "TurnSimulator.h"
#include "WorldRecordAccess.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace zov {
namespace {

constexpr float kHudPanelsFrame = 1.0f / 60.0f;

struct HudPanelsWorld
{
    HudPanelsWorld() : environment("HudPanelsBench", mission.World())
    {
        if (BannerDefinition::GetTable().Find("banner_warning") == nullptr) {
            LoadDefinitionFile(BannerDefinition::GetTable(), "Definitions/banners.xml");
        }
        auto encounter = std::make_shared<EncounterDefinition>();
        using Step = EncounterDefinition::AlarmStep;
        encounter->m_alarmSteps = {Step{EncounterDefinition::AlarmStep_Timer, "", 3},
                                   Step{EncounterDefinition::AlarmStep_Reinforcements, "", 3}};
        for (int32_t tier = 1; tier <= 3; ++tier) {
            EncounterDefinition::ReinforcementTier entry;
            entry.m_tier = tier;
            entry.m_displayTier = tier;
            encounter->m_reinforcementTiers.push_back(entry);
        }
        test::Encounter(mission.World()).m_encounter = encounter;
        AlarmRecord& alarm = test::Alarm(mission.World());
        alarm.m_alarmRaised = true;
        alarm.m_alarmStage = 0;
        alarm.m_alarmCountdown = 3;
        alarm.m_threatLevel = 2;
    }

    test::ActionTestMission mission;
    test::TacticsHudEnvironment environment;
};

HudPanelsWorld& World()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static HudPanelsWorld world;
    return world;
}

void BM_StatusAlarmAndBannerFrame(benchmark::State& state)
{
    HudPanelsWorld& world = World();
    StatusUI status(world.environment.Components());
    AlarmUI alarm(world.environment.Components());
    BannerQueue banners(world.environment.Components());
    for (int i = 0; i < 3; ++i) {
        status.SetObjective(i, "objective_" + std::to_string(i), "", "", i, 3);
    }
    NullTextureBatch quads(4095);
    RenderContext context;
    context.quads = &quads;
    double time = 0.0;
    for (auto _ : state) {
        // A banner always showing: asked again restarts its life.
        banners.Add("banner_warning", "Warning", "");
        status.RequestReputation();
        const FrameTime frame{kHudPanelsFrame, time += kHudPanelsFrame, false};
        status.Update(frame);
        alarm.Update(frame);
        banners.Update(kHudPanelsFrame);
        status.Render(context);
        alarm.Render(context);
        banners.Render(context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusAlarmAndBannerFrame);

void BM_TacticsBarFrame(benchmark::State& state)
{
    HudPanelsWorld& world = World();
    TacticsUI bar(world.environment.Components());
    NullTextureBatch quads(4095);
    RenderContext context;
    context.quads = &quads;
    double time = 0.0;
    for (auto _ : state) {
        bar.Update(FrameTime{kHudPanelsFrame, time += kHudPanelsFrame, false});
        bar.Render(context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TacticsBarFrame);

} // namespace
} // namespace zov
