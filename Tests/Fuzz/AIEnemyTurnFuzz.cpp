// Mutated AI tuning and status-modifier entries, then 50 enemy turns played with them on
// the actor test ship. The input is a command count, the commands, then an XML file of AI
// and Modifier entries. The entries are read over scratch copies of the loaded tables;
// the scratch "ai_plain" (the gunner's AI) and every scratch modifier that keeps a loaded
// name are then copied into the live tables for this run, and restored from pristine
// copies before the next. The commands pick the modifiers the actors start with, which
// enemies start awake, and what the crew does on its turns (guard, or end the turn).
//
// Data errors at load are AssertReleaseError and are dropped. After that nothing may
// crash; every turn ends (the queue head or the turn's faction changes within a bounded
// number of updates) and hit points stay within 0 and the actor's maximum; a breach
// aborts with what it saw.

#include "AIDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "FrameTime.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "ModifierDefinition.h"
#include "Persistent.h"
#include "Random.h"
#include "Sequence.h"
#include "Simulator.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "Xml.h"
#include "WorldRecordAccess.h"
#include "FuzzTempFolder.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace AIEnemyTurnFuzzTarget {

namespace {

using namespace zov;

constexpr int kEnemyTurns = 50;
// Updates without the queue head or the turn's faction changing before a turn counts as
// stuck: 40 s of play, far more than a walk across the ship and a shot take.
constexpr int kStallUpdates = 1200;
// The whole run's cap, so one input stays well inside the fuzz budget.
constexpr int kMaxUpdates = 6000;
// Updates a crew actor gets to finish its guard before the crew's turn is ended for it.
constexpr int kCrewGuardUpdates = 90;
constexpr float kStep = 1.0f / 30.0f;

// A gunner that shoots, walks and guards, without a character look so no character
// file is read.
void LoadFuzzActorDefinitions()
{
    static const bool loaded = [] {
        test::LoadActorTestShipDefinitions();
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>aetf_gunner</Name><Faction>enemy</Faction><HitPoints>6</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><JumpHeight>1</JumpHeight>
                <DirectionMode>flip_x</DirectionMode><Weapon>gun_plain</Weapon>
                <WeaponDamageOverride>2</WeaponDamageOverride><AI>ai_plain</AI>
                <Actions><Action>walk</Action><Action>attack</Action><Action>guard</Action></Actions>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "aetf_actors.xml");
        return true;
    }();
    (void)loaded;
}

// Copies of the loaded definitions as they were before any input touched them.
template <class T>
std::vector<T>& Pristine()
{
    static std::vector<T> copies = [] {
        std::vector<T> out;
        for (size_t i = 0; i < T::GetTable().GetCount(); ++i) {
            out.push_back(T::GetTable().GetAt(i));
        }
        return out;
    }();
    return copies;
}

// Overwrites a live definition with another's values, keeping its own name.
template <class T>
void CopyOver(T& live, const T& from)
{
    const mapped_const_string_ref name = live.GetName();
    live = from;
    live.SetName(name);
    live.SetAbstract(false);
}

template <class T>
void RestorePristine()
{
    for (const T& copy : Pristine<T>()) {
        if (T* live = T::GetTable().Find(copy.GetName())) {
            *live = copy;
        }
    }
}

// The loaded entries copied into a scratch table, then the input's entries read over it.
template <class T>
void LoadScratch(DefinitionTable<T>& scratch, const pugi::xml_node& root)
{
    for (const T& copy : Pristine<T>()) {
        scratch.Add(std::make_shared<T>(copy));
    }
    fuzz::LoadDefinitionsLeniently(scratch, root);
}

// Reads the commands in turn; zero once they run out.
class Commands
{
public:
    explicit Commands(const fuzz::CommandsAndFile& input) : m_input(input) {}
    uint8_t Next() { return m_next < m_input.commandCount ? m_input.commands[m_next++] : 0; }

private:
    const fuzz::CommandsAndFile& m_input;
    size_t m_next = 0;
};

[[noreturn]] void Fail(const char* what, const WorldState& world, int update)
{
    std::fprintf(stderr, "AIEnemyTurnFuzz: %s at update %d (faction '%s', round %d, %zu queued steps)\n", what, update,
                 world.GetCurrentFaction().c_str(), static_cast<int>(test::Turns(world).m_round),
                 world.m_sequenceQueue.m_sequences.size());
    std::abort();
}

const Sequence* QueueHead(const WorldState& world)
{
    for (const SequencePtr& step : world.m_sequenceQueue.m_sequences) {
        if (!step->m_finished) {
            return step.get();
        }
    }
    return nullptr;
}

std::vector<Actor*> Actors(const WorldState& world)
{
    std::vector<Actor*> out;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        out.push_back(static_cast<Actor*>(entity));
    }
    return out;
}

bool AnyOfFaction(const WorldState& world, const std::string& faction)
{
    for (const Actor* actor : Actors(world)) {
        if (faction == actor->m_faction.c_str() && actor->m_hitPoints > 0) {
            return true;
        }
    }
    return false;
}

