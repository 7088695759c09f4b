/*
 * Gives script nodes their effect on the game and their view of it. A callback casts its node to
 * the concrete type, finds the target by id and answers true when its action is done or its
 * condition holds, and false while it has to wait. Actions treat a missing target as done instead
 * of holding the script up. Callbacks that span several updates, such as conversations, cards and
 * camera moves, keep their progress in the node's own fields and must be called again until they
 * finish. Cards and input freezes share the kScripts entry of the world's blocking requests, where
 * the latest write stands.
 */
#include "ScriptSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "BehaviorMachine.h"
#include "ConversationSimulator.h"
#include "CrewRoster.h"
#include "CrewSimulator.h"
#include "EffectDefinition.h"
#include "EncounterDefinition.h"
#include "EntityRegistry.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameScriptNodes.h"
#include "Graph.h"
#include "IUserInterface.h"
#include "InteractionSimulator.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "PointerSimulator.h"
#include "QuestSimulator.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "InputDeviceType.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "TutorialSimulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// The node's type is fixed by the table entry that bound the callback.
template <class Node>
Node& As(ScriptNode_WithCallback& node)
{
    // The cast is unchecked: pairing a type name with the wrong callback in the constructor's
    // table would make the field accesses undefined behaviour.
    return static_cast<Node&>(node);
}

constexpr uint32_t kStandableBits = 0x1c;
constexpr uint32_t kFogVisibleBit = 0x20000;

bool QueueIdle(const WorldState& world)
{
    return !world.m_sequenceQueue.HasUnhandled();
}

// An empty key gives empty text without a lookup; a key without a translation comes back as the
// key itself.
std::string Localized(const std::string& key)
{
    return key.empty() ? std::string() : LocalizationHandler::GetTextOrKey(key.c_str());
}

} // namespace

// Callers must expect null, which covers an index out of range, an id that no longer resolves and
// an actor already being removed.
Actor* ScriptSimulator::GetActiveActor() const
{
    const int32_t index = m_world.GetTurnRecord().m_currentActorIndex;
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= m_world.GetTurnRecord().m_activeActors.size()) {
        return nullptr;
    }
    Actor* actor = m_world.FindActor(m_world.GetTurnRecord().m_activeActors[static_cast<size_t>(index)]);
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

bool ScriptSimulator::IsPlayerActor(const Actor& actor) const
{
    // Compares the characters of the names, not their addresses.
    return std::string_view(actor.m_faction.c_str()) == m_world.GetPlayerFaction();
}

// ---- Objects ----------------------------------------------------------------------

bool ScriptSimulator::Activate(ScriptNode_WithCallback& node)
{
    m_simulator.GetInteractionSimulator().ActivateObject(As<ScriptNodeActivate>(node).m_target, true);
    return true;
}

// Enable and Disable share one node class, so the type name alone decides the direction; nothing
// in the node's fields tells the two apart.
bool ScriptSimulator::Enable(ScriptNode_WithCallback& node)
{
    auto& enable = As<ScriptNodeSetEnabled>(node);
    if (GameObject* object = m_world.FindGameObject(enable.m_target)) {
        m_simulator.GetInteractionSimulator().SetObjectActive(*object, true, enable.m_silent);
    }
    return true;
}

bool ScriptSimulator::Disable(ScriptNode_WithCallback& node)
{
    auto& disable = As<ScriptNodeSetEnabled>(node);
    if (GameObject* object = m_world.FindGameObject(disable.m_target)) {
        m_simulator.GetInteractionSimulator().SetObjectActive(*object, false, disable.m_silent);
    }
    return true;
}

bool ScriptSimulator::SetActivationBlock(ScriptNode_WithCallback& node)
{
    auto& block = As<ScriptNodeSetActivationBlock>(node);
    if (GameObject* object = m_world.FindGameObject(block.m_target)) {
        // The flag is written directly, without going through the interaction simulator as Enable
        // and Disable do.
        object->m_activation.flag = block.m_activationBlock;
    }
    return true;
}

