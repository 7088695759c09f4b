/*
 * Gives actions their shared availability test and default life cycle, and builds them from data.
 * At start-up the class names go into one map; later a definition is found by name, its class
 * picks the creator, and the new action comes back in a counted handle. While an action is
 * selected, a confirmation or its button raises m_selectionFinished, and the next update turns
 * that flag into context.done. The default Perform ends at once, so a class whose effect takes
 * time has to override it.
 */
#include "Action.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "AIScoring.h"

#include "ActionChargeBeam.h"
#include "ActionChargeHeal.h"
#include "ActionDefinition.h"
#include "ActionActivate.h"
#include "ActionActivateTurret.h"
#include "ActionAddObject.h"
#include "ActionFreeFire.h"
#include "ActionGuard.h"
#include "ActionHeal.h"
#include "ActionMelee.h"
#include "ActionRoam.h"
#include "ActionSpawnActor.h"
#include "ActionSpawnChildObjects.h"
#include "ActionSpawnGroup.h"
#include "ActionSpawnReinforcements.h"
#include "ActionTeleport.h"
#include "ActionSelfDestruct.h"
#include "ActionSetModifier.h"
#include "ActionTaunt.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "ArchiveIO.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "Simulator.h"
#include "WorldState.h"

#include <unordered_map>
#include <utility>

namespace zov {

namespace {

// Filled at start-up on the main thread; read-only afterwards.
std::unordered_map<std::string, ActionCreator>& ActionClasses()
{
    static std::unordered_map<std::string, ActionCreator> classes;
    return classes;
}

// 0 tactics, 1 roaming; a world without a context plays tactics.
int32_t ActionGameMode(const WorldState* world)
{
    if (world == nullptr || world->GetContext() == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(world->GetContext()->GetState());
}

// The first availability rule, the action rules' CanActNow; without a simulator (tools)
// nothing holds the actor back.
bool CanActorActNow(const ActorContext& context)
{
    return context.simulator == nullptr ||
           context.simulator->GetActorSimulator().GetActions().CanActNow(*context.actor);
}

} // namespace

// Copies the values as they stand now; later changes to the actor show only through the actor
// pointer. knownTargets stays null, which makes GetKnownTargets use the actor's own set.
ActorContext::ActorContext(Simulator* simulatorIn, WorldState* worldIn, Actor& actorIn)
    : simulator(simulatorIn), world(worldIn), actor(&actorIn)
{
    position = actorIn.m_physics.GetPosition();
    const fpRect& bounds = actorIn.m_physics.m_bounds;
    // The physics bounds are an offset from the position: position (100, 200) with bounds starting
    // at (-10, -40) puts the box's origin at (90, 160).
    boundsOrigin = fpVector2(position.x + bounds.x, position.y + bounds.y);
    boundsSize = fpVector2(bounds.w, bounds.h);
    tile = actorIn.GetTile();
    moved = actorIn.m_moved;
    shotsFired = actorIn.m_shotsFired;
    actionsLeft = actorIn.m_actionsLeft;
    walkLeft = actorIn.m_movementLeft;
}

const HashSetRH<uint32_t>& ActorContext::GetKnownTargets() const
{
    return knownTargets != nullptr ? *knownTargets : actor->m_knownTargets;
}

ActorContext ActorContext::AtTile(const ActorContext& context, const iVector2& tile)
{
    ActorContext result = context;
    result.tile = tile;
    // Compared with the context passed in, not with the actor's own tile: copying a copy that
    // stands at (3, 0) to (3, 0) gives false, and to (4, 0) gives true.
    result.moved = tile != context.tile;
    result.position = context.actor->GetTilePosition(tile);
    const fpRect& bounds = context.actor->m_physics.m_bounds;
    result.boundsOrigin = fpVector2(result.position.x + bounds.x, result.position.y + bounds.y);
    result.boundsSize = fpVector2(bounds.w, bounds.h);
    return result;
}

ActorContext ActorContext::AtPosition(const ActorContext& context, const fpVector2& position)
{
    // AtTile supplies the tile, the moved flag and the box size. Its standing position is then
    // replaced by the exact point, so the box origin has to be worked out again to match.
    ActorContext result = AtTile(context, context.actor->GetTileAt(position));
    result.position = position;
    const fpRect& bounds = context.actor->m_physics.m_bounds;
    result.boundsOrigin = fpVector2(position.x + bounds.x, position.y + bounds.y);
    return result;
}

Action::Action(std::shared_ptr<const ActionDefinition> definition) : m_definition(std::move(definition))
{
    ASSERT_PROGRAMMER(m_definition != nullptr, "An action needs a definition");
}

Action::~Action() = default;

// The first reason found wins, so an action both used up and cooling down reports that it is used
// up. Remaining actions and the moved flag come from the context, while counters, filters and
// disabled names are read from the live actor.
bool Action::CanUse(ActorContext& context)
{
    const Actor& actor = *context.actor;
    const ActionDefinition& definition = *m_definition;
    if (IsUsedUp(actor)) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_used_up_feedback");
        return false;
    }
    if (IsOnCooldown(actor)) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_cooldown_feedback");
        return false;
    }
    const int32_t mode = ActionGameMode(context.world);
    const bool roaming = mode == static_cast<int32_t>(GameState::Roaming);
    // m_gameState has one bit per mode: the value 2 allows roaming (mode 1) and refuses tactics
    // (mode 0), since 2 & (1 << 0) is 0. The range test keeps the shift inside a 32-bit int.
    const bool modeAllowed = mode >= 0 && mode < 31 && (definition.m_gameState & (1 << mode)) != 0;
    const char* type = definition.m_type.c_str();
    const bool typeAllowed = type[0] == '\0' || actor.m_actionTypeFilter.empty() ||
                             actor.m_actionTypeFilter.find(std::string_view(type)) != actor.m_actionTypeFilter.end();
    // With no actions left, a free action stays usable until the actor is committed, and roaming
    // drops the cost altogether.
    const bool usable =
        CanActorActNow(context) && !m_suppressed &&
        actor.m_disabledActions.find(std::string_view(definition.GetName().c_str())) == actor.m_disabledActions.end() &&
        !(definition.m_stationary && context.moved) && modeAllowed &&
        (context.actionsLeft > 0 || (definition.m_free && !actor.m_committed) || roaming) && typeAllowed;
    if (!usable) {
        m_feedbackText = LocalizationHandler::GetTextOrKey("action_disabled_generic_feedback");
        return false;
    }
    m_feedbackText.clear();
    return true;
}

