/*
 * Writes an actor to its saved record and reads it back, and also holds the actor's construction,
 * the swap of its definition and two name lookups. The record carries no field tags, so Save and
 * Load, and each pair of write and read helpers, must go through the fields in the same order and
 * widths. The base object's part comes first, then the actor's version and plain fields, the turn
 * and simulation state, the perks, the actions and last the play state. Load passes the version
 * down so that older, shorter records still read. Graph nodes come back as tile map ids and tiles
 * in m_loadedWalk, not as pointers. Load fills members as it goes, so a failed check leaves the
 * actor partly filled.
 */
#include "Actor.h"

#include "ActionDefinition.h"
#include "ActorDefinition.h"
#include "ArchiveDefinitionCheck.h"
#include "ArchiveIO.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "EntityRecord.h"
#include "InputArchive.h"
#include "ModifierDefinition.h"
#include "PerkData.h"
#include "OutputArchive.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

// 6: the walk, the aim and shot under way, the AI's memory and the current action.
constexpr uint8_t kActorVersion = 6;
// Counted apart from kActorVersion and written in front of every modifier. ReadModifier does not
// use the number it gets back, so a change of the modifier layout has to start branching on it
// there.
constexpr uint8_t kModifierVersion = 0;
// A saved action is at least its name's length byte and its id.
constexpr uint64_t kMinActionBytes = 5;
// A saved perk is at least its type name's length byte, a version and a name length.
constexpr uint64_t kMinPerkBytes = 3;

// The definition goes out by name, since a pointer means nothing in another run; it is
// dereferenced here, so a modifier without one must not reach this point.
void WriteModifier(OutputArchive& archive, const Actor::Modifier& modifier)
{
    ArchiveWriteVersion(archive, kModifierVersion);
    ArchiveWriteU32(archive, static_cast<uint32_t>(modifier.remaining));
    ArchiveWriteBool(archive, modifier.fresh);
    ArchiveWriteVarint(archive, modifier.effectIds.size());
    // data() of an empty vector may be null, so nothing is written after a count of 0. The block
    // is the ids as they lie in memory, 4 bytes for each uint32_t.
    if (!modifier.effectIds.empty()) {
        archive.WriteBytes(modifier.effectIds.data(), modifier.effectIds.size() * 4);
    }
    ArchiveWriteU32(archive, modifier.source);
    ArchiveWriteCString(archive, modifier.definition->GetName());
}

void ReadModifier(InputArchive& archive, Actor::Modifier& modifier)
{
    ArchiveReadVersion(archive, kModifierVersion);
    uint32_t remaining = 0;
    ArchiveReadU32(archive, remaining);
    modifier.remaining = static_cast<int32_t>(remaining);
    ArchiveReadBool(archive, modifier.fresh);
    // The 4 is the size of one id, so the count is held against the bytes left before the resize:
    // a count of 1000 needs 4000 more bytes.
    const uint64_t count = ArchiveReadCount(archive, 4);
    modifier.effectIds.resize(count);
    ArchiveReadBytes(archive, modifier.effectIds.data(), count * 4);
    ArchiveReadU32(archive, modifier.source);
    std::string name;
    ArchiveReadStdString(archive, name);
    // The name is looked up in the loaded table, and the shared pointer keeps the definition alive
    // as long as the modifier. A name the table lacks fails the load, which keeps the rule that a
    // listed modifier has a definition.
    modifier.definition = ModifierDefinition::GetTable().FindShared(name);
    ArchiveCheck(archive, modifier.definition != nullptr, "Invalid modifier definition");
}

// Serves both the cooldowns and the uses: pairs of action id and number, in rising id order
// because the map is sorted.
void WriteCounters(OutputArchive& archive, const std::map<uint32_t, int32_t>& counters)
{
    ArchiveWriteMap(
        archive, counters, [](OutputArchive& out, uint32_t id) { ArchiveWriteU32(out, id); },
        [](OutputArchive& out, int32_t value) { ArchiveWriteInt32(out, value); });
}

void ReadCounters(InputArchive& archive, std::map<uint32_t, int32_t>& counters)
{
    // Emptied first so that no counter from before the load mixes with the saved ones.
    counters.clear();
    ArchiveReadMap(
        archive, counters, [](InputArchive& in, uint32_t& id) { ArchiveReadU32(in, id); },
        [](InputArchive& in, int32_t& value) { ArchiveReadInt32(in, value); });
}