bool ScriptSimulator::SetAnimation(ScriptNode_WithCallback& node)
{
    auto& animation = As<ScriptNodeSetAnimation>(node);
    GameObject* object = m_world.FindGameObject(animation.m_target);
    // With no signal name, no object or no behaviour machine there is nothing to play, and the
    // node counts as done.
    if (animation.m_animation.empty() || object == nullptr || object->GetBehaviorMachine() == nullptr) {
        return true;
    }
    object->GetBehaviorMachine()->Signal(animation.m_animation.c_str());
    if (object->GetSubkind() != GameObject::kSubkindActor) {
        object->m_animationRefresh = true;
    }
    return true;
}

bool ScriptSimulator::OnActivate(ScriptNode_WithCallback& node)
{
    auto& watch = As<ScriptNodeOnActivate>(node);
    const GameObject* object = m_world.FindGameObject(watch.m_target);
    // Tests for a difference, not for a step of one: if the count goes from 3 to 5 between two
    // calls, the node fires once.
    if (object == nullptr || static_cast<int32_t>(object->m_activation.count) == watch.m_counterSeen) {
        return false;
    }
    // Remembered before the trigger count is looked at, so a spent node still keeps up with the
    // counter.
    watch.m_counterSeen = static_cast<int32_t>(object->m_activation.count);
    if (watch.m_triggerCount < 0) {
        return false;
    }
    if (watch.m_triggerCount > 0) {
        // The trigger count has three meanings: 0 fires without limit, a positive number is the
        // firings left, a negative one means spent. The last firing therefore goes from 1 straight
        // to -1, since 0 would make the node unlimited. A count of 2 runs 2, 1, -1.
        watch.m_triggerCount = watch.m_triggerCount == 1 ? -1 : watch.m_triggerCount - 1;
    }
    return true;
}

bool ScriptSimulator::OnDamaged(ScriptNode_WithCallback& node)
{
    auto& watch = As<ScriptNodeOnDamaged>(node);
    // Id 0 has to be ruled out here, because below an object that cannot be found counts as
    // damaged. The latch lets the node fire once.
    if (watch.m_target == 0 || watch.m_triggered) {
        return false;
    }
    if (const GameObject* object = m_world.FindGameObject(watch.m_target)) {
        // An object without maximum hit points cannot be damaged by a share of them: it
        // fires only when it is gone.
        const int32_t maximum = object->GetDefinition().m_hitPoints;
        if (maximum <= 0) {
            return false;
        }
        const float ratio = static_cast<float>(object->m_hitPoints) / static_cast<float>(maximum);
        // Fires when the share of hit points left is at or below the target: 30 of 120 is 0.25 and
        // fires for a target of 0.5. A target of 1 fires for an unharmed object too. The negated
        // form keeps a NaN target from ever firing while the object exists.
        if (!(watch.m_targetHitPoints >= ratio)) {
            return false;
        }
    }
    // Also reached when the object is gone, so destroying it counts as damaging it enough.
    watch.m_triggered = true;
    return true;
}

// ---- Places -----------------------------------------------------------------------

bool ScriptSimulator::OnEnter(ScriptNode_WithCallback& node)
{
    auto& watch = As<ScriptNodeOnEnter>(node);
    const ShapeObject* shape = FindShapeObject(watch.m_target);
    // An empty or missing shape reopens the latch, which lets the next entry fire again.
    if (shape == nullptr || !shape->m_occupied) {
        watch.m_insideLatch = false;
        return false;
    }
    if (watch.m_insideLatch || watch.m_triggerCount < 0) {
        return false;
    }
    if (watch.m_triggerCount > 0) {
        // Counts down as in OnActivate, with 0 for no limit and -1 for spent.
        watch.m_triggerCount = watch.m_triggerCount == 1 ? -1 : watch.m_triggerCount - 1;
    }
    // Without m_inArea the latch closes and the node fires once per stay. With m_inArea it stays
    // open, so the node fires at each evaluation while the shape is occupied: a trigger count of 3
    // is used up by three evaluations in a row.
    watch.m_insideLatch = !watch.m_inArea;
    return true;
}

