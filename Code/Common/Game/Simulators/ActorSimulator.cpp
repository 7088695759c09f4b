/*
 * Drives the actors of the world frame by frame and delegates the detail to owned sub-simulators
 * for movement, aiming, barks, AI, modifiers, actions and alert. Update sets the order: the
 * sequence queue decides whether anyone may act, the active actor's AI and the actions move on,
 * then a walk over the actors handles aim, cover, movement and darkening. World and game state
 * signals come in through connections made in the constructor. The steps talk through fields on
 * the actor: m_poseRefresh asks for a new cover decision, and m_meleeContacts influences cover and
 * the charge effect. Turn changes go out through the TurnSimulator, waits and healing through the
 * sequence queue.
 */
#include "ActorSimulator.h"

#include "AIScoring.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorActionSimulator.h"
#include "ActorAimingSimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorMovementSimulator.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "DamageInfo.h"
#include "EncounterDefinition.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "Graph.h"
#include "HitResult.h"
#include "LocalizationHandler.h"
#include "MissionKeywords.h"
#include "PassiveAbilitySimulator.h"
#include "PhysicsObject.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zov {

// One set of switches shared by all instances. m_refill and m_damage are one-shot requests,
// cleared once handled, while m_noClip and m_postDelay are read as standing switches.
ActorSimulator::DebugSwitches ActorSimulator::s_debug;

namespace {

// Physics categories of the objects that can stand on a tile.
constexpr uint32_t kActorAtTileMask = 193;

// Whether the actor is on its way to the tile: its path ends there.
bool ActorWalksTo(const Actor& actor, const iVector2& tile)
{
    if (actor.m_path.IsEmpty()) {
        return false;
    }
    // The destination sits at the front of the node list, so front() is the tile reached last, not
    // the next one on the way.
    const GraphNode* destination = actor.m_path.m_nodes.front().m_node;
    return destination != nullptr && destination->m_tile == tile;
}

bool ActorQueryBoxesOverlap(const fpRect& a, const fpRect& b)
{
    // The comparisons are strict, so boxes that only share an edge do not overlap: with a from 0
    // to 10 and b starting at 10, the test 10 < 10 fails. An object flush against a tile therefore
    // does not occupy it.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool ActorStateNameStartsWith(const std::string& name, std::string_view prefix)
{
    return name.size() >= prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix;
}

} // namespace

namespace {

// Off where no settings store runs or the key is not declared.
bool ReadActorCameraSetting(const char* key)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) && settings->GetBool(key);
}

// An AI actor in state 2 with a melee order counts as in contact even while its contact list is
// empty, so it leaves cover and loses its charge effect before any neighbour has been recorded.
bool ActorHasMeleeContact(const Actor& actor)
{
    return !actor.m_meleeContacts.empty() || (actor.m_aiState == 2 && actor.m_aiOrder.kind == kAIOrderMelee);
}

} // namespace

// Builds the sub-simulators and reads both camera settings once. The signal handlers capture this,
// so their connections are kept in m_connections and must not outlive the object.
ActorSimulator::ActorSimulator(Simulator* simulator, WorldState& world)
    : m_movement(std::make_unique<ActorMovementSimulator>(simulator, world))
    , m_aiming(std::make_unique<ActorAimingSimulator>(simulator, world))
    , m_barks(std::make_unique<ActorBarkSimulator>(simulator, world))
    , m_ai(std::make_unique<ActorAISimulator>(simulator, world))
    , m_modifiers(std::make_unique<ActorModifierSimulator>(simulator, world))
    , m_actions(std::make_unique<ActorActionSimulator>(simulator, world))
    , m_alert(std::make_unique<ActorAlertSimulator>(simulator, world))
    , m_simulator(simulator)
    , m_world(world)
    , m_rubberBand(ReadActorCameraSetting("TacticsCamera.RubberBand"))
    , m_mouseControl(ReadActorCameraSetting("TacticsCamera.MouseControl"))
{
    // Without a Simulator (world-only tests) nothing hears the world's events.
    if (m_simulator == nullptr) {
        return;
    }
    if (GameContext* context = m_world.GetContext()) {
        m_connections.push_back(context->StateChanged.Connect(
            [this, context]() { OnGameStateChanged(static_cast<int32_t>(context->GetState())); }));
    }
    m_connections.push_back(m_world.EntityAdded.Connect(this, &ActorSimulator::OnActorAdded));
    m_connections.push_back(m_world.EntityRemoved.Connect(this, &ActorSimulator::OnActorRemoved));
}