// The perk and action counts: 4 bytes from version 3, before that 8 bytes of which
// the low 32 bits count. Checked like every other count, so a damaged one cannot ask
// for more elements than the bytes left can hold.
uint32_t ReadListCount(InputArchive& archive, uint32_t version, uint64_t minElementBytes)
{
    uint32_t count = 0;
    if (version >= 3) {
        ArchiveReadU32(archive, count);
    } else {
        uint64_t wide = 0;
        ArchiveReadFixed64(archive, wide);
        // The cast keeps the low half: a stored 0x100000005 counts as 5.
        count = static_cast<uint32_t>(wide);
    }
    // Dividing the bytes left gives the largest count that could fit. With 23 bytes left and at
    // least 5 for an element, 23 / 5 = 4, so 4 passes and 5 fails. minElementBytes must not be 0.
    ArchiveCheck(archive, count <= archive.Remaining() / minElementBytes, "Unexpected end of stream");
    return count;
}

// A graph node as its tile map's id and its world tile; a node outside a tile map is
// written as none (id 0).
void WriteGraphNode(OutputArchive& archive, const GraphNode* node)
{
    // Id 0 doubles as the mark for none, so both a null node and a node without an owner end up
    // here as 0. Their tile is then written as 0, 0 rather than as whatever the node holds, so
    // that none has a single form in the record.
    const uint32_t tileMap = node != nullptr && node->m_owner != nullptr ? node->m_owner->GetOwnerId() : 0;
    ArchiveWriteU32(archive, tileMap);
    ArchiveWriteInt32(archive, tileMap != 0 ? node->m_tile.x : 0);
    ArchiveWriteInt32(archive, tileMap != 0 ? node->m_tile.y : 0);
}

// Takes the id and tile as they are and looks nothing up: the pointer can only be found once the
// world's graph is there, which is the simulator's step after the load.
void ReadGraphNode(InputArchive& archive, SavedGraphNode& node)
{
    ArchiveReadU32(archive, node.m_tileMap);
    ArchiveReadInt32(archive, node.m_tile.x);
    ArchiveReadInt32(archive, node.m_tile.y);
}

// An edge as the node it leaves and its index there; index -1 for none.
void WriteGraphEdge(OutputArchive& archive, const PathCursor& edge)
{
    // GetEdge is called only on a valid cursor; an invalid one becomes node none with index -1.
    WriteGraphNode(archive, edge.IsValid() ? edge.GetEdge().m_from : nullptr);
    ArchiveWriteInt32(archive, edge.IsValid() ? edge.m_index : -1);
}

void ReadGraphEdge(InputArchive& archive, SavedGraphNode& from, int32_t& index)
{
    ReadGraphNode(archive, from);
    ArchiveReadInt32(archive, index);
    // -1 is the mark for no edge and the lowest index WriteGraphEdge puts out for one, so a
    // smaller number means a damaged record.
    ArchiveCheck(archive, index >= -1, "Invalid path");
}

// A node, an edge index and the step's door: the smallest saved step.
constexpr uint64_t kMinStepBytes = 12 + 4 + 12 + 4 + 4;

} // namespace

// The base is built before the members, so it gets its copy of the pointer before the move empties
// the parameter. From there on the body has to read through m_actorDefinition.
Actor::Actor(std::shared_ptr<const ActorDefinition> definition)
    : GameObject(kSubkindActor, definition), m_actorDefinition(std::move(definition))
{
    // Starting values copied out of the definition. They belong to the actor afterwards: Load
    // overwrites them, and SetActorDefinition leaves them as they are.
    m_hat = m_actorDefinition->m_hat;
    m_weapon = m_actorDefinition->m_weapon;
    m_blockAlert = m_actorDefinition->m_blockAlert;
    m_skipIntro = m_actorDefinition->m_skipIntro;
}

Actor::~Actor() = default;

void Actor::SetActorDefinition(std::shared_ptr<const ActorDefinition> definition)
{
    // A null definition is refused and the old one stays in force, since GetActorDefinition
    // dereferences the pointer without a test.
    if (!ASSERT_PROGRAMMER(definition != nullptr, "Actor without a definition")) {
        return;
    }
    // The base and the actor each keep a pointer to the same definition, so both are changed
    // together. The base comes first because the move on the next line empties the parameter.
    SetDefinition(definition);
    m_actorDefinition = std::move(definition);
}

mapped_const_string_ref Actor::GetCurrentActionName() const
{
    return m_currentAction ? m_currentAction->GetDefinition().GetName() : mapped_const_string_ref();
}

mapped_const_string_ref Actor::GetShownWeapon() const
{
    // An empty name counts as not set, so clearing the temporary weapon brings back the override,
    // or the weapon under it, without either having been touched.
    if (!m_temporaryWeapon.empty()) {
        return m_temporaryWeapon;
    }
    return m_weaponOverride.empty() ? m_weapon : m_weaponOverride;
}

