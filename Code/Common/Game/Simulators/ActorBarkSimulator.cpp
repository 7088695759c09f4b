/*
 * Turns happenings in the game into short lines shown above actors. The entry points from
 * OnDamaged to BarkModifier build an event name and pass it to Bark, which filters the request and
 * stores the event and its delay on the actor. Update counts that delay down and calls PlayBark,
 * which picks and localizes a line and notes the id of the text it shows; a bark without delay
 * goes there straight from Bark. The noted id makes later requests drop out while the text exists,
 * and the debug texts wait on the same id.
 */
#include "ActorBarkSimulator.h"

#include "AIOrder.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "BarkDefinition.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "Graph.h"
#include "LocalizationHandler.h"
#include "Random.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldTextSimulator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

namespace {

constexpr const char* kBarkWorldText = "speak_bark";
// Crew actors this close to one that died speak of it.
constexpr float kDeathWitnessDistance = 1000.0f;

// What an event without an entry plays with.
const BarkDefinition& DefaultBarkDefinition()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const BarkDefinition defaults;
    return defaults;
}

const BarkDefinition& BarkDefinitionOrDefault(std::string_view event)
{
    const BarkDefinition* found = ActorBarkSimulator::FindBarkDefinition(event);
    return found != nullptr ? *found : DefaultBarkDefinition();
}

// The actor's lines for the event; null when it has none.
const std::vector<mapped_const_string_ref>* FindBarkLines(const Actor& actor, mapped_const_string_ref event)
{
    const auto& table = actor.GetActorDefinition().m_barks;
    const auto found = table.find(event);
    // An entry with an empty list counts as no entry, which lets PlayBark take index 0 without a
    // check of its own.
    if (found == table.end() || found->second.empty()) {
        return nullptr;
    }
    return &found->second;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of the text, so "ba" against "bark_" compares unequal instead of
    // reading too far.
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    // The size test has to come first: for a shorter text the unsigned subtraction would wrap
    // round and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The keys one debug switch walks through and how far it got; collected from the
// language table on first use and kept for the program's life.
struct DebugTextList
{
    // Separate from keys, so that a walk that found no key is not repeated on each update.
    bool collected = false;
    std::vector<mapped_const_string_ref> keys;
    // Not reset when the switch goes off; switching on again halfway resumes at this key.
    size_t next = 0;
};

bool IsBarkKey(std::string_view key)
{
    return StartsWith(key, "bark_");
}

bool IsOtherWorldKey(std::string_view key)
{
    const bool prefixed =
        StartsWith(key, "action_") || StartsWith(key, "melee_") || StartsWith(key, "modifier_") ||
        StartsWith(key, "damage_");
    // With these prefixes "melee_x" passes and "melee_x_desc" does not.
    return prefixed && !EndsWith(key, "_desc");
}

template <typename Filter>
void CollectDebugKeys(DebugTextList& list, Filter filter)
{
    if (list.collected) {
        return;
    }
    list.collected = true;
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        for (mapped_const_string_ref key : localization->GetKeys()) {
            if (filter(std::string_view(key.c_str()))) {
                list.keys.push_back(key);
            }
        }
    }
}

} // namespace

ActorBarkSimulator::DebugSwitches ActorBarkSimulator::s_debug;

ActorBarkSimulator::ActorBarkSimulator(Simulator* simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

const BarkDefinition* ActorBarkSimulator::FindBarkDefinition(std::string_view event)
{
    return BarkDefinition::GetTable().Find(event);
}

void ActorBarkSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // m_event stays set after playing, so the delay alone tells whether a bark waits; without
        // this skip a spoken line would be played again on every update.
        if (actor.m_bark.m_delay <= 0.0f) {
            continue;
        }
        // A delay of 0.5 with steps of 0.2 goes to 0.3, 0.1 and then below zero, so the line plays
        // in the third update.
        actor.m_bark.m_delay -= dt;
        if (actor.m_bark.m_delay <= 0.0f) {
            PlayBark(actor);
        }
    }
    if (s_debug.m_testBarks || s_debug.m_testOtherWorld) {
        UpdateDebugTexts();
    }
}