ActorSimulator::~ActorSimulator()
{
    // Listeners first, then the members in reverse order.
    m_connections.clear();
    // The explicit resets fix the teardown order here, whatever the order of declaration in the
    // class. Keep them the reverse of the constructor's list when adding a sub-simulator.
    m_alert.reset();
    m_actions.reset();
    m_modifiers.reset();
    m_ai.reset();
    m_barks.reset();
    m_aiming.reset();
    m_movement.reset();
}

ActorActionSimulator& ActorSimulator::GetActions()
{
    return *m_actions;
}

bool ActorSimulator::IsPlayerActor(const Actor& actor) const
{
    return m_world.GetPlayerFaction() == actor.m_faction.c_str();
}

// Needs both budgets spent and no action state at all. An actor with the default action still
// selected is not exhausted by this test, although CheckActiveActorDone accepts it as idle.
bool ActorSimulator::IsExhausted(const Actor& actor)
{
    return actor.m_actionsLeft < 1 && actor.m_movementLeft <= 0.0f && actor.m_actionState == Actor::kActionNone;
}

// An active actor that is already being removed counts as none, so callers need only the null
// check.
Actor* ActorSimulator::GetActiveActor() const
{
    Actor* actor = m_world.GetCurrentActor();
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

// Looks in two passes: physics objects on the tile first, then actors whose path ends there. The
// exclude argument matters only for actors, and overlap only for other objects, which then also
// match when their box merely reaches into the tile. Returns null for a free tile. It overwrites
// the shared m_queryResults, so a caller must not be iterating over that list.
GameObject* ActorSimulator::FindActorAtTile(const iVector2& tile, const Actor* exclude, bool overlap)
{
    const fpRect box(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight, kTileWidth,
                     kTileHeight);
    m_queryResults.clear();
    m_world.m_physicsWorld.GetObjects(box, kActorAtTileMask, m_queryResults);
    for (PhysicsObject* object : m_queryResults) {
        Entity* entity = object->m_owner;
        if (entity == nullptr || entity->GetType() != EntityType::GameObject || entity->GetRemovalState() != 0) {
            continue;
        }
        GameObject& gameObject = static_cast<GameObject&>(*entity);
        if (gameObject.m_state > 1) {
            continue;
        }
        if (entity->IsActor()) {
            const Actor& actor = static_cast<const Actor&>(*entity);
            // A walking actor is skipped here because it occupies its destination, not the tile it
            // is crossing. The second pass picks it up there.
            if (&actor != exclude && actor.m_path.IsEmpty() && actor.GetTile() == tile) {
                return &gameObject;
            }
            continue;
        }
        if (entity->GetTile() == tile) {
            return &gameObject;
        }
        if (overlap) {
            const fpVector2 position = object->GetPosition();
            const fpRect bounds(position.x + object->m_bounds.x, position.y + object->m_bounds.y, object->m_bounds.w,
                                object->m_bounds.h);
            if (ActorQueryBoxesOverlap(bounds, box)) {
                return &gameObject;
            }
        }
    }
    // An actor on its way counts on the tile it walks to.
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (&actor != exclude && actor.GetRemovalState() == 0 && ActorWalksTo(actor, tile)) {
            return &actor;
        }
    }
    return nullptr;
}

// Goes through the registry instead of the physics query, and gives each actor one tile: its own
// when it stands, its destination when it walks. An actor crossing (2,3) on its way to (5,3) is
// found at (5,3) and not at (2,3).
Actor* ActorSimulator::FindStandingActor(const iVector2& tile, const Actor* exclude)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (&actor == exclude || actor.GetRemovalState() != 0 || actor.m_state > 1) {
            continue;
        }
        if (actor.m_path.IsEmpty() ? actor.GetTile() == tile : ActorWalksTo(actor, tile)) {
            return &actor;
        }
    }
    return nullptr;
}