bool ScriptSimulator::OnScreen(ScriptNode_WithCallback& node)
{
    auto& watch = As<ScriptNodeOnScreen>(node);
    const ShapeObject* shape = FindShapeObject(watch.m_target);
    if (shape == nullptr) {
        return false;
    }
    const fpVector2 position = shape->m_physics.GetPosition();
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    // Tests the shape's position only, not its extent. The far edges are excluded: in a view from
    // x 0 with width 320, 0 is inside and 320 is not.
    if (!(position.x >= view.x && position.x < view.x + view.w && position.y >= view.y &&
          position.y < view.y + view.h)) {
        return false;
    }
    if (watch.m_ignoreFog) {
        return true;
    }
    const GraphNode* graphNode = m_simulator.GetTileMapSimulator().GetNodeAtPosition(position, true, 0);
    const TileMap* map =
        graphNode != nullptr && graphNode->m_owner != nullptr ? m_world.FindTileMap(graphNode->m_owner->GetOwnerId())
                                                              : nullptr;
    // Without a graph node or its tile map there is no fog to look up, and the shape counts as
    // seen.
    if (graphNode == nullptr || map == nullptr) {
        return true;
    }
    return (map->GetTileWordAt(graphNode->m_tile) & kFogVisibleBit) != 0;
}

bool ScriptSimulator::IsFacing(ScriptNode_WithCallback& node)
{
    const ShapeObject* shape = FindShapeObject(As<ScriptNodeIsFacing>(node).m_target);
    // With the shape gone there is nothing left to face, so the condition counts as met.
    if (shape == nullptr) {
        return true;
    }
    const Actor* actor = GetActiveActor();
    if (actor == nullptr || !IsPlayerActor(*actor)) {
        return false;
    }
    const float towards = shape->m_physics.GetPosition().x - actor->m_physics.GetPosition().x;
    // Compares sides only. With the shape at x 50 and the actor at 80 the difference is -30, so
    // the answer is true when the actor's facing x is negative. A difference or facing of exactly
    // 0 counts as the positive side.
    return (towards < 0.0f) == (actor->m_facing.x < 0.0f);
}

bool ScriptSimulator::Spawn(ScriptNode_WithCallback& node)
{
    auto& spawn = As<ScriptNodeSpawn>(node);
    const ShapeObject* shape = FindShapeObject(spawn.m_target);
    // A shape that belongs to no tile map spawns nothing, and the node still counts as done.
    if (shape == nullptr || m_world.GetTileMapOf(*shape) == nullptr) {
        return true;
    }
    // Shapes stand in world coordinates already.
    const fpVector2 point = shape->m_physics.GetPosition();
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    GraphNode* graphNode = nullptr;
    if (spawn.m_settle) {
        graphNode = tileMaps.GetNodeAtPosition(point, true, -1);
        // A settled spawn needs a node with at least one of the standable bits; otherwise it is
        // given up instead of being placed somewhere else.
        graphNode = graphNode != nullptr && (graphNode->m_kind & kStandableBits) != 0 ? graphNode : nullptr;
    } else {
        graphNode = tileMaps.GetNodeAtPosition(point, true, 0);
    }
    if (graphNode == nullptr) {
        return true;
    }
    const iVector2 tile = graphNode->m_tile;
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    // The type name is looked up among objects, then actors, then effects, and the first table
    // that knows it decides. A name found in none of them spawns nothing.
    if (GameObjectDefinition::GetTable().Find(spawn.m_type) != nullptr) {
        // Objects are placed at the middle of the tile's width and one full tile height down: tile
        // (3, 2) gives 3.5 tile widths and 3 tile heights.
        entities.SpawnGameObject(fpVector2(static_cast<float>(tile.x) * kTileWidth + kTileWidth / 2.0f,
                                           static_cast<float>(tile.y) * kTileHeight + kTileHeight),
                                 spawn.m_type, true);
    } else if (ActorDefinition::GetTable().Find(spawn.m_type) != nullptr) {
        // Actors start from the tile's corner, so tile (3, 2) gives 3 tile widths and 2 tile
        // heights, and are then snapped to the graph from there.
        const fpVector2 position(static_cast<float>(tile.x) * kTileWidth, static_cast<float>(tile.y) * kTileHeight);
        // Added at once: the turn rules take only an actor that is in the world.
        if (Actor* actor = entities.SpawnActor(spawn.m_type, position, false)) {
            m_simulator.GetActorSimulator().GetMovement().SnapToGraphAt(*actor, position);
            actor->m_activated = spawn.m_alert;
            m_simulator.GetTurnSimulator().AddActorToTurnOrder(actor->m_id);
        }
    } else if (EffectDefinition::GetTable().Find(spawn.m_type) != nullptr) {
        // Effects ignore the tile and appear exactly at the shape's position, though a graph node
        // must still have been found above.
        entities.SpawnEffect(point, spawn.m_type, true, 0.0f, 0.0f);
    }
    return true;
}

