/*
 * Runs the life of the world's objects from frame to frame: expiry, popup covers, door pointers,
 * shops, fading and hit-point triggers. Update walks the object table first, then serves spawn,
 * object effect and victory steps from the sequence queue along with the deferred spreads, since
 * these may add or remove objects. Removals are requested from EntitySimulator, while
 * OnObjectRemoved carries the consequences, from death triggers and debris to the defeat check.
 * OnNewRound only counts lifetimes down, and a later Update acts on them. Cover states, fade
 * amounts and fired-trigger counts are stored on the objects themselves.
 */
#include "GameObjectSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "BehaviorMachine.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "IDebugDraw.h"
#include "InteractionSimulator.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "NavigationFlags.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PhysicsSimulator.h"
#include "PointerSimulator.h"
#include "ProjectileDefinition.h"
#include "QuestSimulator.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "TriggerActionSimulator.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zov {

namespace {

// How far around a cover object actors count for it: its box grown on each side.
constexpr float kObjectCoverMarginX = 120.0f;
constexpr float kObjectCoverMarginY = 60.0f;
// Popup cover states.
constexpr uint32_t kPopupRaised = 0;
// A walking actor is heading for this cover. It stays down as in the free state, because only
// kPopupRaised plays "activate".
constexpr uint32_t kPopupAboutToBeUsed = 1;
constexpr uint32_t kPopupFree = 2;
// An actor stands on the cover's own tile or is walking to it, which overrides every other state
// and keeps the cover down.
constexpr uint32_t kPopupBlocked = 3;
// Spreading create-on-end objects: mover flags of the walk, and what keeps a tile free.
constexpr uint32_t kSpreadForbiddenFlags = 165;
// Looked for in the candidate tile itself, whereas the floor category below is looked for in the
// tile at y + 1. A hit in either one skips the tile.
constexpr uint32_t kSpreadBlockingCategory = 4096;
constexpr uint32_t kSpreadFloorCategory = 4;
// The slope codes are compared with the top three bits of the tile flags, after a shift by 29.
constexpr uint32_t kSlopeUp = 7;
constexpr uint32_t kSlopeDown = 3;

// The debug texts: laid out in a 1000 x 1000 box from the point, anchor 8, opaque white;
// the use mask of "takeAll".
constexpr float kObjectDebugTextBox = 1000.0f;
constexpr int32_t kObjectDebugTextAnchor = 8;
constexpr uint32_t kObjectDebugTextColor = 0xffffffff;
constexpr uint32_t kObjectTakeAllMask = 8;

fpRect ObjectDebugTextBox(const fpVector2& point)
{
    return fpRect(point.x, point.y, kObjectDebugTextBox, kObjectDebugTextBox);
}

// The bounds are relative to the entity's position. Position (100, 200) with bounds (-20, -60, 40,
// 60) gives the world box (80, 140, 40, 60), and its centre is (100, 170).
fpRect ObjectWorldBox(const Entity& entity)
{
    const fpVector2 position = entity.m_physics.GetPosition();
    const fpRect& box = entity.m_physics.m_bounds;
    return fpRect(position.x + box.x, position.y + box.y, box.w, box.h);
}

fpVector2 ObjectBoxCentre(const Entity& entity)
{
    const fpRect box = ObjectWorldBox(entity);
    return fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
}

// Each margin is added on both sides, so the size grows by twice its value. The box (80, 140, 40,
// 60) grown by 120 and 60 becomes (-40, 80, 280, 180).
fpRect GrowObjectBox(const fpRect& box, float dx, float dy)
{
    return fpRect(box.x - dx, box.y - dy, box.w + 2.0f * dx, box.h + 2.0f * dy);
}

// An empty key gives an empty text; without localization the key stands for itself.
std::string ObjectVictoryText(const std::string& key)
{
    if (key.empty()) {
        return std::string();
    }
    return LocalizationHandler::GetTextOrKey(key.c_str());
}

// The tile an actor is heading for: its destination when walking, else its own.
iVector2 ObjectActorTargetTile(const Actor& actor)
{
    // The front node is read as the destination, so a path is held goal first. An actor without a
    // usable path falls back to its current node, then to the tile of its position.
    if (!actor.m_path.m_nodes.empty() && actor.m_path.m_nodes.front().m_node != nullptr) {
        return actor.m_path.m_nodes.front().m_node->m_tile;
    }
    return actor.m_currentNode != nullptr ? actor.m_currentNode->m_tile : actor.GetTile();
}

} // namespace