// Gathers in one query the tiles that single FindActorAtTile calls without overlap could report as
// taken. The result is a superset: physics objects are not filtered by exclude, state or removal,
// and a tile may appear twice. A listed tile is thus only possibly occupied, while one that is not
// listed needs no further query. The tiles are appended, so the caller clears out.
void ActorSimulator::CollectStandingTiles(const fpRect& area, const Actor* exclude, std::vector<iVector2>& out)
{
    // Widened by a tile so that no rounding at the edge of the physics overlap test can
    // drop an object a single tile's query would find.
    const fpRect wide(area.x - kTileWidth, area.y - kTileHeight, area.w + 2.0f * kTileWidth,
                      area.h + 2.0f * kTileHeight);
    m_queryResults.clear();
    m_world.m_physicsWorld.GetObjects(wide, kActorAtTileMask, m_queryResults);
    for (const PhysicsObject* object : m_queryResults) {
        const Entity* entity = object->m_owner;
        // Without overlap, FindActorAtTile takes an object only on its own tile.
        if (entity != nullptr && entity->GetType() == EntityType::GameObject) {
            out.push_back(entity->GetTile());
        }
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        if (&actor != exclude && !actor.m_path.IsEmpty() && actor.m_path.m_nodes.front().m_node != nullptr) {
            out.push_back(actor.m_path.m_nodes.front().m_node->m_tile);
        }
    }
}

// The first unfinished step alone decides, and whatever waits behind it is ignored. Projectiles,
// conversations, actor effects and teleports let the actors go on, other kinds hold them. A queue
// that is empty or holds only finished steps returns true.
bool ActorSimulator::ActorsMayAct() const
{
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        if (step->m_finished) {
            continue;
        }
        const std::string& type = step->m_type;
        return type == SequenceProjectile::kTypeName || type == SequenceConversation::kTypeName ||
               type == SequenceActorEffect::kTypeName || type == SequenceTeleport::kTypeName;
    }
    return true;
}

void ActorSimulator::OnGameStateChanged(int32_t state)
{
    // Movement, actions and AI planning are reset before StartTurns below, so that the first turn
    // does not begin with leftovers from the previous state.
    m_movement->Invalidate();
    m_actions->ResetAllActions();
    m_ai->ResetPlanner();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        // Cover exists only in Tactics, so a state change makes each actor decide its cover anew
        // at its next UpdateAnimationFlags.
        static_cast<Actor&>(*entity).m_poseRefresh = true;
    }
    if (state == static_cast<int32_t>(GameState::Tactics)) {
        if (m_simulator != nullptr) {
            m_simulator->GetTurnSimulator().StartTurns();
        }
    } else if (state == static_cast<int32_t>(GameState::Roaming)) {
        m_modifiers->RemoveAllOfEveryActor();
    }
}

// Sets up an actor that joins the world. A newly created one gets its actions and perks before
// RefreshActorStats runs, and its hit points afterwards, so it starts at the definition's value
// whatever the refresh did to them.
void ActorSimulator::OnActorAdded(Entity& entity)
{
    if (!entity.IsActor()) {
        return;
    }
    Actor& actor = static_cast<Actor&>(entity);
    if (IsPlayerActor(actor)) {
        // Update turns the aim only of activated actors. Actors of other factions do not get the
        // flag here; turrets, for example, receive it in ActivateTurrets.
        actor.m_activated = true;
    }
    // A restored actor keeps its saved actions, perks and hit points.
    const bool fresh = actor.m_lifecycle == Entity::Lifecycle::Created;
    if (fresh) {
        for (const mapped_const_string_ref& name : actor.GetActorDefinition().m_actions) {
            m_actions->AddAction(actor, name.c_str());
        }
        RebuildPerks(actor);
    }
    RefreshActorStats(actor);
    if (fresh) {
        actor.m_hitPoints = actor.GetActorDefinition().m_hitPoints;
    }
}

void ActorSimulator::OnActorRemoved(Entity& entity)
{
    if (!entity.IsActor()) {
        return;
    }
    Actor& actor = static_cast<Actor&>(entity);
    m_modifiers->RemoveAll(actor);
    // The charge effect is an entity of its own that the actor knows only by id. Without this it
    // would stay in the world with nobody left to move or remove it.
    if (actor.m_chargeEffectId != 0 && m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().RemoveEntityById(actor.m_chargeEffectId, 0);
    }
    actor.m_chargeEffectId = 0;
}