bool ScriptSimulator::MoveTo(ScriptNode_WithCallback& node)
{
    auto& move = As<ScriptNodeMoveTo>(node);
    Actor* mover = m_world.FindActor(move.m_moverId);
    const ShapeObject* place = FindShapeObject(move.m_placeId);
    if (mover == nullptr || place == nullptr) {
        return true;
    }
    const GraphNode* graphNode =
        m_simulator.GetTileMapSimulator().GetNodeAtPosition(place->m_physics.GetPosition(), true, -1);
    if (graphNode != nullptr) {
        // Only asks for the path. The node answers true at once and does not wait for the mover to
        // arrive.
        m_simulator.GetActorSimulator().GetMovement().RequestPath(*mover, graphNode->m_tile, 0, mover->m_path);
    }
    return true;
}

bool ScriptSimulator::Sound(ScriptNode_WithCallback& node)
{
    auto& sound = As<ScriptNodeSound>(node);
    // The shape supplies the position, so without it no sound is played.
    if (const ShapeObject* shape = FindShapeObject(sound.m_target)) {
        m_world.PlaySoundAt(InternString(sound.m_sound), shape->m_physics.GetPosition(), sound.m_volume,
                            sound.m_pitch);
    }
    return true;
}

// ---- Actors and turns -------------------------------------------------------------

bool ScriptSimulator::Crew(ScriptNode_WithCallback& node)
{
    Actor* actor = m_world.FindActor(As<ScriptNodeCrew>(node).m_target);
    const std::vector<uint32_t>& crew = m_world.GetRosterRecord().m_crew;
    // Someone already in the crew is passed over, which keeps a repeated node from adding them
    // twice.
    if (actor == nullptr || std::find(crew.begin(), crew.end(), actor->m_id) != crew.end()) {
        return true;
    }
    // Copied before AddToCrew, so that nothing after that call depends on the actor pointer still
    // being valid.
    const uint32_t id = actor->m_id;
    m_simulator.GetCrewSimulator().AddToCrew(actor->GetActorDefinition().GetName().c_str(), false, false);
    m_simulator.GetTurnSimulator().AddActorToTurnOrder(id);
    return true;
}

bool ScriptSimulator::SkipIntro(ScriptNode_WithCallback& node)
{
    if (Actor* actor = m_world.FindActor(As<ScriptNodeSkipIntro>(node).m_target)) {
        actor->m_skipIntro = true;
    }
    return true;
}

bool ScriptSimulator::EndTurn(ScriptNode_WithCallback& /*node*/)
{
    const GameContext* context = m_world.GetContext();
    // Outside the tactics state the request is dropped, not kept for later, and the node still
    // counts as done.
    if (context != nullptr && context->GetState() == GameState::Tactics) {
        m_simulator.GetTurnSimulator().EndFactionTurn();
    }
    return true;
}

bool ScriptSimulator::Alarm(ScriptNode_WithCallback& /*node*/)
{
    m_simulator.GetTurnSimulator().TriggerAlarm();
    return true;
}

bool ScriptSimulator::OnNewRound(ScriptNode_WithCallback& node)
{
    auto& watch = As<ScriptNodeOnNewRound>(node);
    // -1 means no round has been seen yet. The first call takes the current round as its starting
    // point and so answers false; calls in rounds 4, 4 and 5 answer false, false and true.
    if (watch.m_lastRound == -1) {
        watch.m_lastRound = m_world.GetTurnRecord().m_round;
    }
    if (watch.m_lastRound == m_world.GetTurnRecord().m_round) {
        return false;
    }
    watch.m_lastRound = m_world.GetTurnRecord().m_round;
    return true;
}