GameObjectSimulator::GameObjectSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

GameObjectSimulator::~GameObjectSimulator() = default;

void GameObjectSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    UpdateDebugToggles();
    // Read once before the walk, so all objects of this frame follow the same answer. While the
    // queue has unhandled steps the hit-point triggers wait. They are not lost, because the health
    // comparison is repeated on each later frame.
    const bool pending = m_world.m_sequenceQueue.HasUnhandled();

    // Removal is only scheduled here, so the table does not change under the walk.
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        GameObject& object = static_cast<GameObject&>(*entity);
        if (object.GetRemovalState() != 0) {
            continue;
        }
        // False means that the object has just been scheduled for removal, so the rest of its
        // update is skipped.
        if (!UpdateLifetime(object, dt)) {
            continue;
        }
        const GameObjectType type = object.GetDefinition().m_specialType;
        if (type == GameObjectType::CoverPopup) {
            UpdatePopupCover(object);
        } else if (type == GameObjectType::Door) {
            UpdateDoorPointer(object);
        }
        UpdateFade(object, dt);
        if (type == GameObjectType::Shop) {
            m_simulator.GetShopSimulator().UpdateShopObject(object);
        }
        if (!pending) {
            RunHitPointTriggers(object);
        }
    }

    // These run after the walk because they can change the object table: a spread flushes its
    // additions at once, and an effect step can spawn or remove objects.
    UpdateSpawnStep();
    RunDeferredCreateOnEnd();
    UpdateGameObjectEffectSteps();
    UpdateVictoryStep(dt);
}

bool GameObjectSimulator::HandleInput(UserInput& /*input*/)
{
    return false;
}

void GameObjectSimulator::UpdateDebugToggles()
{
    GameObjectDebugToggles& debug = s_debug;
    if (debug.killAll) {
        debug.killAll = false;
        // Gathered first and removed afterwards, so the removals cannot disturb the walk over the
        // actor table. Actors with an empty faction are spared.
        std::vector<Actor*> doomed;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            Actor& actor = static_cast<Actor&>(*entity);
            if (!actor.m_faction.empty() && std::string_view(actor.m_faction.c_str()) != m_world.GetPlayerFaction()) {
                doomed.push_back(&actor);
            }
        }
        for (Actor* actor : doomed) {
            m_simulator.GetEntitySimulator().RemoveEntity(*actor, 0);
        }
    }
    // The request stays set until the player's faction has its turn. It is then cleared even if no
    // actor is current, so it does not fire later.
    if (debug.takeAll && m_world.GetCurrentFaction() == m_world.GetPlayerFaction()) {
        debug.takeAll = false;
        if (Actor* taker = m_world.GetCurrentActor()) {
            // Ids first: a use may remove the object or add others to the table.
            std::vector<uint32_t> loot;
            for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
                const auto& object = static_cast<const GameObject&>(*entity);
                if (object.GetDefinition().m_interactable.m_function == InteractableFunction::Loot) {
                    loot.push_back(id);
                }
            }
            for (uint32_t id : loot) {
                m_simulator.GetInteractionSimulator().InteractWith(*taker, id, kObjectTakeAllMask, true);
            }
        }
    }
    if (debug.ids || debug.names || debug.actorNames) {
        DrawDebugTexts(debug);
    }
}

void GameObjectSimulator::DrawDebugTexts(const GameObjectDebugToggles& debug) const
{
    IDebugDraw* draw = FindGameDebugDraw();
    if (draw == nullptr) {
        return;
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        const auto& object = static_cast<const GameObject&>(*entity);
        const fpVector2 position = object.m_physics.GetPosition();
        if (debug.ids) {
            draw->DrawMessage(std::to_string(id), ObjectDebugTextBox(position), kObjectDebugTextAnchor,
                              kObjectDebugTextColor, 0.0f);
        }
        if (debug.names) {
            const fpRect box = ObjectWorldBox(object);
            draw->DrawMessage(object.GetDefinition().GetName().c_str(), ObjectDebugTextBox({box.x, box.y + box.h}),
                              kObjectDebugTextAnchor, kObjectDebugTextColor, 0.0f);
        }
    }
    if (!debug.actorNames) {
        return;
    }
    // The definition the actor plays by now: the stat rebuild may have replaced its own.
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        const auto& actor = static_cast<const Actor&>(*entity);
        const fpRect box = ObjectWorldBox(actor);
        draw->DrawMessage(actor.GetActorDefinition().GetName().c_str(), ObjectDebugTextBox({box.x, box.y + box.h}),
                          kObjectDebugTextAnchor, kObjectDebugTextColor, 0.0f);
    }
}