// Advances all actor logic by one frame. The order carries meaning: the acting part comes before
// the walk over the actors, and the melee contacts are rebuilt after it, when each actor has been
// moved.
void ActorSimulator::Update(const FrameTime& time)
{
    const float frameTime = time.m_step;
    ApplyDebugRequests();

    const bool queueBusy = HasUnfinishedSequence(m_world.m_sequenceQueue);
    // The delay stands still while a sequence is unfinished, so it counts only time in which the
    // queue is idle. It stops at zero: 0.25 with steps of 0.1 goes to 0.15, 0.05 and 0.
    if (m_world.m_actionDelay > 0.0f && !queueBusy) {
        m_world.m_actionDelay = std::max(0.0f, m_world.m_actionDelay - frameTime);
    }

    GameContext* context = m_world.GetContext();
    const int32_t state = context != nullptr ? static_cast<int32_t>(context->GetState()) : -1;
    // While roaming with no encounter, or in a bar mission, the captain has to be the active
    // actor. The check repeats each frame, so a captain replaced during a sequence is put back
    // once the queue is free.
    if (state == static_cast<int32_t>(GameState::Roaming) && !queueBusy &&
        (m_world.GetEncounterRecord().m_encounter == nullptr ||
         m_world.GetEncounterRecord().m_encounter->m_missionType == MissionType_Bar)) {
        const Actor* active = GetActiveActor();
        if (m_world.GetRosterRecord().m_captainId == 0 || active == nullptr ||
            active->m_id != m_world.GetRosterRecord().m_captainId) {
            MakeLeaderActive();
        }
    }

    m_pointer.AdvanceTime(frameTime);
    if (m_simulator != nullptr) {
        m_simulator->GetTacticsCamera().SetMouseControl(m_mouseControl);
    }

    if (s_debug.m_noClip) {
        m_alert->SkipEnemyIntro();
    }

    // Sampled once, so a step queued later in this frame holds the actors only from the next frame
    // on.
    const bool mayAct = ActorsMayAct();
    m_modifiers->Update(time);
    if (mayAct) {
        // A blocking request holds back only the active actor's update. Running actions still
        // advance below.
        if (m_world.m_blockingRequests.m_current == 0) {
            UpdateActiveAIActor(time);
        }
        m_actions->Update(time);
        // While a turn step is current the change of actor is already under way, and checking now
        // could ask for yet another one.
        if (CurrentSequence<SequenceTurn>(m_world.m_sequenceQueue) == nullptr) {
            CheckActiveActorDone();
        }
    }

    bool anyFlagged = false;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (!actor.m_aim.m_aiming) {
            m_aiming->UpdateIdleAim(actor);
        }
        UpdateChargeEffect(actor);
        // An AI attack turns the aim without locking it: its firing waits for the turn.
        const bool turning = actor.m_aim.m_aimLocked || actor.m_aim.m_aimTurning;
        // The small tolerance keeps an actor that has reached its target angle from being turned
        // again each frame over float noise.
        if (actor.m_activated && turning &&
            std::fabs(actor.m_aim.m_aimAngle - actor.m_aim.m_targetAimAngle) > 0.00001f) {
            TurnAimTowardsTarget(time, actor);
        }
        // The call has to stay on the left of the ||. The other way round, the first flagged actor
        // would short-circuit it and the remaining actors would miss their cover update.
        anyFlagged = UpdateAnimationFlags(actor) || anyFlagged;
        m_movement->Update(time, actor);
        UpdateDarkening(actor, frameTime);
    }
    // Contacts depend on where all actors stand, so they are rebuilt once after the walk and only
    // if some actor asked for it. A pose refresh requested there is served in the next frame.
    if (anyFlagged) {
        UpdateMeleeContacts();
    }
    if (m_simulator != nullptr) {
        m_simulator->GetPassiveAbilitySimulator().UpdateLeaders();
    }

    if (m_rubberBand && state == static_cast<int32_t>(GameState::Tactics) && m_simulator != nullptr) {
        Actor* active = GetActiveActor();
        // The camera follows only a player's actor that is aiming while it stands still.
        if (active != nullptr && active->m_aim.m_aiming && active->m_path.IsEmpty() && IsPlayerActor(*active)) {
            m_simulator->GetTacticsCamera().FocusOn(active);
        }
    }

    if (m_crewEquipmentRequested) {
        ApplyCrewEquipment();
    }

    UpdateActorEffectStep();
    UpdateTeleportStep(time);

    m_aiming->Update(time);
    m_alert->Update(time);
    m_barks->Update(time);
    m_ai->Update(time);
}

// Both requests are cleared even when there is no active actor, so they are dropped and do not hit
// whoever becomes active later. The damage request deals 1 point from the actor's own position.
void ActorSimulator::ApplyDebugRequests()
{
    Actor* active = GetActiveActor();
    if (s_debug.m_refill) {
        s_debug.m_refill = false;
        if (active != nullptr) {
            active->m_hitPoints = active->GetActorDefinition().m_hitPoints;
            active->m_cooldowns.clear();
            active->m_uses.clear();
        }
    }
    if (s_debug.m_damage) {
        s_debug.m_damage = false;
        if (active != nullptr && m_simulator != nullptr) {
            DamageInfo hit;
            hit.m_amount = 1;
            DamageSource source;
            source.position = active->m_physics.GetPosition();
            m_simulator->GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(active->m_id), hit, source, 0);
        }
    }
}

