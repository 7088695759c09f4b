// Actors set up from mutated records (cooldown and use counters keyed by action ids,
// weapon and hat names, turn numbers and flags) on the actor test ship, then 300
// updates with random input steps. Nothing may crash; at most one actor may perform a
// blocking action at any time; and once the input stops, every walk must end.

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "FrameTime.h"
#include "FuzzSourceTreeInit.h"
#include "HatDefinition.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "UserInput.h"
#include "WeaponDefinition.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <map>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ActorUpdateFuzzTarget {

namespace {

using namespace zov;

// The input actions the actor rules, the action rules and the sample actions read.
constexpr std::array<const char*, 13> kFuzzInputActions = {
    "cancel",
    "cancel_or_pause",
    "menu_ok",
    "next_character",
    "prev_character",
    "skip",
    "select_character_1",
    "select_character_2",
    "select_character_3",
    "Move",
    "Attack",
    "Guard",
    "mouse_left",
};

constexpr int kUpdates = 300;
// Updates without input in which every walk must end: 20 s of play.
constexpr int kSettleUpdates = 600;

mapped_const_string_ref PickWeapon(FuzzedDataProvider& input)
{
    const size_t count = WeaponDefinition::GetTable().GetCount();
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, count);
    return pick == count ? mapped_const_string_ref() : WeaponDefinition::GetTable().GetAt(pick).GetName();
}

std::string PickHat(FuzzedDataProvider& input)
{
    const size_t count = HatDefinition::GetTable().GetCount();
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, count + 1);
    if (pick < count) {
        return HatDefinition::GetTable().GetAt(pick).GetName().c_str();
    }
    // Hats are looked up leniently: any name, also one that names nothing.
    return pick == count ? std::string() : input.ConsumeRandomLengthString(12);
}

void FillCounters(FuzzedDataProvider& input, const Actor& actor, std::map<uint32_t, int32_t>& counters)
{
    const int entries = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < entries; ++i) {
        uint32_t id = input.ConsumeIntegral<uint32_t>();
        if (!actor.m_actions.empty() && input.ConsumeBool()) {
            id = static_cast<uint32_t>(actor.m_actions[id % actor.m_actions.size()]->m_id);
        }
        counters[id] = input.ConsumeIntegralInRange(-3, 5);
    }
}

void ReadActorRecord(FuzzedDataProvider& input, ActorSimulator& actors, Actor& actor)
{
    FillCounters(input, actor, actor.m_cooldowns);
    FillCounters(input, actor, actor.m_uses);
    actors.SetWeapon(actor, PickWeapon(input).c_str());
    actors.SetHat(actor, PickHat(input));
    actor.m_actionsLeft = input.ConsumeIntegralInRange(-1, 3);
    actor.m_movementLeft = static_cast<float>(input.ConsumeIntegralInRange(-2, 12)) * 0.5f;
    actor.m_hitPoints = input.ConsumeIntegralInRange(0, 12);
    actor.m_activated = input.ConsumeBool();
    actor.m_busy = input.ConsumeBool();
    actor.m_guarding = input.ConsumeBool();
    actor.m_turnEnded = input.ConsumeBool();
    actors.RefreshActorStats(actor);
}

void FillInput(FuzzedDataProvider& input, UserInput& step)
{
    const int presses = input.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < presses; ++i) {
        step.Press(kFuzzInputActions[input.ConsumeIntegralInRange<size_t>(0, kFuzzInputActions.size() - 1)], true);
    }
}

// Now and then a move command for a random actor to a random cell of the ship (also
// off the graph, occupied or its own), as the walk action and the AI give them.
void MaybeMove(FuzzedDataProvider& input, WorldState& world, ActorSimulator& actors)
{
    if (input.ConsumeIntegralInRange(0, 7) != 0) {
        return;
    }
    std::vector<Actor*> all;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        all.push_back(static_cast<Actor*>(entity));
    }
    if (all.empty()) {
        return;
    }
    Actor& actor = *all[input.ConsumeIntegralInRange<size_t>(0, all.size() - 1)];
    const iVector2 cell{input.ConsumeIntegralInRange(-1, 12), input.ConsumeIntegralInRange(-1, 8)};
    actors.MoveActorTo(actor, test::ActorTestShip::Tile(cell), input.ConsumeBool());
}

int CountBlockingPerformers(const WorldState& world)
{
    int count = 0;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        if (actor.m_actionState == Actor::kActionPerforming && actor.m_currentAction &&
            actor.m_currentAction->GetDefinition().m_blocking) {
            ++count;
        }
    }
    return count;
}

bool AnyoneWalking(const WorldState& world)
{
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        if (!static_cast<const Actor&>(*entity).m_path.IsEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CreateGlobalRandom(7);
    test::ActorTestShipMission mission;
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    // A second crew member on the deck, for the crew switches.
    Actor& mate = mission.fixture.SpawnActor(simulator, "ats_captain", {3, 2});
    test::Roster(world).m_crew.push_back(mate.m_id);
    ActorSimulator& actors = simulator.GetActorSimulator();
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        ReadActorRecord(input, actors, static_cast<Actor&>(*entity));
    }

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < kUpdates; ++i) {
        UserInput step;
        FillInput(input, step);
        MaybeMove(input, world, actors);
        frame.m_totalTime += frame.m_step;
        simulator.HandleInput(step);
        simulator.Update(frame);
        if (CountBlockingPerformers(world) > 1) {
            std::abort();
        }
    }
    for (int i = 0; i < kSettleUpdates && AnyoneWalking(world); ++i) {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
        if (CountBlockingPerformers(world) > 1) {
            std::abort();
        }
    }
    if (AnyoneWalking(world)) {
        std::abort();
    }
    return 0;
}

} // namespace ActorUpdateFuzzTarget