// Returns true while the object lives on. Rounds still left protect it unless its fade timer has
// been started and the game is roaming. Once that protection is gone, a running timer delays the
// removal until it is done, and an object whose timer was never started goes at once. A negative
// count is not lowered by OnNewRound, so such an object does not expire by rounds.
bool GameObjectSimulator::UpdateLifetime(GameObject& object, float dt)
{
    const GameContext* context = m_world.GetContext();
    const bool roaming = context != nullptr && context->GetState() == GameState::Roaming;
    if (object.m_turnsAlive != 0 && (!object.m_fadeTimer.IsStarted() || !roaming)) {
        return true;
    }
    object.m_fadeTimer.Update(dt);
    if (object.m_fadeTimer.IsStarted() && !object.m_fadeTimer.IsDone()) {
        return true;
    }
    m_simulator.GetEntitySimulator().RemoveEntity(object, 0);
    return false;
}

// Works out the cover's state afresh from the actors around it, then compares it with the stored
// one to choose a sound. Standing actors are examined first, and walking ones can afterwards only
// block the cover or announce its use. A cover on a hidden tile is left as it was.
void GameObjectSimulator::UpdatePopupCover(GameObject& object)
{
    if (m_world.IsTileHiddenUnder(object, false)) {
        return;
    }
    const iVector2 tile = object.GetTile();
    ActorMovementSimulator& movement = m_simulator.GetActorSimulator().GetMovement();
    // True when the cover query for that tile names this object on its right or left side, meaning
    // that an actor there would be using it.
    auto namesObject = [&](const iVector2& at) {
        uint32_t right = 0;
        uint32_t left = 0;
        movement.GetCoverWithObjects(at, right, left, 3);
        return right == object.m_id || left == object.m_id;
    };

    uint32_t state = kPopupFree;
    std::vector<Actor*> near;
    // The grown box only narrows the search. Being near does not raise the cover: the actor's tile
    // must also name it. Walking and flying actors are passed over here, though a flying one still
    // counts in the second loop while it has a path.
    m_simulator.GetPhysicsSimulator().GetActorsInRect(
        GrowObjectBox(ObjectWorldBox(object), kObjectCoverMarginX, kObjectCoverMarginY), near);
    for (const Actor* actor : near) {
        if (actor->GetRemovalState() != 0 || !actor->m_path.IsEmpty() || actor->GetActorDefinition().m_isFlying) {
            continue;
        }
        if (actor->GetTile() == tile) {
            // Leaves the loop at once, so a later actor beside the cover cannot turn blocked back
            // into raised.
            state = kPopupBlocked;
            break;
        }
        if (namesObject(ObjectActorTargetTile(*actor))) {
            state = kPopupRaised;
        }
    }
    if (state != kPopupBlocked) {
        // Covers every actor in the world, since a walker may still be far outside the box while
        // its destination is next to the cover.
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            const Actor& actor = static_cast<const Actor&>(*entity);
            if (actor.m_path.IsEmpty()) {
                continue;
            }
            const iVector2 target = ObjectActorTargetTile(actor);
            if (target == tile) {
                state = kPopupBlocked;
                break;
            }
            // Announced only from the free state, so a cover raised for a standing actor stays up
            // when another one approaches. A walker heading for the tile itself still blocks it,
            // in the test above.
            if (state == kPopupFree && namesObject(target)) {
                state = kPopupAboutToBeUsed;
            }
        }
    }

    // Sounds mark only the crossings into and out of the raised state. A change from free to about
    // to be used, or to blocked, is stored silently.
    if (state != object.m_state) {
        if (state == kPopupRaised) {
            m_world.PlaySoundAtEntity(InternString("cover_popup_activated"), object, 1.0f, 1.0f);
        } else if (object.m_state == kPopupRaised) {
            m_world.PlaySoundAtEntity(InternString("cover_popup_deactivated"), object, 1.0f, 1.0f);
        }
        object.m_state = state;
    }
    object.SignalAnimation(state == kPopupRaised ? "activate" : "deactivate");
    if (!object.IsActor()) {
        // Off screen the character is not animated: the cover must still rise or drop.
        object.m_animationRefresh = true;
    }
}