void ActorBarkSimulator::Bark(Actor& actor, std::string_view event)
{
    if (m_world.IsTileHiddenUnder(actor, false)) {
        return;
    }
    // Callers pass views of temporary strings; the actor keeps the interned name, not the view.
    const mapped_const_string_ref name = InternString(event.data(), event.size());
    if (FindBarkLines(actor, name) == nullptr) {
        return;
    }
    const BarkDefinition& definition = BarkDefinitionOrDefault(event);
    // A waiting bark wins ties: with priority 2 pending, a request of 2 is dropped and one of 3
    // goes on. The new one must still pass the checks below before it replaces anything, so a
    // failed roll leaves the old bark waiting.
    if (actor.m_bark.m_delay > 0.0f && actor.m_bark.m_event.c_str()[0] != '\0') {
        const BarkDefinition& pending = BarkDefinitionOrDefault(actor.m_bark.m_event.c_str());
        if (pending.m_priority >= definition.m_priority) {
            return;
        }
    }
    // Nothing clears the id when a text disappears, so it is checked here, on the next request,
    // and reset once neither lookup finds the text.
    if (actor.m_bark.m_textId != 0) {
        // A text spawned this update waits among the pending additions; it counts too.
        if (m_world.FindWorldText(actor.m_bark.m_textId) != nullptr ||
            m_world.FindPendingEntity(actor.m_bark.m_textId) != nullptr) {
            return;
        }
        actor.m_bark.m_textId = 0;
    }
    // The roll comes last so that requests refused above use up no number of the shared generator.
    // With a probability of 0.25 a draw of 0.3 drops the bark and 0.2 lets it through.
    Random* random = GetGlobalRandom();
    if (random == nullptr || random->NextFloat() > definition.m_probability) {
        return;
    }
    actor.m_bark.m_event = name;
    actor.m_bark.m_delay = definition.m_delay;
    // Must play here, because Update passes over actors whose delay is zero or less and would
    // never speak it.
    if (actor.m_bark.m_delay <= 0.0f) {
        PlayBark(actor);
    }
}

// Looks the lines up again from the stored event, as time may have passed since Bark. Both callers
// arrive with the delay already run out, so an early return here drops the bark; it is not tried
// again.
void ActorBarkSimulator::PlayBark(Actor& actor)
{
    const std::vector<mapped_const_string_ref>* lines = FindBarkLines(actor, actor.m_bark.m_event);
    if (lines == nullptr) {
        return;
    }
    size_t index = 0;
    // A single line keeps index 0 and draws no random number.
    if (lines->size() > 1) {
        Random* random = GetGlobalRandom();
        if (random == nullptr) {
            return;
        }
        index = static_cast<size_t>(random->NextInt(static_cast<int32_t>(lines->size())));
    }
    if (m_simulator == nullptr || WorldTextDefinition::GetTable().Find(kBarkWorldText) == nullptr) {
        return;
    }
    const std::string text = LocalizationHandler::GetTextOrKey((*lines)[index]);
    // When no text comes back the id stays as it was, so a line that was not shown does not block
    // the next one.
    if (WorldText* shown = m_simulator->GetWorldTextSimulator().ShowAboveEntity(actor, kBarkWorldText, text)) {
        actor.m_bark.m_textId = shown->m_id;
    }
}

void ActorBarkSimulator::OnDamaged(Actor& actor, int damage)
{
    // Death is tested before the size of the hit, so a killing blow speaks only "death" whatever
    // its damage.
    const bool died = actor.m_hitPoints <= 0;
    const char* event = "damaged_light";
    if (died) {
        event = "death";
    } else if (damage == 0) {
        // The threshold is 40 percent of the definition's hit points, cut to a whole number, and
        // the hit must exceed it: 7 hit points give 2.8, cut to 2, so 2 is still light and 3 is
        // heavy.
        event = "damaged_none";
    } else if (static_cast<int>(static_cast<float>(actor.GetActorDefinition().m_hitPoints) * 0.4f) < damage) {
        event = "damaged_heavy";
    }
    Bark(actor, event);
    if (!died || m_simulator == nullptr) {
        return;
    }
    // The dead actor's definition name is part of the event, so crew can have lines for particular
    // victims and stay silent about others.
    const std::string witnessed = std::string("death_") + actor.GetActorDefinition().GetName().c_str();
    const fpVector2 where = actor.m_physics.GetPosition();
    for (Actor* crew : m_simulator->GetCrewSimulator().GetCrewActors()) {
        const fpVector2 offset = crew->m_physics.GetPosition() - where;
        // Comparing squares saves the root; the limit itself counts, so an offset of (600, 800),
        // exactly 1000 long, still makes a witness.
        if (offset.LengthSquared() <= kDeathWitnessDistance * kDeathWitnessDistance) {
            Bark(*crew, witnessed);
        }
    }
}

void ActorBarkSimulator::BarkLoseHat(Actor& actor)
{
    Bark(actor, "lose_hat");
}