// From version 4: the turn state, so that a game saved in the middle of a round (an
// enemy carrying out its order among them) plays on as it would have.
void Actor::WriteTurnState(OutputArchive& archive) const
{
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_actionState));
    ArchiveWriteBool(archive, m_committed);
    ArchiveWriteBool(archive, m_turn.m_newTurn);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_aiState));
    ArchiveWriteCString(archive, m_turn.m_weaponChoice);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_turn.m_weaponCounter));
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_aiOrder.kind));
    ArchiveWriteBool(archive, m_aiOrder.pending);
    ArchiveWriteFloat(archive, m_aiOrder.score);
    ArchiveWriteFloat(archive, m_aiOrder.factor);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_aiOrder.tile.x));
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_aiOrder.tile.y));
    ArchiveWriteFloat(archive, m_aiOrder.aimAngle);
    ArchiveWriteU32(archive, m_aiOrder.targetId);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_aiOrder.abilityIndex));
}

// Sets the defaults for every version and then overwrites them from the record when it has this
// block. An older record must return before the first read, as its next bytes already belong to
// the perk count.
void Actor::ReadTurnState(InputArchive& archive, uint32_t version)
{
    // Older records: the values a fresh actor starts with.
    m_actionState = kActionNone;
    m_committed = false;
    m_turn.m_newTurn = false;
    m_aiState = 0;
    m_turn.m_weaponChoice = mapped_const_string_ref();
    m_turn.m_weaponCounter = 0;
    m_aiOrder = AIOrder::Settled();
    if (version < 4) {
        return;
    }
    // Undoes the cast to unsigned made by the writer, so negative numbers survive: -1 is stored as
    // 4294967295 and comes back as -1.
    const auto readInt = [&archive](int32_t& value) {
        uint32_t raw = 0;
        ArchiveReadU32(archive, raw);
        value = static_cast<int32_t>(raw);
    };
    readInt(m_actionState);
    // The named states run from 0 to 2; any other number fails the load here instead of reaching
    // the turn rules.
    ArchiveCheck(archive, m_actionState >= kActionNone && m_actionState <= kActionPerforming, "Invalid action state");
    ArchiveReadBool(archive, m_committed);
    ArchiveReadBool(archive, m_turn.m_newTurn);
    readInt(m_aiState);
    ArchiveCheck(archive, m_aiState >= 0 && m_aiState <= 2, "Invalid AI state");
    ArchiveReadString(archive, m_turn.m_weaponChoice);
    readInt(m_turn.m_weaponCounter);
    readInt(m_aiOrder.kind);
    // A kind is accepted when it has a name, so a new kind of order must also be given one in
    // GetAIOrderKindName, or a game saved with it will not load.
    ArchiveCheck(archive, !GetAIOrderKindName(m_aiOrder.kind).empty(), "Invalid AI order");
    ArchiveReadBool(archive, m_aiOrder.pending);
    ArchiveReadFloat(archive, m_aiOrder.score);
    ArchiveReadFloat(archive, m_aiOrder.factor);
    readInt(m_aiOrder.tile.x);
    readInt(m_aiOrder.tile.y);
    ArchiveReadFloat(archive, m_aiOrder.aimAngle);
    ArchiveReadU32(archive, m_aiOrder.targetId);
    readInt(m_aiOrder.abilityIndex);
}

// From version 5: the actor rules' state that lasts from one update to the next: the
// guard stance, the aim and its lock, a charge, the walk done this turn, the turn's end
// and its wait, the fade of a step. What each update rebuilds (melee contacts, the
// darkening, the charge effect, which is never saved) is left out.
void Actor::WriteSimulationState(OutputArchive& archive) const
{
    // These eleven flags are stored by position alone. The list in ReadSimulationState must name
    // the same members in the same order, and a flag added to both needs a new actor version with
    // a branch for older records.
    for (const bool flag : {m_guarding, m_aim.m_aiming, m_aim.m_aimConfirmed, m_aim.m_aimLocked, m_charging,
                            m_evacuating, m_turnEnded, m_postCharged, m_hidden, m_aim.m_hasAimTarget, m_moved}) {
        ArchiveWriteBool(archive, flag);
    }
    ArchiveWriteInt32(archive, m_pendingShrugDamage);
    ArchiveWriteInt32(archive, m_shotsFired);
    ArchiveWriteFloat(archive, m_postDelay);
    ArchiveWriteFloat(archive, m_fade);
    ArchiveWriteFloat(archive, m_aim.m_aimAngle);
    ArchiveWriteFloat(archive, m_aim.m_targetAimAngle);
    ArchiveWriteFixed64(archive, m_aim.m_aimTarget);
}