// Shows the pointer only when the tile under the door's centre and its four direct neighbours are
// all visible. One hidden cell is enough to leave it out, and so is a door without rooms.
void GameObjectSimulator::UpdateDoorPointer(GameObject& object)
{
    const Door* door = m_world.FindDoor(object.m_id);
    if (door == nullptr || door->m_rooms.empty()) {
        return;
    }
    const fpVector2 centre = ObjectBoxCentre(object);
    const iVector2 tile = object.GetTileAt(centre);
    const iVector2 around[] = {
        tile, {tile.x + 1, tile.y}, {tile.x - 1, tile.y}, {tile.x, tile.y + 1}, {tile.x, tile.y - 1}};
    for (const iVector2& cell : around) {
        if (m_world.IsTileHidden(cell, false)) {
            return;
        }
    }
    m_simulator.GetPointerSimulator().ShowPointer(object.m_id, centre + object.GetDefinition().m_pointerOffset,
                                                  "subtle", true);
}

// A fade amount of 1 is fully faded out and 0 fully shown. Fading out takes the definition's time,
// with 1 standing in for a time of zero or less to avoid a division by zero: a time of 0.5 and
// steps of 0.1 add 0.2 each, so five steps finish it. Fading back in runs at a fixed rate of 1 per
// unit of step time.
void GameObjectSimulator::UpdateFade(GameObject& object, float dt)
{
    if (object.m_fading) {
        const float time = object.GetDefinition().m_fadeoutTime;
        object.m_fadeAmount = std::min(object.m_fadeAmount + dt / (time > 0.0f ? time : 1.0f), 1.0f);
    } else if (object.m_fadeAmount > 0.0f) {
        object.m_fadeAmount = std::max(object.m_fadeAmount - dt, 0.0f);
    }
}

void GameObjectSimulator::RunHitPointTriggers(GameObject& object)
{
    // An indestructible object has no health to fall: its 0 hit points would run every
    // trigger at once.
    if (object.m_noHitPoints) {
        return;
    }
    const GameObjectDefinition& definition = object.GetDefinition();
    const std::vector<GameObjectDefinition::HitPointTrigger>& triggers = definition.m_hitPointTriggers;
    // The maximum is raised to at least 1, so a definition with 0 hit points does not divide by
    // zero. With 30 of 100 left the fraction is 0.3: a trigger at 0.5 runs, one at 0.25 waits.
    const float fraction =
        static_cast<float>(object.m_hitPoints) / static_cast<float>(std::max(definition.m_hitPoints, 1));
    // Starts at the count of triggers already run, which keeps each from running again next frame.
    // The count doubles as an index, so the list has to be ordered from high health to low.
    for (size_t index = object.m_hitPointTriggersFired; index < triggers.size(); ++index) {
        if (triggers[index].m_health >= fraction) {
            m_simulator.GetTriggerActionSimulator().RunEvents(triggers[index].m_events, object.m_id);
            ++object.m_hitPointTriggersFired;
        }
    }
}