void Action::OnSelect(ActionContext&) {}

bool Action::HandleInput(UserInput&, ActionContext&)
{
    return false;
}

void Action::Confirm(ActionContext&)
{
    m_selectionFinished = true;
}

void Action::OnActionButton(ActionContext&)
{
    if (!m_definition->m_isBaseAction) {
        m_selectionFinished = true;
    }
}

void Action::UpdateSelected(const FrameTime&, ActionContext& context)
{
    if (m_definition->m_isBaseAction) {
        context.done = true;
    } else if (m_selectionFinished) {
        // Lowering the flag here makes a later selection of the same action wait for its own
        // confirmation instead of starting at once.
        m_selectionFinished = false;
        context.done = true;
    }
}

void Action::Perform(const FrameTime&, ActionContext& context)
{
    context.done = true;
}

void Action::OnEnd(ActionContext&) {}

bool Action::IsOnCooldown(const Actor& actor) const
{
    const auto counter = actor.m_cooldowns.find(m_id);
    return counter != actor.m_cooldowns.end() && counter->second > 0;
}

// A limit of zero or less means unlimited uses. With a limit of 2, a counter of 1 still allows the
// action and a counter of 2 blocks it.
bool Action::IsUsedUp(const Actor& actor) const
{
    if (m_definition->m_usesPerMission <= 0) {
        return false;
    }
    const auto counter = actor.m_uses.find(m_id);
    return counter != actor.m_uses.end() && counter->second >= m_definition->m_usesPerMission;
}

bool Action::IsReady() const
{
    return true;
}

bool Action::HasPlannedPath() const
{
    return false;
}

void Action::OnTurnStart(ActionContext&) {}

// The values are written without names, so ReadState has to take them in the same order; a change
// to one needs the same change in the other.
void Action::WriteState(OutputArchive& archive) const
{
    ArchiveWriteBool(archive, m_classChanged);
    ArchiveWriteBool(archive, m_inputDone);
    ArchiveWriteBool(archive, m_selectionFinished);
}

void Action::ReadState(InputArchive& archive)
{
    ArchiveReadBool(archive, m_classChanged);
    ArchiveReadBool(archive, m_inputDone);
    ArchiveReadBool(archive, m_selectionFinished);
}

void Action::AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders)
{
    AddAbilityOrder(context, abilityIndex, orders, false, false);
}

