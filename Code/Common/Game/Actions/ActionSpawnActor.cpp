/*
 * Brings a single actor into the world over several frames, as a small state machine driven by
 * Perform. CanUse asks the world's spawn counts whether another one is allowed, and Spawn
 * registers each new actor in those counts. The waiting phase runs m_waitTimer down, the spawning
 * phase creates the actor, and the watching phase holds the use open until that actor's path is
 * empty. m_spawnedId links the last two phases, and Reset puts timer, id and phase back for the
 * next use.
 */
#include "ActionSpawnActor.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObjectSimulator.h"
#include "Matrix4x3.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <string>

namespace zov {

namespace {

// Where the spawned actor appears: the spawner's bone when named (the origin when its
// character lacks it), else the spawner's position.
fpVector2 SpawnActorPosition(const WorldState& world, const Actor& spawner, const std::string& bone)
{
    if (bone.empty()) {
        return spawner.m_physics.GetPosition();
    }
    Matrix4x3 transform;
    const RigidCharacterSimulator* characters = world.m_characterSimulator.get();
    if (characters == nullptr || !characters->FindPoint(spawner.m_id, bone, transform, -1)) {
        return fpVector2(0.0f, 0.0f);
    }
    // Rows: X axis, Y axis, Z axis, position.
    return fpVector2(transform.At(3, 0), transform.At(3, 1));
}

} // namespace

ActionSpawnActor::ActionSpawnActor(std::shared_ptr<const ActionDefinition> definition)
    : Action(std::move(definition))
{
    // The field initialiser leaves m_waitTimer at 0; without this call the first use would ignore
    // "SpawnWait".
    Reset();
}

ActionSpawnActor::~ActionSpawnActor() = default;

bool ActionSpawnActor::CanUse(ActorContext& context)
{
    if (!Action::CanUse(context)) {
        return false;
    }
    // Refuses with an empty text, so that no reason left from an earlier check is taken for this
    // one.
    if (context.world == nullptr || GetRemainingSpawnCount(*context.world, *context.actor) <= 0) {
        m_feedbackText.clear();
        return false;
    }
    return true;
}

int32_t ActionSpawnActor::GetRemainingSpawnCount(const WorldState& world, const Actor& spawner) const
{
    const std::string name = GetDefinition().m_properties.GetString("Spawn", "");
    // With no "Spawn" name the count is 0, which makes CanUse refuse the action.
    if (name.empty()) {
        return 0;
    }
    const ActorDefinition* definition = ActorDefinition::GetTable().Find(name);
    if (definition == nullptr) {
        // Unknown to the actor table: usable, and the spawn then produces nothing.
        return 1;
    }
    return world.m_spawnCounts.GetRemaining(*definition, spawner.m_id);
}

void ActionSpawnActor::Perform(const FrameTime& time, ActionContext& context)
{
    // Each frame starts out as finished; a phase that needs more frames has to set done back to
    // false.
    context.done = true;
    switch (m_phase) {
    case kPhaseWaiting:
        // With "SpawnWait" 0.5 and steps of 0.25 the timer reaches 0 on the second frame, and the
        // actor appears on the third. Even a wait of 0 spends one frame here.
        m_waitTimer -= time.m_step;
        context.done = false;
        if (m_waitTimer <= 0.0f) {
            m_spawnedId = 0;
            m_waitTimer = GetDefinition().m_properties.GetFloat("SpawnWait", 0.0f);
            m_phase = kPhaseSpawning;
        }
        return;
    case kPhaseSpawning:
        // Spawn clears done when there is something to watch. If it leaves done set, as when no
        // actor was created, the Reset below ends the use in this same frame and the watching
        // phase never runs.
        Spawn(context);
        m_phase = kPhaseWatching;
        break;
    case kPhaseWatching: {
        // The actor is looked up by id each frame rather than kept as a pointer, since it may be
        // removed while it is still moving in. In that case the use simply ends, with no modifier
        // to take off.
        Actor* spawned = context.world != nullptr ? context.world->FindActor(m_spawnedId) : nullptr;
        if (m_spawnedId == 0 || spawned == nullptr || spawned->GetRemovalState() != 0) {
            m_phase = kPhaseWaiting;
            break;
        }
        // Still on its way: returning here keeps the phase, so the same check runs again next
        // frame.
        if (!spawned->m_path.IsEmpty()) {
            context.done = false;
            return;
        }
        const std::string modifier = GetDefinition().m_properties.GetString("SpawnModifier", "");
        if (context.done && !modifier.empty() && context.simulator != nullptr) {
            // The actor has arrived, so the modifier that Spawn put on it for the way in comes
            // off.
            context.simulator->GetActorSimulator().GetModifiers().RemoveModifier(*spawned, modifier);
        }
        m_phase = kPhaseWaiting;
        break;
    }
    default:
        Reset();
        break;
    }
    if (context.done) {
        Reset();
    }
}

void ActionSpawnActor::Spawn(ActionContext& context)
{
    const ActionDefinition& definition = GetDefinition();
    const PropertyMap& properties = definition.m_properties;
    const std::string name = properties.GetString("Spawn", "");
    if (name.empty() || context.simulator == nullptr || context.world == nullptr) {
        return;
    }
    Simulator& simulator = *context.simulator;
    WorldState& world = *context.world;
    Actor& spawner = *context.actor;
    const fpVector2 position = SpawnActorPosition(world, spawner, properties.GetString("SpawnFromBone", ""));
    // Read and checked when the actions load.
    const iVector2& air = definition.m_spawnAirMovement;
    const float ground = properties.GetFloat("SpawnWithGroundMovement", 0.0f);
    const bool canAttack = properties.GetBool("SpawnCanAttack", true);

    GameObjectSimulator& objects = simulator.GetGameObjectSimulator();
    Actor* spawned = nullptr;
    // Air movement takes precedence over ground movement. A definition with both flies its actor
    // in, and one with neither places it at the position directly.
    if (air.x != 0 || air.y != 0) {
        spawned = objects.SpawnActorAlong(name, position, air, canAttack);
    } else if (ground > 0.0f) {
        spawned = objects.SpawnActorNear(name, position, canAttack, ground);
    } else {
        spawned = objects.SpawnActiveActor(name, position, canAttack);
    }
    if (spawned == nullptr) {
        return;
    }
    // Counts the new actor against this spawner's id, the same id GetRemainingSpawnCount asks
    // with; without it the limits would never be used up.
    world.m_spawnCounts.Register(*spawned, spawner.m_id);
    m_spawnedId = spawned->m_id;
    const std::string modifier = properties.GetString("SpawnModifier", "");
    if (!modifier.empty()) {
        simulator.GetActorSimulator().GetModifiers().AddModifier(*spawned, modifier);
        // Holds the use open even for an actor that does not move. Otherwise Reset would drop
        // m_spawnedId in this frame and nothing would remove the modifier.
        context.done = false;
    }
    const std::string effect = properties.GetString("SpawnEffect", "");
    if (!effect.empty()) {
        // The effect plays at the requested position, whichever of the three ways the actor came
        // in.
        simulator.GetEntitySimulator().SpawnEffect(position, effect, true, 0.0f, 0.0f);
    }
    if (!spawned->m_path.IsEmpty()) {
        context.done = false;
    }
}

void ActionSpawnActor::Reset()
{
    m_spawnedId = 0;
    m_phase = kPhaseWaiting;
    m_waitTimer = GetDefinition().m_properties.GetFloat("SpawnWait", 0.0f);
}

} // namespace zov