// Plays the spawn step in the order approach, open, close, moving at most one state per call and
// timed by how long the camera has lingered. If the spawner no longer exists, the step ends
// without releasing its actors.
void GameObjectSimulator::UpdateSpawnStep()
{
    SequenceSpawn* step = CurrentSequence<SequenceSpawn>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    GameObject* spawner = m_world.FindGameObject(static_cast<uint32_t>(step->m_spawnerId));
    if (spawner == nullptr) {
        step->m_finished = true;
        return;
    }
    // Frees the step's actors from their fade and hold. With shown set they also appear at once.
    // Otherwise their fade amount is left as it stands. Ids that no longer name an actor are
    // passed over.
    auto release = [&](bool shown) {
        for (const int32_t id : step->m_actorIds) {
            if (Actor* actor = m_world.FindActor(static_cast<uint32_t>(id))) {
                actor->m_fading = false;
                actor->m_holdTimer = 0.0f;
                if (shown) {
                    actor->m_fadeAmount = 0.0f;
                }
            }
        }
    };
    // A skipped or unseen spawn still has to free its actors, or they would stay held. In the
    // close state that has already happened, so only the spawner's animation and the step are
    // ended.
    if (step->m_skipped || m_world.IsTileHiddenUnder(*spawner, false)) {
        if (step->m_state != SpawnState::Close) {
            release(true);
        }
        spawner->SignalAnimation("deactivate");
        step->m_finished = true;
        return;
    }
    const float linger = step->m_camera.m_linger;
    const GameObjectDefinition& definition = spawner->GetDefinition();
    switch (step->m_state) {
    case SpawnState::Approach:
        if (linger > 0.0f) {
            spawner->SignalAnimation("activate");
            m_world.PlaySoundAtEntity(definition.m_activateSound, *spawner, 1.0f, 1.0f);
            step->m_state = SpawnState::Open;
        }
        break;
    case SpawnState::Open:
        if (linger > definition.m_spawnPointHoldTime) {
            release(false);
            step->m_state = SpawnState::Close;
        }
        break;
    case SpawnState::Close:
        // Both times are measured on the same linger clock, hence the sum: with a hold of 1.0 and
        // a post time of 0.5, the actors are released past 1.0 and the step ends past 1.5.
        if (linger > definition.m_spawnPointHoldTime + definition.m_spawnPointHoldTimePost) {
            spawner->SignalAnimation("deactivate");
            step->m_finished = true;
        }
        break;
    }
}

// Works through consecutive effect steps in one call until one has to wait for its camera. Each
// step goes from pending to applied to finished, and instant ones pass through all of it without a
// wait. The outer loop ends only because a finished step is no longer handed out as the current
// one.
void GameObjectSimulator::UpdateGameObjectEffectSteps()
{
    using Kind = SequenceGameObjectEffectType;
    using State = SequenceGameObjectEffectState;
    while (SequenceGameObjectEffect* step = CurrentSequence<SequenceGameObjectEffect>(m_world.m_sequenceQueue)) {
        GameObject* object = m_world.FindGameObject(static_cast<uint32_t>(step->m_objectId));
        const bool spawns = step->m_type == Kind::SpawnObject || step->m_type == Kind::SpawnEffect;
        // Beyond this test only the two spawning kinds can have a null object, which is why the
        // other cases use it without a check.
        if (step->m_type == Kind::None || (object == nullptr && !spawns)) {
            step->m_finished = true;
            continue;
        }
        const fpVector2 at = step->m_camera.m_to;
        const iVector2 atTile = TileAt(at);
        bool hidden = m_world.IsTileHidden(atTile, false);
        // For a door with a graph node, the fog flag of that node replaces the visibility of the
        // tile the camera looks at.
        if (Door* door = object != nullptr ? m_world.FindDoor(object->m_id) : nullptr) {
            if (const GraphNode* node = m_simulator.GetTileMapSimulator().GetNodeOf(*door)) {
                hidden = (node->m_dynamicFlags & NavigationFlags::kFogOfWar) != 0;
            }
        }
        const bool instant = step->m_noCamera || hidden;
        float& linger = step->m_camera.m_linger;
        while (!step->m_finished) {
            if (step->m_state == State::Pending) {
                if (!instant && linger <= 0.0f) {
                    break;
                }
                InteractionSimulator& interactions = m_simulator.GetInteractionSimulator();
                switch (step->m_type) {
                case Kind::SpawnObject: {
                    GameObject* spawned =
                        m_simulator.GetEntitySimulator().SpawnGameObject(at, step->m_objectName, true);
                    if (spawned == nullptr) {
                        step->m_finished = true;
                        // Continues the inner loop, which then ends because the step is finished.
                        // A failed spawn therefore plays no effect and does not linger.
                        continue;
                    }
                    // Starts fully faded out. As the object is not marked as fading, UpdateFade
                    // brings it into view over the next frames.
                    spawned->m_fadeAmount = 1.0f;
                    break;
                }
                case Kind::RemoveObject:
                    object->m_fading = true;
                    break;
                case Kind::Activate:
                    interactions.ActivateObject(object->m_id, true);
                    break;
                case Kind::Disable:
                    if (Door* door = m_world.FindDoor(object->m_id)) {
                        interactions.SetDoorOpen(*door, false, true, !instant);
                    } else {
                        interactions.ActivateObject(object->m_id, false);
                    }
                    break;
                case Kind::Unlock:
                    if (Door* door = m_world.FindDoor(object->m_id)) {
                        interactions.SetDoorOpen(*door, false, false, !instant);
                    }
                    break;
                case Kind::DisableObject:
                    interactions.SetObjectActive(*object, false, true);
                    break;
                default:
                    break;
                }
                if (!step->m_effectName.empty()) {
                    m_simulator.GetEntitySimulator().SpawnEffect(at, step->m_effectName.c_str(), true, 0.0f, 0.0f);
                }
                // This is a reference to the camera's own counter. Resetting it makes the linger
                // time count from the moment the change is applied, not from the camera's arrival.
                linger = 0.0f;
                step->m_state = State::Applied;
            }
            if (!instant && linger < step->m_lingerTime) {
                break;
            }
            // The object has been fading since the change was applied and is removed only now.
            // OnObjectRemoved makes no quest report for mode 1, so the kill is reported here,
            // before the removal.
            if (step->m_type == Kind::RemoveObject && object != nullptr) {
                m_simulator.GetQuestSimulator().OnEntityKilled(object->m_id);
                m_simulator.GetEntitySimulator().RemoveEntityById(object->m_id, 1);
            }
            m_world.m_tacticsCamera.m_returnPoint = m_world.m_tacticsCamera.m_cameraTarget;
            step->m_finished = true;
        }
        if (!step->m_finished) {
            return; // waits for its camera
        }
    }
}

