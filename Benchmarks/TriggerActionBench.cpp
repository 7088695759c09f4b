// One update of the event actions as a share of a 60 Hz frame: a list of 100
// mixed actions (banners, sounds, custom data, disabled actions, cooldowns, alarm timer
// changes, inline effects at markers, missing names) run by
// TriggerActionSimulator::RunEvents, then the update that plays the queued "event" steps
// and spawns the due effects, on the fight of the test mission. The "frame_fraction"
// counter is the step's instructions, counted under callgrind (CallgrindCount.h), over the
// frame's instruction budget.

#include "CallgrindCount.h"
#include "DefinitionLoader.h"
#include "EffectDefinition.h"
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "EventDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "RecordingUserInterface.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TriggerActionSimulator.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace zov {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr size_t kActionCount = 100;

// Ten kinds, repeated to the count: each one reaches a different part of the world.
const char* const kMixedActions[] = {
    R"(<ShowBanner Banner="tab_banner" Header="tab_header" Text=""/>)",
    R"(<PlaySound Name="tab_sound"/>)",
    R"(<SetCustomData Actor="tm_gunner" Data="tab_mood" Value="angry"/>)",
    R"(<DisableAction Actor="tm_raider" Action="tab_shoot"/>)",
    R"(<EnableAction Actor="tm_raider" Action="tab_shoot"/>)",
    R"(<SetCooldown Actor="tm_gunner" Action="tab_none" Cooldown="2"/>)",
    R"(<ChangeAlarmTimer Change="-1"/>)",
    R"(<SpawnInlineEffect Name="tab_spark" Position="tab_marker"/>)",
    R"(<OverrideMusic Name="tab_music"/>)",
    R"(<AimAtClosest Actor="tab_nobody"/>)",
};

class TriggerActionFrame
{
public:
    TriggerActionFrame() : m_simulator(m_mission.World(), m_ui)
    {
        static const bool loaded = [] {
            pugi::xml_document document;
            document.load_string("<Root><Effect><Name>tab_spark</Name></Effect></Root>");
            LoadDefinitionEntries(EffectDefinition::GetTable(), document.document_element(), "effects.xml");
            return true;
        }();
        (void)loaded;
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        m_mission.World().m_sequenceQueue.m_sequences.clear();
        m_simulator.GetEntitySimulator().SpawnPointShape({}, {300.0f, 120.0f}, false)->m_name = "tab_marker";

        std::string xml = "<List>";
        for (size_t i = 0; i < kActionCount; ++i) {
            xml += kMixedActions[i % std::size(kMixedActions)];
        }
        xml += "</List>";
        pugi::xml_document document;
        document.load_string(xml.c_str());
        ReadEventList(document.document_element(), m_actions);
    }

    void TriggerActionStep()
    {
        TriggerActionSimulator& triggers = m_simulator.GetTriggerActionSimulator();
        triggers.RunEvents(m_actions);
        triggers.Update(m_time);
    }

    // Outside the timing: the queue, the HUD record and the spawned effects go.
    void Reset()
    {
        m_simulator.GetSequenceSimulator().Update(m_time);
        m_ui.m_banners.clear();
        m_mission.Context().m_soundRequests.clear();
        for (const auto& [id, entity] : m_mission.World().GetRegistry().GetView(EntityType::Effect)) {
            m_simulator.GetEntitySimulator().RemoveEntity(*entity, EntitySimulator::kRemoveSilent);
        }
        m_simulator.GetEntitySimulator().FlushRemovals();
    }

    size_t ActionCount() const { return m_actions.size(); }

private:
    test::RecordingUserInterface m_ui;
    test::TestMission m_mission;
    Simulator m_simulator;
    std::vector<EventDefinition> m_actions;
    FrameTime m_time{static_cast<float>(kFrameSeconds), 0.0, false};
};

constexpr int kCountedSteps = 10;

void BM_TriggerActionUpdate(benchmark::State& state)
{
    TriggerActionFrame frame;
    // Each counted step starts from a reset world, as the timed ones do; the reset itself
    // is left out of the count.
    bool first = true;
    if (bench::CountedInChild(
            state, "BM_TriggerActionUpdate", kCountedSteps, [&frame] { frame.TriggerActionStep(); },
            [&frame, &first] {
                if (!first) {
                    frame.Reset();
                }
                first = false;
            })) {
        return;
    }
    for (auto _ : state) {
        frame.TriggerActionStep();
        state.PauseTiming();
        frame.Reset();
        state.ResumeTiming();
    }
    state.counters["actions"] = static_cast<double>(frame.ActionCount());
    bench::ReportFrameFraction(state, "BM_TriggerActionUpdate", kCountedSteps);
}
BENCHMARK(BM_TriggerActionUpdate);

} // namespace
} // namespace zov