void Actor::ReadSimulationState(InputArchive& archive, uint32_t version)
{
    // Older records: a fresh actor's values, as those saves always loaded.
    if (version < 5) {
        m_guarding = m_aim.m_aiming = m_aim.m_aimConfirmed = m_aim.m_aimLocked = m_charging = m_evacuating =
            m_turnEnded = m_postCharged = m_hidden = m_aim.m_hasAimTarget = m_moved = false;
        m_pendingShrugDamage = m_shotsFired = 0;
        m_postDelay = m_fade = m_aim.m_aimAngle = m_aim.m_targetAimAngle = 0.0f;
        m_aim.m_aimTarget = fpVector2(0.0f, 0.0f);
        return;
    }
    // Pointers, so that the loop fills the members themselves; the order is that of
    // WriteSimulationState.
    for (bool* flag : {&m_guarding, &m_aim.m_aiming, &m_aim.m_aimConfirmed, &m_aim.m_aimLocked, &m_charging,
                       &m_evacuating, &m_turnEnded, &m_postCharged, &m_hidden, &m_aim.m_hasAimTarget, &m_moved}) {
        ArchiveReadBool(archive, *flag);
    }
    ArchiveReadInt32(archive, m_pendingShrugDamage);
    ArchiveReadInt32(archive, m_shotsFired);
    for (float* value : {&m_postDelay, &m_fade, &m_aim.m_aimAngle, &m_aim.m_targetAimAngle}) {
        ArchiveReadFloat(archive, *value);
        // Checked straight after the read, because a NaN let in here would spread through every
        // sum it enters.
        CheckFiniteMotion(archive, *value);
    }
    ArchiveReadFixed64(archive, m_aim.m_aimTarget);
    CheckFiniteMotion(archive, m_aim.m_aimTarget);
}

// From version 6: what the movement, aiming, AI and action rules carry from one update
// to the next beyond the turn state, so a game saved mid-walk or mid-aim plays on as it
// would have. Left out: the effects' ids (the effects are made again), the player's
// drag of the aim handle, and the action bar's lists.
void Actor::WritePlayState(OutputArchive& archive) const
{
    // Only a walker's nodes and path: a standing actor is put on the node under its
    // position at the load, so a world saves the same bytes before and after it is loaded.
    const bool walking = m_pathCursor.IsValid() || !m_path.m_edges.empty();
    // A default request, written in place of the last walk's when the actor stands. The fields
    // keep their places in the record and no trace of a finished walk gets into it.
    const PathRequest standing;
    WriteGraphNode(archive, walking ? m_currentNode : nullptr);
    WriteGraphNode(archive, walking ? m_movement.m_previousNode : nullptr);
    WriteGraphEdge(archive, m_pathCursor);
    const PathRequest& request = walking ? m_path.m_request : standing;
    ArchiveWriteInt32(archive, request.m_start.x);
    ArchiveWriteInt32(archive, request.m_start.y);
    ArchiveWriteInt32(archive, request.m_goal.x);
    ArchiveWriteInt32(archive, request.m_goal.y);
    ArchiveWriteFloat(archive, request.m_budget);
    ArchiveWriteU32(archive, request.m_forbidden);
    ArchiveWriteInt32(archive, request.m_jumpHeight);
    ArchiveWriteByte(archive, request.m_marker);
    // A step pairs the edge and the node at the same index, so the shorter list sets the number: 3
    // edges and 4 nodes give 3 steps. A standing actor has no edges and writes 0.
    const size_t steps = std::min(m_path.m_edges.size(), m_path.m_nodes.size());
    ArchiveWriteVarint(archive, steps);
    for (size_t i = 0; i < steps; ++i) {
        WriteGraphEdge(archive, m_path.m_edges[i]);
        WriteGraphNode(archive, m_path.m_nodes[i].m_node);
        ArchiveWriteInt32(archive, m_path.m_nodes[i].m_value);
        ArchiveWriteU32(archive, m_path.m_nodes[i].m_doorId);
    }
    // An actor that is not walking writes 0 and false here, for the same reason as the default
    // request above.
    ArchiveWriteFloat(archive, walking ? m_path.m_cost : 0.0f);
    ArchiveWriteBool(archive, walking && m_path.m_wait);
    ArchiveWriteBool(archive, m_moving);
    ArchiveWriteFloat(archive, m_movement.m_edgeTime);
    ArchiveWriteFloat(archive, m_movement.m_edgeDuration);
    ArchiveWriteFloat(archive, m_movement.m_fallSpeed);
    ArchiveWriteBool(archive, m_movement.m_arrived);
    ArchiveWriteFloat(archive, m_movement.m_moveSpeed);
    ArchiveWriteFloat(archive, m_airHeight);
    ArchiveWriteFloat(archive, m_holdTimer);

    // Nine flags, then eight floats, by position; ReadPlayState repeats both lists with pointers.
    for (const bool flag : {m_abortAction, m_actionPreview, m_poseRefresh, m_aim.m_chargeHeld, m_aim.m_aimPointSet,
                            m_aim.m_waitingForAim, m_aim.m_muzzleClear, m_aim.m_fireAttempt, m_aim.m_aimTurning}) {
        ArchiveWriteBool(archive, flag);
    }
    for (const float value :
         {m_turnEndLinger, m_aim.m_bodyAimAngle, m_aim.m_bodyAimAngleChange, m_aim.m_aimHandleScale,
          m_aim.m_aimSmoothingOffset, m_aim.m_keyAimRamp, m_aim.m_chargedAimAngle, m_aim.m_aimTimer}) {
        ArchiveWriteFloat(archive, value);
    }
    ArchiveWriteFixed64(archive, m_aim.m_aimPoint);
    for (const int32_t value :
         {m_aim.m_shot.shots, m_aim.m_shot.burstSize, m_aim.m_shot.ammo, m_aim.m_shot.projectilesFired,
          m_aim.m_shot.burstDamage, m_aim.m_shot.damageRemainder, m_aim.m_shot.remainderPointsGiven,
          m_aim.m_shot.critRemainder, m_aim.m_shot.critPointsGiven, m_aim.m_shotProjectileCount}) {
        ArchiveWriteInt32(archive, value);
    }
    ArchiveWriteU32(archive, m_aim.m_previewProjectileId);
    ArchiveWriteCString(archive, m_temporaryWeapon);
    ArchiveWriteU32(archive, m_aiCurrentTarget);
    ArchiveWriteVector64(archive, m_lastPositions);
    ArchiveWriteCString(archive, m_bark.m_event);
    ArchiveWriteFloat(archive, m_bark.m_delay);
    ArchiveWriteU32(archive, m_bark.m_textId);

    // The current action by its id among the actions, then its own state with its
    // length, so that a record whose action this game no longer makes still reads.
    ArchiveWriteU32(archive, m_currentAction ? m_currentAction->m_id : 0);
    if (m_currentAction) {
        // The state goes to an archive of its own first, because its length has to stand in front
        // of it and is not known until WriteState is done.
        OutputArchive state(64);
        m_currentAction->WriteState(state);
        const ByteBuffer& bytes = state.GetBuffer();
        ArchiveWriteVarint(archive, bytes.Size());
        archive.WriteBytes(bytes.Data(), bytes.Size());
    }
}

