// The counting side of the status modifiers: faction and actor-done ticks, the action
// hooks, the effects they trigger and the area application.

#include "ActorModifierSimulator.h"

#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "ModifierDefinition.h"
#include "PhysicsSimulator.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zov {

namespace {

// A remove-on-action rule names this Type or "any".
bool TickNamesAction(const mapped_const_string_ref& rule, const char* actionType)
{
    // An empty rule matches no action, so a modifier without one is not removed here. An
    // actionType of null can still match "any".
    if (rule.empty() || rule.c_str()[0] == '\0') {
        return false;
    }
    return std::strcmp(rule.c_str(), "any") == 0 ||
           (actionType != nullptr && std::strcmp(rule.c_str(), actionType) == 0);
}

// Keeps the names unique, so several instances of one modifier lead to a single RemoveModifier
// call later.
void TickNote(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
    }
}

} // namespace

// Lowers the counts that this tick drives, for the actors of one faction. The tick is compared
// with GetRemoveTime by number, so the two enums must keep matching values. From a count of 2, the
// first matching tick leaves 1 and the second removes the instance.
void ActorModifierSimulator::TickModifiers(std::string_view faction, ModifierTick tick)
{
    const int32_t value = static_cast<int32_t>(tick);
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (faction != actor.m_faction.c_str() || actor.m_modifiers.empty()) {
            continue;
        }
        bool removed = false;
        for (auto entry = actor.m_modifiers.begin(); entry != actor.m_modifiers.end();) {
            std::vector<Instance>& instances = entry->second;
            // Walked from the back, because an erase shifts the later entries down while the lower
            // indices still to come stay valid.
            for (size_t i = instances.size(); i-- > 0;) {
                Instance& instance = instances[i];
                const ModifierDefinition& definition = *instance.definition;
                const bool timed = static_cast<int32_t>(definition.GetRemoveTime()) == value;
                // Modifiers with an action rule also count down at turn start, whatever their
                // remove time is. Reaching 0 that way does not remove them: it lets
                // OnActionStarted and OnActionsDone act, which pass over instances with 1 or more
                // left.
                const bool byAction =
                    tick == ModifierTick::TurnStart &&
                    (!definition.GetRemoveOnActionDone().empty() || !definition.GetRemoveOnActionSelected().empty());
                const int32_t before = instance.remaining;
                if (before > 0 && (timed || byAction)) {
                    --instance.remaining;
                }
                // An instance at 0 (RoundsActive 0) waits for its action rule instead.
                if (timed && before == 1) {
                    RemoveEffects(actor, instance);
                    instances.erase(instances.begin() + static_cast<std::ptrdiff_t>(i));
                    removed = true;
                }
            }
            // The end animation is looked up through entry->first, so it comes before the map
            // erase. The erase gives the next entry, which is why the loop header has no
            // increment.
            if (instances.empty()) {
                PlayEndAnimation(actor, FindModifierDefinition(entry->first));
                entry = actor.m_modifiers.erase(entry);
                removed = true;
            } else {
                ++entry;
            }
        }
        if (removed) {
            RefreshStats(actor);
        }
    }
}

// Counts down the modifiers that end with the actor's own turn and fires the actor-done effects.
// Names are gathered and handled after the loop, since adding or removing inside it would change
// the map being walked. An instance that expires here still gets its trigger once more.
void ActorModifierSimulator::OnTurnEnd(Actor& actor)
{
    std::vector<std::string> toRemove;
    std::vector<std::string> toApply;
    for (auto& [name, instances] : actor.m_modifiers) {
        for (size_t i = instances.size(); i-- > 0;) {
            Instance& instance = instances[i];
            // The trigger below may add actions or movement but never touches the map.
            const std::shared_ptr<const ModifierDefinition> definition = instance.definition;
            if (definition->GetRemoveTime() == ModifierRemoveTime::ActorDone) {
                // Unlike in TickModifiers, a count of 0 expires here too: 1 and 0 both pass the
                // test below, while 2 becomes 1 and lives on.
                const int32_t before = instance.remaining--;
                if (before <= 1) {
                    TickNote(toRemove, name);
                }
            }
            ApplyTriggerEffects(actor, *definition, ModifierDefinition::kActorDoneKey, toApply);
        }
    }
    RemoveThenApply(actor, toRemove, toApply);
}

// Removes the modifiers whose selected rule names this action, once their count has run out. An
// instance with 1 or more left ignores the action, so the count works as a delay before the rule.
void ActorModifierSimulator::OnActionStarted(Actor& actor, const char* actionType)
{
    std::vector<std::string> toRemove;
    for (const auto& [name, instances] : actor.m_modifiers) {
        for (const Instance& instance : instances) {
            if (instance.remaining < 1 &&
                TickNamesAction(instance.definition->GetRemoveOnActionSelected(), actionType)) {
                TickNote(toRemove, name);
            }
        }
    }
    RemoveThenApply(actor, toRemove, {});
}

// Returns at once while the actor has actions left. After the last one, the done rule can end a
// modifier and a closing movement can fire its move-done effects, both for instances with a count
// below 1.
void ActorModifierSimulator::OnActionsDone(Actor& actor, const char* actionType)
{
    if (actor.m_actionsLeft > 0) {
        return;
    }
    const bool movement = actionType != nullptr && std::strcmp(actionType, "movement") == 0;
    std::vector<std::string> toRemove;
    std::vector<std::string> toApply;
    for (auto& [name, instances] : actor.m_modifiers) {
        for (const Instance& instance : instances) {
            if (instance.remaining >= 1) {
                continue;
            }
            if (TickNamesAction(instance.definition->GetRemoveOnActionDone(), actionType)) {
                TickNote(toRemove, name);
            }
            if (movement) {
                ApplyTriggerEffects(actor, *instance.definition, ModifierDefinition::kMoveDoneKey, toApply);
            }
        }
    }
    RemoveThenApply(actor, toRemove, toApply);
}