bool ScriptSimulator::IsAiming(ScriptNode_WithCallback& /*node*/)
{
    const Actor* actor = GetActiveActor();
    return actor != nullptr && IsPlayerActor(*actor) && actor->m_aim.m_aiming;
}

bool ScriptSimulator::AwaitControl(ScriptNode_WithCallback& /*node*/)
{
    const Actor* actor = GetActiveActor();
    // An unhandled sequence or a pending order of the actor holds the answer back, whatever
    // CanActNow would say.
    if (actor == nullptr || !QueueIdle(m_world) || actor->m_aiOrder.pending) {
        return false;
    }
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    // IsSettled asks about the actors as a whole, CanActNow about the active one; both have to
    // agree.
    return actors.IsSettled() && actors.GetActions().CanActNow(*actor);
}

// ---- Presentation -----------------------------------------------------------------

bool ScriptSimulator::Speak(ScriptNode_WithCallback& node)
{
    // The line is shown at the captain, whichever node asks. The point is the middle of the box's
    // width at its smallest y: a captain at (200, 100) with the box (-8, -32, 16, 32) gives (200,
    // 68).
    Actor& captain = m_simulator.GetCaptain();
    const fpRect& box = captain.m_physics.m_bounds;
    const fpVector2 point = captain.m_physics.GetPosition() + fpVector2(box.x + box.w / 2.0f, box.y);
    m_simulator.GetWorldTextSimulator().ShowAt(point, "speak_important",
                                               Localized(As<ScriptNodeSpeak>(node).m_localizationLine));
    return true;
}

bool ScriptSimulator::ShowIndicator(ScriptNode_WithCallback& node)
{
    auto& indicator = As<ScriptNodeShowIndicator>(node);
    PromptLine line;
    line.Set(Localized(indicator.m_text), indicator.m_action, 0, 1.0f);
    m_simulator.GetUserInterface().SetButtonPrompts({line}, 0, false);
    return true;
}

bool ScriptSimulator::ShowBanner(ScriptNode_WithCallback& node)
{
    auto& banner = As<ScriptNodeShowBanner>(node);
    m_simulator.GetUserInterface().ShowBanner(banner.m_banner, Localized(banner.m_header), Localized(banner.m_text));
    return true;
}

bool ScriptSimulator::Music(ScriptNode_WithCallback& node)
{
    if (GameContext* context = m_world.GetContext()) {
        // Stores the override in the game context; without a context the node has no effect.
        context->m_musicOverride = As<ScriptNodeMusic>(node).m_music;
    }
    return true;
}

// Takes at least two calls. The one that starts the conversation answers false, later ones answer
// false while it is the queue's current sequence, and the first one after that answers true.
bool ScriptSimulator::Conversation(ScriptNode_WithCallback& node)
{
    auto& talk = As<ScriptNodeConversation>(node);
    if (talk.m_started) {
        if (CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue) != nullptr) {
            return false;
        }
        // Reset so that the node can start the conversation again when it is next run.
        talk.m_started = false;
        return true;
    }
    // A conversation is not started on top of unhandled sequences; the node notes that it is
    // waiting and tries again at the next call.
    if (!QueueIdle(m_world)) {
        talk.m_waiting = true;
        return false;
    }
    talk.m_started = true;
    talk.m_waiting = false;
    m_simulator.GetConversationSimulator().StartConversation(InternString(talk.m_conversationName),
                                                             ConversationPostTrigger::None, false);
    return false;
}