// What the HUD's end of turn does: the actor has nothing left and the next one is asked for.
void EndTurnOf(Actor& actor, TurnSimulator& turns)
{
    actor.m_actionsLeft = 0;
    actor.m_movementLeft = 0.0f;
    turns.SelectNextActor(1);
}

void GiveStartingModifiers(Commands& commands, ActorModifierSimulator& modifiers, const WorldState& world)
{
    const size_t count = ModifierDefinition::GetTable().GetCount();
    for (Actor* actor : Actors(world)) {
        const int entries = commands.Next() % 3;
        for (int i = 0; i < entries && count != 0; ++i) {
            modifiers.AddModifier(*actor, ModifierDefinition::GetTable().GetAt(commands.Next() % count).GetName().c_str());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The fixture ship loads the sample content from the source tree.
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::CommandsAndFile input;
    if (!fuzz::SplitCommandsAndFile(data, size, input)) {
        return 0;
    }
    LoadFuzzActorDefinitions();
    RestorePristine<AIDefinition>();
    RestorePristine<ModifierDefinition>();

    Xml::FileInputDocument document;
    try {
        ParseXmlData(document, input.file, input.fileSize);
    } catch (const AssertReleaseError&) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();
    DefinitionTable<AIDefinition> ais("AIDefinitions", "AI", "Name", "", 0);
    LoadScratch(ais, root);
    DefinitionTable<ModifierDefinition> scratchModifiers("ModifierDefinitions", "Modifier", "Name", "", 0);
    LoadScratch(scratchModifiers, root);
    if (const AIDefinition* fuzzed = ais.Find("ai_plain")) {
        CopyOver(AIDefinition::GetTable().Get("ai_plain"), *fuzzed);
    }
    for (size_t i = 0; i < ModifierDefinition::GetTable().GetCount(); ++i) {
        ModifierDefinition& live = ModifierDefinition::GetTable().GetAt(i);
        if (const ModifierDefinition* fuzzed = scratchModifiers.Find(live.GetName())) {
            CopyOver(live, *fuzzed);
        }
    }

    Commands commands(input);
    CreateGlobalRandom(7);
    test::ActorTestShipMission mission;
    mission.fixture.Base().Campaign().SetDifficultyName("Regular");
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    mission.fixture.SpawnActor(simulator, "aetf_gunner", {7, 6});
    mission.fixture.SpawnActor(simulator, "aetf_gunner", test::ActorTestShip::kDeckEndCell);
    ActorActionSimulator& actions = simulator.GetActorSimulator().GetActions();
    for (Actor* actor : Actors(world)) {
        if (world.GetPlayerFaction() == actor->m_faction.c_str()) {
            actions.AddAction(*actor, "guard");
        } else {
            actor->m_activated = (commands.Next() & 1) != 0;
        }
    }
    GiveStartingModifiers(commands, simulator.GetActorSimulator().GetModifiers(), world);
    simulator.GetTurnSimulator().StartTurns();

    FrameTime frame;
    frame.m_step = kStep;
    int enemyTurns = 0;
    int sinceProgress = 0;
    int crewTurnUpdates = 0;
    uint32_t crewActedFor = 0;
    const Sequence* head = QueueHead(world);
    std::string faction = world.GetCurrentFaction();
    for (int update = 0; update < kMaxUpdates && enemyTurns < kEnemyTurns; ++update) {
        const std::string& player = world.GetPlayerFaction();
        if (!AnyOfFaction(world, player) || !AnyOfFaction(world, "enemy")) {
            break; // one side is gone: there are no more turns to play
        }
        if (faction == player) {
            Actor* current = world.GetCurrentActor();
            if (current != nullptr && current->m_id != crewActedFor) {
                crewActedFor = current->m_id;
                crewTurnUpdates = 0;
                // Topped up so the crew lasts all the enemy turns.
                current->m_hitPoints = current->GetActorDefinition().m_hitPoints;
                if ((commands.Next() & 1) == 0 && actions.SelectActionByName(*current, "guard")) {
                    actions.PressCurrentActionButton(*current);
                } else {
                    EndTurnOf(*current, simulator.GetTurnSimulator());
                }
            } else if (current != nullptr && ++crewTurnUpdates == kCrewGuardUpdates) {
                EndTurnOf(*current, simulator.GetTurnSimulator());
            }
        } else {
            crewActedFor = 0;
        }

        frame.m_totalTime += kStep;
        simulator.Update(frame);

        for (const Actor* actor : Actors(world)) {
            if (actor->m_hitPoints < 0 || actor->m_hitPoints > actor->GetActorDefinition().m_hitPoints) {
                Fail("hit points outside 0 and the maximum", world, update);
            }
        }
        const Sequence* nowHead = QueueHead(world);
        const std::string& nowFaction = world.GetCurrentFaction();
        if (nowHead != head || nowFaction != faction) {
            if (faction == "enemy" && nowFaction != faction) {
                ++enemyTurns;
            }
            head = nowHead;
            faction = nowFaction;
            sinceProgress = 0;
        } else if (++sinceProgress > kStallUpdates) {
            Fail("the turn never ends", world, update);
        }
    }
    return 0;
}

} // namespace AIEnemyTurnFuzzTarget