// Removal goes first, so a modifier named in both lists ends up applied and not lost.
void ActorModifierSimulator::RemoveThenApply(Actor& actor, const std::vector<std::string>& toRemove,
                                             const std::vector<std::string>& toApply)
{
    for (const std::string& name : toRemove) {
        RemoveModifier(actor, name);
    }
    for (const std::string& name : toApply) {
        AddModifier(actor, name);
    }
}

// Applies what the definition sets for one trigger key. A modifier to add is just noted in
// toApply, because the callers are still walking m_modifiers.
void ActorModifierSimulator::ApplyTriggerEffects(Actor& actor, const ModifierDefinition& definition, int32_t trigger,
                                                 std::vector<std::string>& toApply)
{
    const PropertyMap* properties = definition.FindDoneProperties(trigger);
    if (properties == nullptr || properties->Empty()) {
        return;
    }
    // The hit points change only through the step, which needs the text to show: a
    // definition without one changes nothing.
    const int32_t hitPoints = properties->GetInt("HitPoints", 0);
    if (m_simulator != nullptr && !definition.GetLocalizedNameId().empty() &&
        !definition.GetWorldTextDefinition().empty()) {
        // A hit point change of 0 still makes a step, so its text is shown. If no step comes back,
        // the actions and movement below still apply.
        SequenceActorEffect* step =
            m_simulator->GetSequenceSimulator().PushActorEffect(actor, definition.GetName().c_str());
        if (step != nullptr) {
            step->m_hitPointChange = hitPoints;
            step->m_text = LocalizationHandler::GetTextOrKey(definition.GetLocalizedNameId());
            step->m_worldText = definition.GetWorldTextDefinition().c_str();
            step->m_secondLine = definition.GetIcon().empty() ? std::string() : definition.GetIcon().c_str();
            const mapped_const_string_ref& tutorial = definition.GetTickTutorial();
            const GameContext* context = m_world.GetContext();
            if (!tutorial.empty() && tutorial.c_str()[0] != '\0' && context != nullptr &&
                context->ShouldShowTutorialPopup(tutorial.c_str())) {
                step->m_tutorialPopup = tutorial.c_str();
            }
        }
    }
    const int32_t addActions = properties->GetInt("AddRemainingActions", 0);
    // Summed in 64 bits and clamped so that it cannot wrap: 2147483647 plus 1 stays 2147483647. A
    // negative value takes actions away.
    const int64_t actions = static_cast<int64_t>(actor.m_actionsLeft) + addActions;
    actor.m_actionsLeft = static_cast<int32_t>(std::clamp<int64_t>(actions, INT32_MIN, INT32_MAX));
    if (properties->GetBool("RestoreMovement", false)) {
        actor.m_movementLeft = actor.GetActorDefinition().m_walkDistance;
    }
    std::string apply = properties->GetString("ApplyModifier", std::string());
    if (!apply.empty()) {
        toApply.push_back(std::move(apply));
    }
}

// Refreshes the modifier on activated actors of one side around the source. A square from the
// physics query is narrowed by side, distance and line of fire. With friends set, the source
// passes the side test too, as it shares its own faction.
void ActorModifierSimulator::ApplyAreaModifier(Actor& source, std::string_view name, bool friends, float radius,
                                               float lineRange)
{
    if (m_simulator == nullptr || !(lineRange >= 0.0f)) {
        return;
    }
    const fpVector2 origin = source.m_physics.GetBoundsCentre();
    // Reaches lineRange to either side of the centre: 100 around (500, 300) spans 400 to 600 and
    // 200 to 400. The query covers no more than this, even if radius is larger.
    const fpRect square(origin.x - lineRange, origin.y - lineRange, lineRange * 2.0f, lineRange * 2.0f);
    std::vector<Actor*> candidates;
    m_simulator->GetPhysicsSimulator().GetActorsInRect(square, candidates);
    const fpVector2 sourcePosition = source.m_physics.GetPosition();
    const ActorContext context(m_simulator, &m_world, source);
    const iVector2 sourceTile = source.GetTile();
    for (Actor* actor : candidates) {
        if (actor == nullptr || !actor->m_activated) {
            continue;
        }
        const bool sameSide = actor->m_faction == source.m_faction;
        if (sameSide != friends) {
            continue;
        }
        const fpVector2 position = actor->m_physics.GetPosition();
        // Within the radius an actor takes the modifier without a line test.
        const float distance = std::hypot(position.x - sourcePosition.x, position.y - sourcePosition.y);
        // Beyond the radius only what sees the source within the line range takes
        // it, by the AI's own line test: out of range is no line at all.
        if (distance > radius) {
            const LineOfFire line = GetLineOfFire(context, *actor, actor->GetTile(), source, sourceTile, lineRange);
            if (line == kLineOfFireOutOfRange || line == kLineOfFireBlocked) {
                continue;
            }
        }
        if (Instance* instance = Refresh(*actor, name)) {
            instance->source = source.m_id;
        }
    }
}

} // namespace zov