// Runs several independent countdowns of one victory step. Each cue fires on the frame its timer
// crosses zero, and the test before the subtraction keeps it from firing twice. A timer that
// begins at zero never fires its cue.
void GameObjectSimulator::UpdateVictoryStep(float dt)
{
    SequenceVictory* step = CurrentSequence<SequenceVictory>(m_world.m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    if (step->m_shake) {
        step->m_shake = false;
        // A longer shake under way keeps its time and takes the larger amplitude.
        constexpr float kVictoryShakeTime = 0.6f;
        constexpr float kVictoryShakeAmplitude = 10.0f;
        m_world.m_tacticsCamera.m_shake.Start(kVictoryShakeTime, kVictoryShakeAmplitude,
                                              static_cast<int32_t>(CurveType::Linear), ShakeMerge::Longer);
    }
    if (step->m_fanfareTimer > 0.0f) {
        step->m_fanfareTimer -= dt;
        if (step->m_fanfareTimer <= 0.0f) {
            m_world.PlaySound(InternString("victory_fanfare"), 1.0f, 1.0f);
        }
    }
    if (step->m_bannerTimer > 0.0f) {
        step->m_bannerTimer -= dt;
        if (step->m_bannerTimer <= 0.0f) {
            m_simulator.GetUserInterface().ShowBanner(step->m_banner, ObjectVictoryText(step->m_bannerTitle),
                                                      ObjectVictoryText(step->m_bannerText));
        }
    }
    if (step->m_musicTimer > 0.0f) {
        step->m_musicTimer -= dt;
        // The volume falls by 1.5 per unit of time while the music timer runs, so it goes from 1
        // to 0 in about 0.67. The clamp further down keeps it from going below zero.
        step->m_musicVolume -= 1.5f * dt;
        GameContext* context = m_world.GetContext();
        if (step->m_musicTimer <= 0.0f && context != nullptr) {
            context->m_musicRequest.m_currentTrack = InternString(step->m_music);
        }
    }
    step->m_musicVolume = std::clamp(step->m_musicVolume, 0.0f, 1.0f);
    // Counts down on every call and ends the step by itself, without waiting for the other timers.
    // It has to be the longest one if all the cues are to be played.
    step->m_completeTimer -= dt;
    if (step->m_completeTimer <= 0.0f) {
        step->m_finished = true;
    }
}

void GameObjectSimulator::RunDeferredCreateOnEnd()
{
    // Spreading only queues additions, so no new request can arrive meanwhile; the swap
    // keeps it safe should one ever do.
    std::vector<DeferredObjectSpawn> requests;
    // The member list is empty again before the first spread runs, so each request is served once.
    requests.swap(m_deferredSpawns);
    for (const DeferredObjectSpawn& request : requests) {
        SpreadObjects(request.m_position, request.m_range, request.m_queryMask);
    }
}

// Lowers only positive counts: 2 becomes 1, then 0. Nothing is removed here. UpdateLifetime takes
// the object once its count is 0 and no fade timer is still running. Movement data is invalidated
// at 0 for an object whose activation is enabled.
void GameObjectSimulator::OnNewRound()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        GameObject& object = static_cast<GameObject&>(*entity);
        if (object.m_turnsAlive > 0) {
            --object.m_turnsAlive;
            if (object.m_turnsAlive == 0 && object.m_activation.enabled) {
                m_simulator.GetActorSimulator().GetMovement().Invalidate();
            }
        }
    }
}