bool ScriptSimulator::ShowCard(ScriptNode_WithCallback& node)
{
    auto& card = As<ScriptNodeShowCard>(node);
    IUserInterface& ui = m_simulator.GetUserInterface();
    // While the card is up, calls only watch for it to close. The block is lifted in the same call
    // that answers true, so input is not held back after the card is gone.
    if (card.m_showing) {
        if (ui.IsInfoCardOpen()) {
            return false;
        }
        m_world.m_blockingRequests.Set(BlockingRequests::kScripts, 0);
        card.m_showing = false;
        return true;
    }
    // A card teaches once per campaign, like a tutorial popup: a mission played again
    // (after a defeat, say) passes over the cards its crew has read.
    if (GameContext* context = m_world.GetContext()) {
        Persistent::TextSet& shown = context->GetCampaign().GetShownPopupNames();
        if (shown.contains(card.m_card)) {
            return true;
        }
        // Recorded when the card opens, not when it closes, so a card that was interrupted counts
        // as read. Without a context nothing is recorded and the card shows each time.
        shown.insert(card.m_card);
    }
    ui.ShowInfoCard(card.m_card);
    // The same level that FreezeInput sets when it freezes the camera as well.
    m_world.m_blockingRequests.Set(BlockingRequests::kScripts, 2);
    card.m_showing = true;
    return false;
}

// ---- Tutorials --------------------------------------------------------------------

bool ScriptSimulator::Tutorial(ScriptNode_WithCallback& node)
{
    const std::string& name = As<ScriptNodeTutorial>(node).m_tutorial;
    TutorialSimulator& tutorials = m_simulator.GetTutorialSimulator();
    tutorials.ShowIndicator(name);
    tutorials.ShowAimIndicators(name);
    return true;
}

bool ScriptSimulator::TutorialButtons(ScriptNode_WithCallback& /*node*/)
{
    m_simulator.GetTutorialSimulator().ShowControlPrompts();
    return true;
}

bool ScriptSimulator::TutorialLocator(ScriptNode_WithCallback& node)
{
    auto& locator = As<ScriptNodeTutorialLocator>(node);
    TutorialSimulator& tutorials = m_simulator.GetTutorialSimulator();
    if (const ShapeObject* shape = FindShapeObject(locator.m_target)) {
        tutorials.ShowIndicatorsAt(locator.m_tutorial, shape->m_physics.GetPosition());
    } else {
        // Without a shape the tutorial's indicators are still shown, just not tied to a place.
        tutorials.ShowIndicator(locator.m_tutorial);
    }
    return true;
}

bool ScriptSimulator::ForceMove(ScriptNode_WithCallback& node)
{
    auto& force = As<ScriptNodeForceMove>(node);
    // m_state runs from 1 (start) over 2 (waiting for the move) to 3 (done). In other states, 3
    // included, the callback does nothing and answers false, so true is given once.
    if (force.m_state == 1) {
        force.m_state = 2;
        iVector2 tile(0, 0);
        if (const ShapeObject* shape = FindShapeObject(force.m_target)) {
            const fpVector2 position = shape->m_physics.GetPosition();
            tile = TileAt(position);
        }
        // The world's forced target doubles as the signal of completion: this callback sets it,
        // and finds the move made once the value has been emptied.
        m_world.m_forcedMoveTarget = tile;
        return false;
    }
    if (force.m_state != 2) {
        return false;
    }
    if (!m_world.m_forcedMoveTarget.has_value()) {
        force.m_state = 3;
        return true;
    }
    const iVector2 tile = *m_world.m_forcedMoveTarget;
    // The middle of the tile: tile (3, 2) gives 3.5 tile widths and 2.5 tile heights.
    const fpVector2 point(static_cast<float>(tile.x) * kTileWidth + kTileWidth / 2.0f,
                          static_cast<float>(tile.y) * kTileHeight + kTileHeight / 2.0f);
    // The pointer and the indicators are requested again at each call while the node waits.
    m_simulator.GetPointerSimulator().ShowPointer(std::string_view("forceMove"), point, "default", true);
    m_simulator.GetTutorialSimulator().ShowTargetIndicators(force.m_tutorial, point);
    return false;
}

// ---- Camera -----------------------------------------------------------------------

