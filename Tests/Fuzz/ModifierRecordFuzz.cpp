// Actor records whose status-modifier lists come from the input (sample modifier names
// under any key, any counts, fresh flags, effect ids and sources), damaged at a few
// input-chosen bytes and loaded into a scratch actor. A list that loads is handed to the
// actors of the actor test ship, which then play 20 rounds: both factions' turn ticks,
// action hooks of several Types, area applications, actor-done ticks and updates.
// Damaged records may only end in the reader's CorruptData; nothing may crash, the
// ships and actors stay in the world, and a tick never leaves an empty list behind.

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "ArchiveIO.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "FuzzSourceTreeInit.h"
#include "ModifierDefinition.h"
#include "Random.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ModifierRecordFuzzTarget {

namespace {

using namespace zov;

constexpr int kRounds = 20;
constexpr std::array<const char*, 5> kActionTypes = {"movement", "shoot", "any", "", "guard"};
constexpr std::array<const char*, 2> kFactions = {"rangers", "enemy"};

std::shared_ptr<const ModifierDefinition> PickModifier(FuzzedDataProvider& input)
{
    const size_t count = ModifierDefinition::GetTable().GetCount();
    if (count == 0) {
        return nullptr;
    }
    return ModifierDefinition::GetTable().FindShared(
        ModifierDefinition::GetTable().GetAt(input.ConsumeIntegralInRange<size_t>(0, count - 1)).GetName().c_str());
}

std::string PickName(FuzzedDataProvider& input)
{
    const size_t count = ModifierDefinition::GetTable().GetCount();
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, count);
    if (pick < count) {
        return ModifierDefinition::GetTable().GetAt(pick).GetName().c_str();
    }
    return input.ConsumeRandomLengthString(10);
}

void FillModifiers(FuzzedDataProvider& input, Actor& actor)
{
    const int entries = input.ConsumeIntegralInRange(0, 4);
    for (int e = 0; e < entries; ++e) {
        std::vector<Actor::Modifier>& list = actor.m_modifiers[PickName(input)];
        const int instances = input.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < instances; ++i) {
            Actor::Modifier instance;
            instance.definition = PickModifier(input);
            if (instance.definition == nullptr) {
                return;
            }
            instance.remaining = input.ConsumeIntegralInRange(-2, 4);
            instance.fresh = input.ConsumeBool();
            const int effects = input.ConsumeIntegralInRange(0, 2);
            for (int k = 0; k < effects; ++k) {
                // Ids of the world's own entities as well as ids of nothing.
                instance.effectIds.push_back(input.ConsumeBool() ? input.ConsumeIntegralInRange<uint32_t>(0, 12)
                                                                 : input.ConsumeIntegral<uint32_t>());
            }
            instance.source = input.ConsumeIntegralInRange<uint32_t>(0, 12);
            list.push_back(std::move(instance));
        }
    }
}

std::vector<uint8_t> Record(const Actor& actor)
{
    OutputArchive out(256);
    actor.Save(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// A few bytes of the record overwritten; false when the record then fails to load.
bool LoadDamaged(FuzzedDataProvider& input, std::vector<uint8_t> record, Actor& into)
{
    const int damages = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < damages && !record.empty(); ++i) {
        record[input.ConsumeIntegralInRange<size_t>(0, record.size() - 1)] = input.ConsumeIntegral<uint8_t>();
    }
    SharedByteArray bytes(new uint8_t[record.size()]);
    std::memcpy(bytes.get(), record.data(), record.size());
    InputArchive in(bytes, record.size());
    try {
        into.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return false; // damaged input is reported, never crashes
    }
    return true;
}

std::vector<Actor*> FactionActors(const WorldState& world, const char* faction)
{
    std::vector<Actor*> out;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (std::strcmp(actor.m_faction.c_str(), faction) == 0) {
            out.push_back(&actor);
        }
    }
    return out;
}

bool AnyEmptyList(const std::vector<Actor*>& actors)
{
    for (const Actor* actor : actors) {
        for (const auto& [name, list] : actor->m_modifiers) {
            if (list.empty()) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CreateGlobalRandom(11);
    test::ActorTestShipMission mission;
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    ActorModifierSimulator& modifiers = simulator.GetActorSimulator().GetModifiers();
    test::Turns(world).m_turnOrder.assign(kFactions.begin(), kFactions.end());
    const uint32_t shipId = mission.fixture.ship->m_id;

    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        actor.m_activated = input.ConsumeBool();
        Actor scratch(actor.GetActorDefinitionShared());
        FillModifiers(input, scratch);
        const std::vector<uint8_t> record = Record(scratch);
        Actor loaded(actor.GetActorDefinitionShared());
        if (LoadDamaged(input, record, loaded)) {
            actor.m_modifiers = std::move(loaded.m_modifiers);
            simulator.GetActorSimulator().RefreshActorStats(actor);
        }
    }

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t f = 0; f < kFactions.size(); ++f) {
            test::Turns(world).m_currentFactionIndex = static_cast<int32_t>(f);
            const std::vector<Actor*> actors = FactionActors(world, kFactions[f]);
            modifiers.TickModifiers(kFactions[f], ModifierTick::TurnStart);
            if (AnyEmptyList(actors)) {
                std::abort();
            }
            for (Actor* actor : actors) {
                actor->m_actionsLeft = input.ConsumeIntegralInRange(0, 2);
                const char* type = kActionTypes[input.ConsumeIntegralInRange<size_t>(0, kActionTypes.size() - 1)];
                modifiers.OnActionStarted(*actor, type);
                if (input.ConsumeBool()) {
                    modifiers.ApplyAreaModifier(*actor, PickName(input), input.ConsumeBool(),
                                                static_cast<float>(input.ConsumeIntegralInRange(-100, 900)),
                                                static_cast<float>(input.ConsumeIntegralInRange(-100, 900)));
                }
                modifiers.OnActionsDone(*actor, type);
                modifiers.OnTurnEnd(*actor);
            }
            modifiers.TickModifiers(kFactions[f], ModifierTick::TurnEnd);
            if (AnyEmptyList(actors)) {
                std::abort();
            }
            frame.m_totalTime += frame.m_step;
            modifiers.Update(frame);
            simulator.GetEntitySimulator().FlushRemovals();
            // The modifiers' effects may never take the ship or an actor with them.
            if (world.FindEntity(shipId) == nullptr || FactionActors(world, "rangers").empty() ||
                FactionActors(world, "enemy").empty()) {
                std::abort();
            }
        }
    }
    return 0;
}

} // namespace ModifierRecordFuzzTarget