// Walks the table and returns the first match, or null. Names are not checked for being unique,
// and an object already scheduled for removal can still be returned.
GameObject* GameObjectSimulator::FindObjectByName(std::string_view name) const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        GameObject& object = static_cast<GameObject&>(*entity);
        if (std::string_view(object.m_name.c_str()) == name) {
            return &object;
        }
    }
    return nullptr;
}

// Applies the effects of an object's removal. The graph and movement updates happen for every
// mode. Mode 1 stops there, a quiet removal without triggers, debris, camera or quest report.
void GameObjectSimulator::OnObjectRemoved(GameObject& object, int32_t mode)
{
    m_simulator.GetTileMapSimulator().ApplyDoorToGraph(object, nullptr);
    m_simulator.GetActorSimulator().GetMovement().Invalidate();
    if (mode == 1) {
        return;
    }
    const GameObjectDefinition& definition = object.GetDefinition();
    if (!definition.m_onDeathTriggers.empty()) {
        m_simulator.GetTriggerActionSimulator().RunEvents(definition.m_onDeathTriggers, object.m_id);
        // Gives the trigger simulator a pass right away with an empty frame time, so that the
        // death events get their turn before the camera, debris and defeat check below.
        m_simulator.GetTriggerActionSimulator().Update(FrameTime{});
    }
    if (!object.m_noCameraOnDeath) {
        m_simulator.GetTacticsCamera().OnObjectKilled(object);
    }
    const fpVector2 centre = ObjectBoxCentre(object);
    // The name is looked up in the projectile table first, so one that is not a projectile
    // produces no debris.
    if (!object.m_noDebrisOnDeath && !definition.m_spawnOnDestruction.empty() &&
        ProjectileDefinition::GetTable().Find(definition.m_spawnOnDestruction.c_str()) != nullptr) {
        m_simulator.GetEntitySimulator().SpawnProjectile(definition.m_spawnOnDestruction.c_str(), centre,
                                                         definition.m_spawnOnDestructionDir, true);
    }
    if (!definition.m_deathEffect.empty()) {
        m_simulator.GetEntitySimulator().SpawnEffect(centre, definition.m_deathEffect.c_str(), true, 0.0f, 0.0f);
    }

    GameContext* context = m_world.GetContext();
    const std::vector<uint32_t>& crew = m_world.GetRosterRecord().m_crew;
    // Crew members who are missing from the world or scheduled for removal do not count, and an
    // empty crew list counts as nobody left. Defeat is set only while no mission end has been
    // chosen, so an earlier outcome is kept.
    const bool crewLeft = std::any_of(crew.begin(), crew.end(), [&](uint32_t id) {
        const Actor* actor = m_world.FindActor(id);
        return actor != nullptr && actor->GetRemovalState() == 0;
    });
    if (!crewLeft && context != nullptr && context->m_missionEnd.m_state == GameContext::MissionEnd::kNone) {
        context->m_missionEnd.m_state = GameContext::MissionEnd::kDefeat;
        context->m_missionEnd.m_delay = 2.0f;
        context->m_missionEnd.m_delayTotal = 2.0f;
    }
    m_simulator.GetQuestSimulator().OnEntityKilled(object.m_id);

    switch (definition.m_specialType) {
    case GameObjectType::Cover:
    case GameObjectType::CoverSingle:
    case GameObjectType::CoverPopup: {
        std::vector<Actor*> near;
        // Uses the same margins as UpdatePopupCover, so the actors who could have counted for the
        // cover are the ones refreshed.
        m_simulator.GetPhysicsSimulator().GetActorsInRect(
            GrowObjectBox(ObjectWorldBox(object), kObjectCoverMarginX, kObjectCoverMarginY), near);
        for (Actor* actor : near) {
            actor->m_poseRefresh = true; // its cover is looked at again
        }
        break;
    }
    case GameObjectType::Door:
        if (Door* door = m_world.FindDoor(object.m_id)) {
            m_simulator.GetInteractionSimulator().SetDoorOpen(*door, true, false, true);
        }
        break;
    default:
        break;
    }
}