void Actor::ReadPlayState(InputArchive& archive, uint32_t version)
{
    // Drops a walk left from an earlier load, so that a record without one cannot bring it back.
    m_loadedWalk.reset();
    if (version < 6) {
        // Older records: the actor is placed where it stands, with nothing under way.
        m_path.Clear();
        m_currentAction.reset();
        return;
    }
    // Filled on the side and handed to m_loadedWalk further down, after its checks, so a load that
    // fails halfway leaves no partial walk for the simulator to pick up.
    auto walk = std::make_unique<SavedWalk>();
    ReadGraphNode(archive, walk->m_current);
    ReadGraphNode(archive, walk->m_previous);
    ReadGraphEdge(archive, walk->m_cursorFrom, walk->m_cursorIndex);
    PathRequest& request = walk->m_request;
    ArchiveReadInt32(archive, request.m_start.x);
    ArchiveReadInt32(archive, request.m_start.y);
    ArchiveReadInt32(archive, request.m_goal.x);
    ArchiveReadInt32(archive, request.m_goal.y);
    ArchiveReadFloat(archive, request.m_budget);
    ArchiveReadU32(archive, request.m_forbidden);
    ArchiveReadInt32(archive, request.m_jumpHeight);
    ArchiveReadByte(archive, request.m_marker);
    // A step takes 12 + 4 + 12 + 4 + 4 = 36 bytes, so 3 steps need 108 bytes left in the archive.
    const uint64_t steps = ArchiveReadCount(archive, kMinStepBytes);
    walk->m_steps.resize(steps);
    for (SavedWalk::Step& step : walk->m_steps) {
        ReadGraphEdge(archive, step.m_from, step.m_index);
        ReadGraphNode(archive, step.m_to);
        ArchiveReadInt32(archive, step.m_value);
        ArchiveReadU32(archive, step.m_doorId);
    }
    ArchiveReadFloat(archive, walk->m_cost);
    ArchiveReadBool(archive, walk->m_wait);
    ArchiveReadBool(archive, m_moving);
    for (float* value : {&m_movement.m_edgeTime, &m_movement.m_edgeDuration, &m_movement.m_fallSpeed}) {
        ArchiveReadFloat(archive, *value);
        CheckFiniteMotion(archive, *value);
    }
    // The budget and the cost were read above with the walk; they are checked before it is handed
    // over.
    CheckFiniteMotion(archive, request.m_budget);
    CheckFiniteMotion(archive, walk->m_cost);
    ArchiveReadBool(archive, m_movement.m_arrived);
    for (float* value : {&m_movement.m_moveSpeed, &m_airHeight, &m_holdTimer}) {
        ArchiveReadFloat(archive, *value);
        CheckFiniteMotion(archive, *value);
    }
    // The ids of effects are not in the record, and an id from before the load could name an
    // effect that is gone or is another's. 0 lets the effects be made again.
    m_movement.m_jetpackEffectId = 0;
    m_movement.m_ladderEffectId = 0;
    // The live path and cursor point into a graph, which the saved walk cannot do yet. They stay
    // empty until the simulator has turned m_loadedWalk back into nodes and edges.
    m_path.Clear();
    m_pathCursor = PathCursor{};
    m_loadedWalk = std::move(walk);

    for (bool* flag : {&m_abortAction, &m_actionPreview, &m_poseRefresh, &m_aim.m_chargeHeld, &m_aim.m_aimPointSet,
                       &m_aim.m_waitingForAim, &m_aim.m_muzzleClear, &m_aim.m_fireAttempt, &m_aim.m_aimTurning}) {
        ArchiveReadBool(archive, *flag);
    }
    for (float* value :
         {&m_turnEndLinger, &m_aim.m_bodyAimAngle, &m_aim.m_bodyAimAngleChange, &m_aim.m_aimHandleScale,
          &m_aim.m_aimSmoothingOffset, &m_aim.m_keyAimRamp, &m_aim.m_chargedAimAngle, &m_aim.m_aimTimer}) {
        ArchiveReadFloat(archive, *value);
        CheckFiniteMotion(archive, *value);
    }
    ArchiveReadFixed64(archive, m_aim.m_aimPoint);
    CheckFiniteMotion(archive, m_aim.m_aimPoint);
    // A drag of the aim handle is the player's input of the moment and not part of the record, so
    // it ends with the load.
    m_aim.m_aimDragging = false;
    m_aim.m_aimGrabOffset = fpVector2(0.0f, 0.0f);
    for (int32_t* value :
         {&m_aim.m_shot.shots, &m_aim.m_shot.burstSize, &m_aim.m_shot.ammo, &m_aim.m_shot.projectilesFired,
          &m_aim.m_shot.burstDamage, &m_aim.m_shot.damageRemainder, &m_aim.m_shot.remainderPointsGiven,
          &m_aim.m_shot.critRemainder, &m_aim.m_shot.critPointsGiven, &m_aim.m_shotProjectileCount}) {
        ArchiveReadInt32(archive, *value);
    }
    ArchiveReadU32(archive, m_aim.m_previewProjectileId);
    ArchiveReadString(archive, m_temporaryWeapon);
    // The temporary weapon comes before the other two in GetShownWeapon, so its name is held
    // against the weapon table as theirs are in Load.
    ArchiveCheckOptionalDefinition(WeaponDefinition::GetTable(), m_temporaryWeapon.c_str());
    ArchiveReadU32(archive, m_aiCurrentTarget);
    ArchiveReadVector64(archive, m_lastPositions);
    ArchiveReadString(archive, m_bark.m_event);
    ArchiveReadFloat(archive, m_bark.m_delay);
    CheckFiniteMotion(archive, m_bark.m_delay);
    ArchiveReadU32(archive, m_bark.m_textId);

    uint32_t currentId = 0;
    ArchiveReadU32(archive, currentId);
    // Cleared before the id is tested, so that a record saved without an action also ends one the
    // actor had.
    m_currentAction.reset();
    if (currentId == 0) {
        return;
    }
    // Read as a count of 1-byte elements, which bounds the length by the bytes left and keeps the
    // subtraction on the next line from wrapping below 0.
    const uint64_t length = ArchiveReadCount(archive, 1);
    // What must be left once the state is read: with 40 bytes remaining and a length of 12,
    // ReadState has to stop at 28.
    const uint64_t end = archive.Remaining() - length;
    // The current action is taken from the actor's own list, not made anew, which is why the
    // actions have to be loaded before. Should two share an id, the first wins.
    for (const ActionHandle& action : m_actions) {
        if (action->m_id == currentId) {
            m_currentAction = action;
            break;
        }
    }
    if (m_currentAction) {
        m_currentAction->ReadState(archive);
        // Catches a state that reads too few bytes as well as too many; either would put
        // everything after it out of step.
        ArchiveCheck(archive, archive.Remaining() == end, "Invalid action state");
    } else {
        // An action this game no longer makes: the actor goes on without one.
        std::vector<uint8_t> skipped(length);
        // Reading into a scratch buffer moves the archive past the state, so whatever follows the
        // actor starts at the right byte.
        ArchiveReadBytes(archive, skipped.data(), length);
    }
}