bool ScriptSimulator::CameraTarget(ScriptNode_WithCallback& node)
{
    // m_state is 0 before the move, 1 on the way to the target and during the wait there, 2 on the
    // way back and 3 when finished.
    auto& camera = As<ScriptNodeCameraTarget>(node);
    const ShapeObject* shape = FindShapeObject(camera.m_target);
    if (shape == nullptr) {
        return true;
    }
    SequenceSimulator& sequences = m_simulator.GetSequenceSimulator();
    if (camera.m_state == 0) {
        sequences.PushCamera(shape->m_physics.GetPosition(), camera.m_movement, camera.m_name, camera.m_duration);
        camera.m_state = 1;
        return false;
    }
    SequenceCamera* step = CurrentSequence<SequenceCamera>(m_world.m_sequenceQueue);
    // The current sequence may be of another kind, for instance one queued ahead of the camera
    // move; the node then waits.
    if (step == nullptr) {
        return false;
    }
    CameraMove& move = step->m_camera;
    // The clamp makes a negative wait time act as 0, and the strict comparison demands that
    // lingering has begun. With a wait time of 1.5, a linger of 1.5 still waits and 1.6 goes on.
    if (camera.m_state == 1 && move.m_linger > std::max(camera.m_waitTime, 0.0f)) {
        camera.m_state = 2;
        const Actor* actor = GetActiveActor();
        // Worked out when the wait ends, not when the move began, so the camera returns to where
        // the active actor is now. Without an active actor it goes back to the move's own starting
        // point.
        const fpVector2 back = actor != nullptr ? m_simulator.GetTacticsCamera().GetFocusPoint(*actor) : move.m_from;
        step->m_finished = true;
        // Without a return the node ends here, and the camera is marked as manual.
        if (!camera.m_return) {
            m_world.m_tacticsCamera.m_manualCamera = true;
            camera.m_state = 3;
            return true;
        }
        // Control falls through to the last line, so this call can still answer true through
        // m_triggerAtTarget.
        sequences.PushCamera(back, camera.m_movement, "return", camera.m_duration);
    } else if (camera.m_state == 2 && move.m_linger > 0.0f) {
        step->m_finished = true;
        camera.m_state = 3;
        return true;
    }
    // With m_triggerAtTarget the answer turns true as soon as the move has run its duration, which
    // can be before the wait is over. Without it, only the endings above answer true.
    return camera.m_triggerAtTarget && move.m_elapsed >= move.m_duration;
}

bool ScriptSimulator::CameraReturn(ScriptNode_WithCallback& node)
{
    auto& camera = As<ScriptNodeCameraReturn>(node);
    if (camera.m_state == 0) {
        const Actor* actor = GetActiveActor();
        // The state stays 0, so the return is tried again at the next call, once there is an
        // active actor to go to.
        if (actor == nullptr) {
            return false;
        }
        m_simulator.GetSequenceSimulator().PushCamera(m_simulator.GetTacticsCamera().GetFocusPoint(*actor),
                                                      camera.m_movement, "cam ret", camera.m_duration);
        camera.m_state = 1;
        // Without m_triggerAfter the script goes on while the camera is still moving; with it, the
        // answer waits for the step to end.
        return !camera.m_triggerAfter;
    }
    if (camera.m_state == 1) {
        SequenceCamera* step = CurrentSequence<SequenceCamera>(m_world.m_sequenceQueue);
        if (step != nullptr && step->m_camera.m_linger > 0.0f) {
            step->m_finished = true;
            camera.m_state = 2;
            return true;
        }
    }
    // With m_triggerAfter this is false even after the return has finished, so true is given once,
    // at the moment the step ends.
    return !camera.m_triggerAfter;
}

bool ScriptSimulator::CameraShake(ScriptNode_WithCallback& node)
{
    auto& shake = As<ScriptNodeCameraShake>(node);
    // -1 means the shake has not been started. The exact comparison works because the value is a
    // marker, not a computed result. A duration of 0 answers false in the starting call and true
    // in the next.
    if (shake.m_remaining != -1.0f) {
        return shake.m_remaining <= 0.0f;
    }
    m_world.m_tacticsCamera.m_shake.Start(shake.m_duration, shake.m_strength,
                                          static_cast<int32_t>(shake.m_interpolation), ShakeMerge::LongerOrStop);
    shake.m_remaining = shake.m_duration;
    return false;
}

// ---- Input ------------------------------------------------------------------------

bool ScriptSimulator::FreezeInput(ScriptNode_WithCallback& node)
{
    auto& freeze = As<ScriptNodeFreezeInput>(node);
    // Three levels: 0 lifts the block, 1 blocks input, 2 blocks the camera too. When m_active is
    // false, m_freezeCamera has no influence.
    m_world.m_blockingRequests.Set(BlockingRequests::kScripts, freeze.m_active ? 1 + (freeze.m_freezeCamera ? 1 : 0) : 0);
    return true;
}