// Gives the active actor its update: one of another faction is run by the AI, while for the
// player's only noClip is handled.
void ActorSimulator::UpdateActiveAIActor(const FrameTime& time)
{
    Actor* active = GetActiveActor();
    if (active == nullptr) {
        return;
    }
    if (!IsPlayerActor(*active)) {
        m_ai->UpdateActor(time, *active);
        return;
    }
    // The switch and the applied state may differ for several frames, because leaving noClip is
    // retried until the actor has a node.
    if (s_debug.m_noClip != m_noClipApplied) {
        ApplyNoClip(*active);
    }
    if (m_noClipApplied) {
        m_movement->StopMovement(*active);
    }
}

void ActorSimulator::ApplyNoClip(Actor& actor)
{
    if (s_debug.m_noClip) {
        m_noClipApplied = true;
        return;
    }
    // Back on the walk graph; without a node there, noClip stays on.
    if (actor.m_currentNode == nullptr) {
        return;
    }
    m_noClipApplied = false;
    m_movement->Invalidate();
    if (m_simulator != nullptr) {
        m_simulator->GetTacticsCamera().FocusOn(&actor);
    }
}

// Budgets are left to the caller; this asks whether anything is still in progress. A path, a jump,
// a pending AI order or an unsettled simulator each keeps the turn open. Without a simulator the
// settled test is skipped.
bool ActorSimulator::IsActorIdleForTurnEnd(const Actor& actor) const
{
    if (!actor.m_path.IsEmpty() || actor.m_airHeight > 0.0f || actor.m_aiOrder.pending) {
        return false;
    }
    if (m_simulator != nullptr && !m_simulator->IsSettled()) {
        return false;
    }
    return HasIdleActionState(actor);
}

// Having the default action selected is the resting state of an actor, so it counts as idle. Any
// other selected action, or any further action state, does not.
bool ActorSimulator::HasIdleActionState(const Actor& actor) const
{
    if (actor.m_actionState == Actor::kActionNone) {
        return true;
    }
    if (actor.m_actionState != Actor::kActionSelected) {
        return false;
    }
    return std::string_view(actor.GetCurrentActionName().c_str()) == m_actions->GetDefaultActionName();
}

// Passes the turn on once the active actor has nothing left and nothing running. With no active
// actor, for instance because it is being removed, it goes straight to selecting the next one.
void ActorSimulator::CheckActiveActorDone()
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Tactics || m_simulator == nullptr) {
        return;
    }
    if (Actor* active = GetActiveActor()) {
        // The default action selected counts as idle, not as an action in hand.
        const bool nothingLeft = active->m_actionsLeft < 1 && active->m_movementLeft <= 0.0f;
        if (!IsActorIdleForTurnEnd(*active) || !nothingLeft) {
            return;
        }
        float delay = active->m_postDelay;
        // The debug switch only raises the delay: 0.4 becomes 1, while 1.5 stays as it is.
        if (s_debug.m_postDelay) {
            delay = std::max(delay, 1.0f);
        }
        if (delay > 0.0f) {
            m_simulator->GetSequenceSimulator().PushWait(static_cast<int32_t>(active->m_id), "post delay", delay);
        }
        // Cleared once its wait has been queued, so the same delay is not served twice.
        active->m_postDelay = 0.0f;
    }
    m_simulator->GetTurnSimulator().SelectNextActor(+1);
}

// Serves a pending pose refresh and returns whether the melee contacts need rebuilding. An actor
// in cover that starts walking is refreshed without being asked, which makes it stand up. One with
// contacts reports true for as long as it walks, so that contacts it leaves behind are dropped.
bool ActorSimulator::UpdateAnimationFlags(Actor& actor)
{
    if (actor.m_poseRefresh || (actor.m_inCover && !actor.m_path.IsEmpty())) {
        const BehaviorMachine* machine = actor.GetBehaviorMachine();
        const std::string empty;
        const std::string& name = machine != nullptr ? machine->GetCurrentStateName() : empty;
        // Mid-shot, mid-jump or aiming: the refresh waits for the animation to end.
        for (std::string_view busy : {"Fire", "LandLight", "Jump", "Aim", "ReAim"}) {
            if (ActorStateNameStartsWith(name, busy)) {
                // Set even when only the walk out of cover led here, so the request survives if
                // the path ends before the animation does.
                actor.m_poseRefresh = true;
                return actor.m_aim.m_aiming;
            }
        }
        actor.m_poseRefresh = false;
        UpdateCover(actor);
        return true;
    }
    return ActorHasMeleeContact(actor) && !actor.m_path.IsEmpty();
}