void Actor::Save(OutputArchive& archive) const
{
    GameObject::Save(archive);
    // Written after the base object's part, so this number covers the actor's own fields and
    // nothing before them.
    ArchiveWriteVersion(archive, kActorVersion);
    ArchiveWriteBool(archive, m_activated);
    // The carried values stand in between the live ones because the format is positional. Leaving
    // one out, or moving it, would shift every field after it.
    ArchiveWriteBool(archive, m_carried.m_actorFlag2);
    ArchiveWriteBool(archive, m_hasPerformedAnyAction);
    ArchiveWriteBool(archive, m_carried.m_actorFlag3);
    ArchiveWriteFloat(archive, m_carried.m_actorFloat1);
    ArchiveWriteFloat(archive, m_carried.m_actorFloat2);
    ArchiveWriteFloat(archive, m_carried.m_actorFloat3);
    ArchiveWriteU32(archive, m_carried.m_actorValue1);
    ArchiveWriteBool(archive, m_carried.m_actorFlag4);
    ArchiveWriteU32(archive, m_carried.m_actorValue2);
    ArchiveWriteU32(archive, m_carried.m_actorValue3);
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_actionsLeft));
    ArchiveWriteFloat(archive, m_movementLeft);
    ArchiveWriteBool(archive, m_carried.m_actorFlag5);
    ArchiveWriteBool(archive, m_inCover);
    ArchiveWriteBool(archive, m_carried.m_actorFlag7);
    ArchiveWriteBool(archive, m_busy);
    ArchiveWriteBool(archive, m_carried.m_actorFlag9);
    // The modifiers go out by name in the map's order and, within a name, oldest first, so the
    // stacking order survives the load.
    ArchiveWriteMap(
        archive, m_modifiers, [](OutputArchive& out, const std::string& source) { ArchiveWriteString(out, source); },
        [](OutputArchive& out, const std::vector<Modifier>& list) { ArchiveWriteVector(out, list, WriteModifier); });
    ArchiveWriteCString(archive, m_hat);
    ArchiveWriteCString(archive, m_weapon);
    ArchiveWriteCString(archive, m_weaponOverride);
    WriteCounters(archive, m_cooldowns);
    WriteCounters(archive, m_uses);
    ArchiveWriteBool(archive, m_carried.m_actorFlag10);
    ArchiveWriteBool(archive, m_carried.m_actorFlag11);
    ArchiveWriteBool(archive, m_blockAlert);
    ArchiveWriteBool(archive, m_introGrouped);
    ArchiveWriteBool(archive, m_skipIntro);
    ArchiveWriteBool(archive, m_carried.m_actorFlag13);
    ArchiveWriteBool(archive, m_carried.m_actorFlag14);
    ArchiveWriteSet(archive, m_knownTargets, [](OutputArchive& out, uint32_t id) { ArchiveWriteU32(out, id); });
    ArchiveWriteU32(archive, m_carried.m_actorValue5);
    ArchiveWriteFloat(archive, m_carried.m_actorFloat5);
    ArchiveWriteFloat(archive, m_carried.m_actorFloat6);
    ArchiveWriteVector64(archive, m_carried.m_pairs);
    ArchiveWriteSet(archive, m_carried.m_names,
                    [](OutputArchive& out, mapped_const_string_ref name) { ArchiveWriteCString(out, name); });
    WriteTurnState(archive);
    WriteSimulationState(archive);

    // A 4-byte count, the form ReadListCount expects from version 3 on; the actions' count below
    // is the same.
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_perks.size()));
    for (const std::shared_ptr<PerkData>& perk : m_perks) {
        // The name is written ahead of the perk's own data because Load needs it to choose which
        // kind of perk to create before it can call Read.
        ArchiveWriteString(archive, perk->m_name);
        perk->Write(archive);
    }
    ArchiveWriteU32(archive, static_cast<uint32_t>(m_actions.size()));
    for (const ActionHandle& action : m_actions) {
        ArchiveWriteCString(archive, action->GetDefinition().GetName());
        // The id is saved along with the name because the cooldowns, the uses and the current
        // action all refer to an action by it.
        ArchiveWriteU32(archive, action->m_id);
    }
    WritePlayState(archive);
}