// The order is complete before it joins the list, so a lookup that throws leaves orders as it was.
// A negative index turns into a huge size_t, which at() refuses as well.
void Action::AddAbilityOrder(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders,
                             bool withDistanceTerms, bool withCoverTerms, float baseInput)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    // at() throws for an index or weight the data does not hold, so a bad entry never
    // reads past the list.
    const AIAbility& ability = ai.m_abilities.at(static_cast<size_t>(abilityIndex));
    AIOrder order;
    order.kind = kAIOrderAbility;
    order.tile = context.tile;
    order.abilityIndex = abilityIndex;
    order.AddWeight(ability.m_weights.at("BaseWeight"), baseInput);
    if (withDistanceTerms) {
        AddDistanceTerms(context, order);
    }
    if (withCoverTerms) {
        AddCoverTerms(context, order);
    }
    AddMeleeRangeTerm(context, order);
    orders.push_back(std::move(order));
}

// The caller's timer holds the stage: idle starts the animation, then the second counts down. With
// a step of 0.25 the first call sets 1.0, the next three leave 0.75, 0.5 and 0.25, and the fifth
// returns true. A further call would start the animation again.
bool Action::PlayActivation(const FrameTime& time, ActionContext& context, float& timer)
{
    if (timer <= 0.0f) {
        context.actor->SignalAnimation("specialActivate");
        timer = 1.0f;
        context.done = false;
        return false;
    }
    timer -= time.m_step;
    if (timer > 0.0f) {
        context.done = false;
        return false;
    }
    timer = 0.0f;
    context.done = true;
    return true;
}

// A new action starts at count 0, and the first handle raises it to 1. The count is a plain
// integer, so handles must stay on one thread.
void intrusive_ptr_add_ref(Action* action)
{
    ++action->m_refCount;
}

void intrusive_ptr_release(Action* action)
{
    ASSERT_PROGRAMMER(action->m_refCount > 0, "Action released more often than held");
    if (--action->m_refCount == 0) {
        delete action;
    }
}

bool RegisterActionClass(const std::string& className, ActionCreator creator)
{
    ASSERT_PROGRAMMER(creator != nullptr, "Action class " << className << " needs a creator");
    return ActionClasses().emplace(className, std::move(creator)).second;
}

// The strings are matched against the class named in a definition, so renaming one here without
// the data makes CreateActionByName return null for it. Calling this twice changes nothing, as the
// first entry under a name stays.
void RegisterActionClasses()
{
    // Only the classes that exist so far; a definition naming another makes no action.
    RegisterActionClass<ActionWalk>("Walk");
    // Free movement outside combat.
    RegisterActionClass<ActionRoam>("Roam");
    RegisterActionClass<ActionFreeFire>("FreeFire");
    RegisterActionClass<ActionGuard>("Guard");
    RegisterActionClass<ActionHeal>("Heal");

    // Close combat.
    RegisterActionClass<ActionMelee>("Melee");
    // Spending the charges of the chargebeam perk.
    RegisterActionClass<ActionChargeBeam>("ChargeBeam");
    RegisterActionClass<ActionChargeHeal>("ChargeHeal");

    // Spawning and teleporting.
    RegisterActionClass<ActionSpawnActor>("SpawnActor");
    RegisterActionClass<ActionSpawnGroup>("SpawnGroup");
    RegisterActionClass<ActionSpawnReinforcements>("SpawnReinforcements");
    RegisterActionClass<ActionSpawnChildObjects>("SpawnChildObjects");
    RegisterActionClass<ActionTeleport>("Teleport");
    // Field actions: modifiers, taunts, self-destruction, turrets and placed objects.
    RegisterActionClass<ActionSetModifier>("SetModifier");
    RegisterActionClass<ActionTaunt>("Taunt");
    RegisterActionClass<ActionSelfDestruct>("SelfDestruct");
    RegisterActionClass<ActionActivateTurret>("ActivateTurret");
    RegisterActionClass<ActionAddObject>("AddObject");
    // Using what stands on the tile: objects, shops, talks and recruits.
    RegisterActionClass<ActionActivate>("Activate");
}

ActionHandle CreateActionByName(std::string_view definitionName)
{
    std::shared_ptr<const ActionDefinition> definition = ActionDefinition::GetTable().FindShared(definitionName);
    if (definition == nullptr) {
        return nullptr;
    }
    const auto creator = ActionClasses().find(definition->m_class.c_str());
    if (creator == ActionClasses().end()) {
        return nullptr;
    }
    // The definition is handed over last, because the class name used for the lookup lives inside
    // it. The new action has id 0 until it joins an actor.
    return creator->second(std::move(definition));
}

} // namespace zov