void ActorBarkSimulator::BarkDodged(Actor& actor)
{
    Bark(actor, "dodged");
}

void ActorBarkSimulator::BarkCharging(Actor& actor)
{
    Bark(actor, "charging");
}

void ActorBarkSimulator::BarkRecruited(Actor& actor, bool yes)
{
    Bark(actor, yes ? "recruited_yes" : "recruited_no");
}

void ActorBarkSimulator::BarkMissionStart()
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || encounter->m_disableStartBark || m_simulator == nullptr) {
        return;
    }
    // Each crew actor goes through Bark's checks and roll on its own, so some may speak while
    // others stay silent.
    for (Actor* crew : m_simulator->GetCrewSimulator().GetCrewActors()) {
        Bark(*crew, "mission_start");
    }
}

void ActorBarkSimulator::BarkEvac()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Bark(static_cast<Actor&>(*entity), "evac");
    }
}

void ActorBarkSimulator::BarkActionSelected(Actor& actor)
{
    if (actor.m_currentAction == nullptr) {
        return;
    }
    // Actions for which the actor has no lines need no test here; Bark finds no entry and returns.
    Bark(actor, std::string("selected_") + actor.GetCurrentActionName().c_str());
}

void ActorBarkSimulator::BarkActionPerformed(Actor& actor)
{
    if (actor.m_currentAction == nullptr) {
        return;
    }
    if (!actor.m_path.IsEmpty() && m_simulator != nullptr) {
        // The front of m_nodes is taken as the path's destination.
        const GraphNode* destination = actor.m_path.m_nodes.front().m_node;
        if (destination != nullptr &&
            m_simulator->GetActorSimulator().GetMovement().GetCover(destination->m_tile, 0) != 0) {
            // Replaces the "performed_" event and does not fall back to it: an actor without
            // "move_to_cover" lines says nothing here.
            Bark(actor, "move_to_cover");
            return;
        }
    }
    Bark(actor, std::string("performed_") + actor.GetCurrentActionName().c_str());
}

void ActorBarkSimulator::BarkOrder(Actor& actor)
{
    Bark(actor, std::string("order_") + std::string(GetAIOrderKindName(actor.m_aiOrder.kind)));
}

// ActorModifierSimulator::ShowFresh calls this once per fresh instance, so several instances of
// one modifier ask several times; Bark drops repeats while one waits or is shown.
void ActorBarkSimulator::BarkModifier(Actor& actor, std::string_view modifierName)
{
    Bark(actor, std::string("modifier_") + std::string(modifierName));
}

void ActorBarkSimulator::UpdateDebugTexts()
{
    static DebugTextList barkTexts;
    static DebugTextList otherTexts;
    Actor* actor = m_world.GetCurrentActor();
    if (actor == nullptr || actor->GetRemovalState() != 0 || m_simulator == nullptr ||
        WorldTextDefinition::GetTable().Find(kBarkWorldText) == nullptr) {
        return;
    }
    // Waits for the previous text to go, an ordinary bark included, so the keys appear one after
    // another.
    if (actor->m_bark.m_textId != 0 && (m_world.FindWorldText(actor->m_bark.m_textId) != nullptr ||
                                        m_world.FindPendingEntity(actor->m_bark.m_textId) != nullptr)) {
        return;
    }
    // With both switches on the bark texts go first. The reference lets the end of the list turn
    // off exactly the switch being served, after which the other list gets its turn.
    bool& on = s_debug.m_testBarks ? s_debug.m_testBarks : s_debug.m_testOtherWorld;
    DebugTextList& list = s_debug.m_testBarks ? barkTexts : otherTexts;
    if (s_debug.m_testBarks) {
        CollectDebugKeys(list, IsBarkKey);
    } else {
        CollectDebugKeys(list, IsOtherWorldKey);
    }
    if (list.next < list.keys.size()) {
        // The position moves on before the text is shown, so a key that yields no text cannot hold
        // up the walk.
        const std::string text = LocalizationHandler::GetTextOrKey(list.keys[list.next++]);
        if (WorldText* shown = m_simulator->GetWorldTextSimulator().ShowAboveEntity(*actor, kBarkWorldText, text)) {
            actor->m_bark.m_textId = shown->m_id;
        }
    }
    // Tested in the same call that shows the last key: with 3 keys the third one raises next to 3
    // and the switch goes off at once. An empty list switches off without showing anything.
    if (list.next >= list.keys.size()) {
        on = false;
    }
}

} // namespace zov