void ActorSimulator::UpdateCover(Actor& actor)
{
    GameContext* context = m_world.GetContext();
    const bool tactics = context != nullptr && context->GetState() == GameState::Tactics;
    const bool cover = tactics && ShouldBeInCover(actor) != 0;
    // Going on only when the cover state changes keeps the animation signal and the sound to one
    // per transition, however often a refresh is requested.
    if (cover == actor.m_inCover) {
        return;
    }
    const ActorDefinition& definition = actor.GetActorDefinition();
    actor.m_inCover = cover;
    actor.SignalAnimation(cover ? "enterCover" : "leaveCover");
    const mapped_const_string_ref sound = cover ? definition.m_enterCoverSound : definition.m_leaveCoverSound;
    if (!sound.empty()) {
        m_world.PlaySoundAtEntity(sound, actor, 1.0f, 1.0f);
    }
    // A definition without a crouched box keeps its standing one: an empty box would leave
    // an actor in cover that no shot can hit and the AI aims at its feet.
    const fpRect& crouched = definition.m_inCoverCollisionBox;
    const bool hasCrouched = crouched.w > 0.0f && crouched.h > 0.0f;
    actor.m_physics.m_bounds = cover && hasCrouched ? crouched : definition.m_collisionBox;
}

// Returns 0 for standing, 1 for cover given by the tile and 3 for guarding, which needs no cover
// nearby. The exclusions come first, so a guarding actor in melee contact still gets 0.
// UpdateCover tests only for nonzero.
int32_t ActorSimulator::ShouldBeInCover(const Actor& actor) const
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    if (!definition.m_canTakeCover || actor.m_charging || actor.m_evacuating || ActorHasMeleeContact(actor)) {
        return 0;
    }
    if (actor.m_currentAction != nullptr && !actor.m_currentAction->GetDefinition().m_useCover) {
        // A player's action it cannot use yet does not stand it up.
        if (actor.m_currentAction->m_usable || !IsPlayerActor(actor)) {
            return 0;
        }
    }
    if (!actor.m_path.IsEmpty() || actor.m_currentNode == nullptr || m_modifiers->DisablesCover(actor)) {
        return 0;
    }
    if (const SequenceConversation* talk = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue)) {
        // The speaker of the current conversation stands up while talking. A speaker id of 0 means
        // no actor and matches nobody.
        if (talk->m_speakerId != 0 && talk->m_speakerId == static_cast<int32_t>(actor.m_id)) {
            return 0;
        }
    }
    if (actor.m_airHeight > 0.0f) {
        return 0;
    }
    if (actor.m_guarding) {
        return 3;
    }
    return m_movement->GetCover(actor.GetTile(), 0) != 0 ? 1 : 0;
}

// Brings the effect in line with the charging state each frame: an empty name removes it,
// otherwise it follows the muzzle or is spawned. Melee contact ends the effect even if the actor
// is still charging.
void ActorSimulator::UpdateChargeEffect(Actor& actor)
{
    mapped_const_string_ref effectName;
    if (actor.m_charging && !ActorHasMeleeContact(actor) && m_simulator != nullptr) {
        effectName = GetWeaponDefinition(actor).m_chargeEffect;
    }
    if (effectName.empty()) {
        if (actor.m_chargeEffectId != 0) {
            if (m_simulator != nullptr) {
                m_simulator->GetEntitySimulator().RemoveEntityById(actor.m_chargeEffectId, 0);
            }
            actor.m_chargeEffectId = 0;
        }
        return;
    }
    const fpVector2 muzzle = actor.GetMuzzlePosition();
    Entity* effect = nullptr;
    if (actor.m_chargeEffectId != 0) {
        effect = m_world.FindEntity(actor.m_chargeEffectId);
        // A freshly spawned effect may still be waiting to join the world. Without looking among
        // the pending entities, the next call would take it for lost and spawn a second one.
        if (effect == nullptr) {
            effect = m_world.FindPendingEntity(actor.m_chargeEffectId);
        }
    }
    if (effect != nullptr) {
        effect->m_physics.SetPosition(muzzle);
        return;
    }
    // Deferred: the actors are being walked while this runs.
    Effect* spawned = m_simulator->GetEntitySimulator().SpawnEffect(muzzle, effectName.c_str(), true, 0.0f, 0.0f);
    // A failed spawn leaves the id at 0, so the next frame tries again.
    actor.m_chargeEffectId = spawned != nullptr ? spawned->m_id : 0;
}