bool ScriptSimulator::UnfreezeInput(ScriptNode_WithCallback& /*node*/)
{
    m_world.m_blockingRequests.Set(BlockingRequests::kScripts, 0);
    return true;
}

bool ScriptSimulator::IsInputFrozen(ScriptNode_WithCallback& /*node*/)
{
    // Any level other than 0 counts, so a freeze with or without the camera answers the same.
    return m_world.m_blockingRequests.m_current != 0;
}

bool ScriptSimulator::IsTouchOrMouse(ScriptNode_WithCallback& /*node*/)
{
    const int32_t device = m_simulator.GetTutorialSimulator().GetInputDeviceType();
    return device == InputDeviceMouseAndKeyboard || device == InputDeviceTouchscreen;
}

bool ScriptSimulator::SuppressAction(ScriptNode_WithCallback& node)
{
    auto& suppress = As<ScriptNodeSuppressAction>(node);
    // The suppressed actions form a set, not a count: an action suppressed twice is released by a
    // single erase. The set is changed first, so the update of the actor's actions below runs
    // against the new state.
    if (suppress.m_suppress) {
        m_world.m_suppressedActions.insert(suppress.m_action);
    } else {
        m_world.m_suppressedActions.erase(suppress.m_action);
    }
    Actor* actor = GetActiveActor();
    if (actor != nullptr && IsPlayerActor(*actor)) {
        ActorActionSimulator& actions = m_simulator.GetActorSimulator().GetActions();
        // If the action just suppressed is the one in progress, it has to be ended before
        // availability is worked out again.
        if (suppress.m_suppress && actor->m_currentAction != nullptr &&
            std::string_view(actor->GetCurrentActionName().c_str()) == suppress.m_action) {
            actions.EndAction(*actor, nullptr);
        }
        actions.UpdateAvailability(*actor);
    }
    return true;
}

// ---- Campaign ---------------------------------------------------------------------

bool ScriptSimulator::HasRecruited(ScriptNode_WithCallback& node)
{
    const GameContext* context = m_world.GetContext();
    // Asks the campaign's roster, whereas Crew checks the crew list in the world's own record.
    return context != nullptr && context->GetCampaign().GetCrewRoster().Find(As<ScriptNodeHasRecruited>(node).m_crew) !=
                                     nullptr;
}

bool ScriptSimulator::ObjectiveDone(ScriptNode_WithCallback& node)
{
    m_simulator.GetQuestSimulator().OnScriptObjective(As<ScriptNodeObjectiveDone>(node).m_objective);
    return true;
}

// ---- Debug drawing ----------------------------------------------------------------

void ScriptSimulator::DrawTarget(IDebugDraw& draw, ScriptNode_WithCallback& node)
{
    uint32_t target = 0;
    // One function serves five node types, so the type has to be found at run time; As would need
    // to know it beforehand. A node of another type leaves the target at 0.
    if (auto* watch = dynamic_cast<ScriptNodeOnActivate*>(&node)) {
        target = watch->m_target;
    } else if (auto* activate = dynamic_cast<ScriptNodeActivate*>(&node)) {
        target = activate->m_target;
    } else if (auto* enter = dynamic_cast<ScriptNodeOnEnter*>(&node)) {
        target = enter->m_target;
    } else if (auto* screen = dynamic_cast<ScriptNodeOnScreen*>(&node)) {
        target = screen->m_target;
    } else if (auto* damaged = dynamic_cast<ScriptNodeOnDamaged*>(&node)) {
        target = damaged->m_target;
    }
    // The empty label means that a target no longer in the world draws nothing, unlike in
    // DrawSpawnTarget.
    DrawTargetLink(draw, node, target, {});
}

void ScriptSimulator::DrawSpawnTarget(IDebugDraw& draw, ScriptNode_WithCallback& node)
{
    DrawTargetLink(draw, node, As<ScriptNodeSpawn>(node).m_target, "No shape object");
}

} // namespace zov