void GameObjectSimulator::CreateOnEnd(std::string_view type, const fpVector2& position, int32_t range, bool deferred,
                                      uint32_t queryMask)
{
    // Content cannot get here with an empty type: the projectile table refuses it.
    ASSERT_RELEASE(!type.empty(), "Invalid CreateOnEndType: " << type);
    if (GameObjectDefinition::GetTable().Find(std::string(type).c_str()) == nullptr) {
        return;
    }
    // A deferred request waits until Update has finished its walk over the objects. The direct
    // path flushes new objects into the table immediately, so it must not be used by a caller that
    // is walking that table.
    if (deferred) {
        m_deferredSpawns.push_back({std::string(type), position, range, queryMask});
        return;
    }
    SpreadObjects(position, range, queryMask);
}

// Places oil patches on the tiles that can be reached from the start within the range, which is
// spent as path cost and not as plain distance. Without a start node, path finder or path tree
// nothing is placed.
void GameObjectSimulator::SpreadObjects(const fpVector2& position, int32_t range, uint32_t queryMask)
{
    TileMapSimulator& tiles = m_simulator.GetTileMapSimulator();
    GraphNode* start = nullptr;
    if (queryMask != 0) {
        std::vector<Entity*> found;
        // The search box is 10 by 10 and centred on the position. The first entity found supplies
        // the start tile. With no hit, or no node at that tile, the position's own node is used.
        m_simulator.GetPhysicsSimulator().GetEntitiesInRect(fpRect(position.x - 5.0f, position.y - 5.0f, 10.0f, 10.0f),
                                                            queryMask, found);
        if (!found.empty()) {
            start = tiles.GetNodeAtTile(found.front()->GetTile(), false, 0);
        }
    }
    if (start == nullptr) {
        start = tiles.GetNodeAtPosition(position, false, 0);
    }
    if (start == nullptr || m_world.m_pathFinder == nullptr) {
        return;
    }
    PathRequest request;
    request.m_start = start->m_tile;
    request.m_budget = static_cast<float>(range);
    request.m_forbidden = kSpreadForbiddenFlags;
    const PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request);
    if (tree == nullptr) {
        return;
    }
    const PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    for (const PathTree::Entry& entry : tree->GetEntries()) {
        const iVector2 tile = entry.m_node->m_tile;
        if (physics.IsEntityInTile(tile, kSpreadBlockingCategory) ||
            physics.IsEntityInTile({tile.x, tile.y + 1}, kSpreadFloorCategory)) {
            continue;
        }
        // Only the top three bits remain after the shift: flags of 0xE0000000 give 7 and
        // 0x60000000 give 3. Other values count as flat ground.
        const uint32_t slope = m_world.GetTileFlags(tile, 0) >> 29;
        const bool sloped = slope == kSlopeUp || slope == kSlopeDown;
        // The middle of the tile across and its far edge in y: tile (2, 3) gives 2.5 tile widths
        // and 4 tile heights.
        const fpVector2 at(static_cast<float>(tile.x) * kTileWidth + kTileWidth * 0.5f,
                           static_cast<float>(tile.y) * kTileHeight + kTileHeight);
        GameObject* patch = entities.SpawnGameObject(at, sloped ? "oil_patch_slope" : "oil_patch", true);
        if (patch != nullptr && slope == kSlopeDown) {
            // Both slopes share one object, and the negative x scale mirrors it for the second
            // direction.
            patch->GetMutableAppearance().m_scale.x = -1.0f;
        }
    }
    // Brings the queued patches into the world now, once the loop has placed them all.
    entities.FlushAdds();
}

} // namespace zov