void Actor::Load(InputArchive& archive)
{
    GameObject::Load(archive);
    const uint32_t version = ArchiveReadVersion(archive, kActorVersion);
    ArchiveReadBool(archive, m_activated);
    ArchiveReadBool(archive, m_carried.m_actorFlag2);
    ArchiveReadBool(archive, m_hasPerformedAnyAction);
    ArchiveReadBool(archive, m_carried.m_actorFlag3);
    ArchiveReadFloat(archive, m_carried.m_actorFloat1);
    ArchiveReadFloat(archive, m_carried.m_actorFloat2);
    ArchiveReadFloat(archive, m_carried.m_actorFloat3);
    ArchiveReadU32(archive, m_carried.m_actorValue1);
    ArchiveReadBool(archive, m_carried.m_actorFlag4);
    ArchiveReadU32(archive, m_carried.m_actorValue2);
    ArchiveReadU32(archive, m_carried.m_actorValue3);
    uint32_t actionsLeft = 0;
    ArchiveReadU32(archive, actionsLeft);
    m_actionsLeft = static_cast<int32_t>(actionsLeft);
    ArchiveReadFloat(archive, m_movementLeft);
    ArchiveReadBool(archive, m_carried.m_actorFlag5);
    ArchiveReadBool(archive, m_inCover);
    ArchiveReadBool(archive, m_carried.m_actorFlag7);
    // These two flags were added in the middle of the record. An older one has no byte for them,
    // so nothing may be read and the member keeps the value it had, false in a new actor.
    if (version >= 1) {
        ArchiveReadBool(archive, m_busy);
    }
    if (version >= 2) {
        ArchiveReadBool(archive, m_carried.m_actorFlag9);
    }
    m_modifiers.clear();
    ArchiveReadMap(
        archive, m_modifiers, [](InputArchive& in, std::string& source) { ArchiveReadStdString(in, source); },
        [](InputArchive& in, std::vector<Modifier>& list) { ArchiveReadVector(in, list, ReadModifier); });
    ArchiveReadString(archive, m_hat);
    ArchiveReadString(archive, m_weapon);
    ArchiveReadString(archive, m_weaponOverride);
    // The stream equips the weapon right after the load, and the rules look it up. A
    // hat the tables lack is only not shown, as when the rules put one on.
    ArchiveCheckOptionalDefinition(WeaponDefinition::GetTable(), m_weapon.c_str());
    ArchiveCheckOptionalDefinition(WeaponDefinition::GetTable(), m_weaponOverride.c_str());
    ReadCounters(archive, m_cooldowns);
    ReadCounters(archive, m_uses);
    ArchiveReadBool(archive, m_carried.m_actorFlag10);
    ArchiveReadBool(archive, m_carried.m_actorFlag11);
    ArchiveReadBool(archive, m_blockAlert);
    ArchiveReadBool(archive, m_introGrouped);
    ArchiveReadBool(archive, m_skipIntro);
    ArchiveReadBool(archive, m_carried.m_actorFlag13);
    ArchiveReadBool(archive, m_carried.m_actorFlag14);
    m_knownTargets.clear();
    ArchiveReadSet(archive, m_knownTargets, [](InputArchive& in, uint32_t& id) { ArchiveReadU32(in, id); });
    ArchiveReadU32(archive, m_carried.m_actorValue5);
    ArchiveReadFloat(archive, m_carried.m_actorFloat5);
    ArchiveReadFloat(archive, m_carried.m_actorFloat6);
    ArchiveReadVector64(archive, m_carried.m_pairs);
    m_carried.m_names.clear();
    ArchiveReadSet(archive, m_carried.m_names,
                   [](InputArchive& in, mapped_const_string_ref& name) { ArchiveReadString(in, name); });
    ReadTurnState(archive, version);
    ReadSimulationState(archive, version);

    // Reading the flag from the record tells the behavior machine nothing, so the event is
    // signalled here. An actor may have no machine. The record's perks and actions are not read
    // yet at this point.
    if (m_hasPerformedAnyAction && GetBehaviorMachine() != nullptr) {
        GetBehaviorMachine()->Signal(kHasPerformedAnyActionEvent);
    }

    const uint32_t perkCount = ReadListCount(archive, version, kMinPerkBytes);
    m_perks.clear();
    for (uint32_t i = 0; i < perkCount; ++i) {
        mapped_const_string_ref type;
        ArchiveReadString(archive, type);
        std::shared_ptr<PerkData> perk = PerkData::Create(type.c_str());
        // An unknown perk has to fail the load: its data has no length in front, so there is no
        // way to skip to the next one.
        ArchiveCheck(archive, perk != nullptr, "Invalid Perk type.");
        perk->Read(archive);
        // A perk named otherwise than its type would be made as another perk, or as
        // none, when the game is saved and loaded again.
        ArchiveCheck(archive, perk->m_name == type.c_str(), "Invalid Perk type.");
        m_perks.push_back(std::move(perk));
    }

    const uint32_t actionCount = ReadListCount(archive, version, kMinActionBytes);
    for (uint32_t i = 0; i < actionCount; ++i) {
        mapped_const_string_ref name;
        ArchiveReadString(archive, name);
        uint32_t id = 0;
        ArchiveReadU32(archive, id);
        // An unknown name gives no action and the entry is dropped. That is possible because its
        // name and id have already been read in full, so the next entry still lines up. Counters
        // saved under its id stay in the maps.
        ActionHandle action = CreateActionByName(name.c_str());
        if (action) {
            // The saved id replaces the one the new action came with, which ties it to its entries
            // in m_cooldowns and m_uses again.
            action->m_id = id;
            m_actions.push_back(std::move(action));
        }
    }
    // Has to come after the loop above, since the current action is searched for by id in
    // m_actions.
    ReadPlayState(archive, version);
}

} // namespace zov