// Fades linearly towards the target and lands on it exactly once the rest fits into one step, so
// it cannot swing around it. With a step of 0.2 and a target of 0.5 the value runs 0.2, 0.4, 0.5.
// A negative frame time counts as zero.
void ActorSimulator::UpdateDarkening(Actor& actor, float frameTime)
{
    const Constants& constants = Constants::GetDefault();
    GameContext* context = m_world.GetContext();
    float target = 0.0f;
    if (context != nullptr && context->GetState() == GameState::Tactics && !actor.m_busy &&
        m_world.GetCurrentFaction() == m_world.GetPlayerFaction() && IsExhausted(actor)) {
        target = constants.m_grayedOutAmountNoActions;
    }
    const float step = constants.m_grayedOutFadeSpeed * std::max(frameTime, 0.0f);
    if (std::fabs(target - actor.m_darkening) <= step) {
        actor.m_darkening = target;
    } else {
        actor.m_darkening += target > actor.m_darkening ? step : -step;
    }
}

// Rebuilds all contact lists in two passes: standing, non-flying actors are indexed by tile, then
// each looks up its neighbours. Contacts can be one-sided, since only an actor with a melee action
// collects them, while the neighbour it lists may have none.
void ActorSimulator::UpdateMeleeContacts()
{
    GameContext* context = m_world.GetContext();
    const bool tactics = context != nullptr && context->GetState() == GameState::Tactics;
    std::unordered_map<int64_t, Actor*> byTile;
    const auto tileKey = [](const iVector2& tile) {
        // Packs x into the upper and y into the lower 32 bits. Going through uint32_t keeps a
        // negative y from spreading its sign over x: (1,-1) becomes 0x1FFFFFFFF.
        return (static_cast<int64_t>(tile.x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(tile.y));
    };
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_path.IsEmpty() && !actor.GetDefinition().m_isFlying) {
            byTile[tileKey(actor.GetTile())] = &actor;
        }
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        const bool hadContact = ActorHasMeleeContact(actor);
        actor.m_meleeContacts.clear();
        const bool canMelee =
            std::any_of(actor.m_actions.begin(), actor.m_actions.end(), [](const ActionHandle& action) {
                return action != nullptr && std::string_view(action->GetDefinition().GetName().c_str()) == "melee";
            });
        if (tactics && actor.m_currentNode != nullptr && actor.m_path.IsEmpty() && !actor.GetDefinition().m_isFlying &&
            canMelee) {
            const iVector2 tile = actor.GetTile();
            bool left = false;
            bool right = false;
            // Only the columns to the left and right count, with three rows each. From (5,5) that
            // covers (4,4) to (4,6) and (6,4) to (6,6), while actors directly above or below make
            // no contact.
            for (int32_t dx : {-1, 1}) {
                for (int32_t dy : {-1, 0, 1}) {
                    const auto found = byTile.find(tileKey(iVector2(tile.x + dx, tile.y + dy)));
                    if (found == byTile.end()) {
                        continue;
                    }
                    const Actor& other = *found->second;
                    if (&other == &actor || other.m_faction == actor.m_faction || other.m_noHitPoints) {
                        continue;
                    }
                    actor.m_meleeContacts.push_back(other.m_id);
                    (dx < 0 ? left : right) = true;
                }
            }
            // Turns the actor only when its contacts are all on one side. With enemies on both
            // sides, or with melee as the current action, the facing stays as it is.
            if (left != right && std::string_view(actor.GetCurrentActionName().c_str()) != "melee") {
                actor.m_facing.x = left ? -1.0f : 1.0f;
            }
        }
        // Contact rules out cover, so gaining the first or losing the last one calls for a new
        // cover decision. A change among several contacts does not.
        if (hadContact != ActorHasMeleeContact(actor)) {
            actor.m_poseRefresh = true;
        }
    }
}

// Spends what is left, then closes the action and informs the modifiers. Calling it again after
// the turn has ended does nothing.
void ActorSimulator::EndActorTurn(Actor& actor)
{
    if (actor.m_turnEnded) {
        return;
    }
    actor.m_actionsLeft = 0;
    actor.m_movementLeft = 0.0f;
    actor.m_shotsFired = 0;
    m_actions->EndAction(actor, nullptr);
    m_modifiers->OnTurnEnd(actor);
    // Tested again and not simply set: if ending the action or a modifier left the actor with
    // something to spend, its turn is not over.
    actor.m_turnEnded = IsExhausted(actor);
}

void ActorSimulator::OnActorExhausted(Actor& actor)
{
    if (!IsExhausted(actor)) {
        return;
    }
    if (IsPlayerActor(actor)) {
        EndActorTurn(actor);
        return;
    }
    // Grants an AI actor one extra action after its budget is spent, if its definition allows it.
    // m_postCharged prevents a second grant for as long as it is set.
    if (actor.m_aiState == 2 && !actor.m_aiOrder.pending && actor.m_currentAction == nullptr &&
        actor.GetActorDefinition().m_canPostCharge && !actor.m_charging && !actor.m_postCharged) {
        TurnSimulator::ResetActorTurn(actor);
        // Written after the reset so that these values stand, whatever ResetActorTurn puts there.
        actor.m_postCharged = true;
        actor.m_actionsLeft = 1;
        return;
    }
    // Escaping may give the actor something to do, so exhaustion is checked once more before the
    // turn is ended.
    m_ai->TryEscapeActions(actor);
    if (IsExhausted(actor)) {
        EndActorTurn(actor);
    }
}

// Heals back part of the damage collected in m_pendingShrugDamage. The hit points are not touched
// here; the queued step carries the change. The pending damage is cleared in any case, so it is
// not counted again later.
void ActorSimulator::ApplyDamageShrug(Actor& actor)
{
    const ActorDefinition& definition = actor.GetActorDefinition();
    if (actor.m_pendingShrugDamage > 0 && definition.m_damageShrug > 0 && m_simulator != nullptr) {
        const int32_t missing = std::max(0, definition.m_hitPoints - actor.m_hitPoints);
        // Subtracting 1 makes at least one point of the damage stick, and missing prevents healing
        // above the maximum. Pending 4, shrug 2 and missing 5 give min(3, 2, 5) = 2, while pending
        // 1 gives 0 and queues nothing.
        const int32_t amount = std::min({actor.m_pendingShrugDamage - 1, definition.m_damageShrug, missing});
        if (amount > 0) {
            SequenceActorEffect* step = m_simulator->GetSequenceSimulator().PushActorEffect(actor, "shrug");
            step->m_hitPointChange = amount;
            step->m_worldText = "modifier_positive";
            step->m_text = LocalizationHandler::GetTextOrKey("term_mend");
            step->m_camera.m_blocking = IsPlayerActor(actor);
        }
    }
    actor.m_pendingShrugDamage = 0;
}

void ActorSimulator::OnFactionTurnStart(std::string_view faction)
{
    ResetFactionActors(faction);
}

void ActorSimulator::ResetFactionActors(std::string_view faction)
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (faction == actor.m_faction.c_str()) {
            // Guarding lasts until the actor's own faction starts its next turn. The pose refresh
            // is needed because an actor crouched only for guarding may have no cover on its tile.
            actor.m_guarding = false;
            actor.m_poseRefresh = true;
        }
    }
}

// Makes the captain the sole crew member and the sole active actor. Update repeats the call each
// frame until the captain is active.
void ActorSimulator::MakeLeaderActive()
{
    if (m_simulator == nullptr) {
        return;
    }
    const Actor& leader = m_simulator->GetCaptain();
    m_simulator->GetEntitySimulator().SetCrew({leader.m_id});
    m_simulator->GetTurnSimulator().SetActiveActors({leader.m_id}, 0);
}

// Moves the turret state on only from Armed, but activates every actor with the turret function in
// any state. The flag set here is what lets Update turn their aim. Alerted actors are activated
// last.
void ActorSimulator::ActivateTurrets()
{
    if (m_world.GetAlarmRecord().m_turretState == TurretState::Armed && m_simulator != nullptr) {
        m_simulator->GetTurnSimulator().SetTurretState(TurretState::Active);
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.GetActorDefinition().m_interactable.m_function == InteractableFunction::Turret) {
            actor.m_activated = true;
            actor.SignalAnimation("activate");
        }
    }
    m_alert->ActivateAlertedActors();
}

} // namespace zov
