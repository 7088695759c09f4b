/*
 * Owns the members that run a mission and drives them in a fixed order over one shared WorldState.
 * Init creates them, and from then on they reach each other through the getters here, which assert
 * that the member exists. Each frame Update steps them in turn, applies queued entity removals and
 * additions at two points, and ends with the deferred forces; while an encounter loads it stops
 * early. HandleInput takes a snapshot of the cursor before passing the input on. Save and Load
 * write and read the world first and the entities second, and Load then rebuilds what depends on
 * both.
 */
#include "Simulator.h"

#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "Constants.h"
#include "ItemList.h"
#include "Persistent.h"
#include "AttachmentSimulator.h"
#include "ChildObjectSimulator.h"
#include "ConversationSimulator.h"
#include "CrewSimulator.h"
#include "DialogueChoiceSimulator.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "EvacuationSimulator.h"
#include "ExperienceSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "IUserInterface.h"
#include "InteractionSimulator.h"
#include "LootSimulator.h"
#include "MissionCompleteSimulator.h"
#include "MusicSimulator.h"
#include "PassiveAbilitySimulator.h"
#include "PhysicsSimulator.h"
#include "PointerSimulator.h"
#include "ProjectileSimulator.h"
#include "QuestSimulator.h"
#include "Random.h"
#include "RigidCharacterSimulator.h"
#include "ScriptSimulator.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "ShakeSimulator.h"
#include "ShopSimulator.h"
#include "TacticsCamera.h"
#include "TileMapSimulator.h"
#include "TipSimulator.h"
#include "TrapSimulator.h"
#include "TriggerActionSimulator.h"
#include "TurnSimulator.h"
#include "TutorialSimulator.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"
#include "ZoneActivationSimulator.h"
#include "ZoneStatusSimulator.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace zov {

namespace {

// Shared check behind the getters. Since the members are created one after another in Init, a
// constructor that asks for a later member trips this assertion.
template <class T>
T& SimulatorMember(const std::unique_ptr<T>& member)
{
    ASSERT_PROGRAMMER(member != nullptr, "simulator member used before Init");
    return *member;
}

} // namespace

// Static, so the requests belong to the program rather than to one simulator: whichever simulator
// updates next takes them and clears them.
Simulator::DebugRequests Simulator::s_debugRequests;

// Only binds the references. Init must run before any call that uses a getter, since the members
// are still null here.
Simulator::Simulator(WorldState& world, IUserInterface& userInterface) : m_world(world), m_userInterface(userInterface)
{
}

Simulator::~Simulator()
{
    // Entities go first, while every member that listens to their removal still exists.
    if (m_entitySimulator != nullptr) {
        // Skipped when Init never ran; the resets below do nothing on null members.
        m_entitySimulator->Clear();
    }
    // The order is written out so that it does not hang on the order in which the members are
    // declared. Entity handling and physics go last because the members above them may still reach
    // for either while being destroyed. A new member needs a line here as well as in Init.
    m_zoneActivationSimulator.reset();
    m_triggerActionSimulator.reset();
    m_musicSimulator.reset();
    m_childObjectSimulator.reset();
    m_zoneStatusSimulator.reset();
    m_tutorialSimulator.reset();
    m_pointerSimulator.reset();
    m_tipSimulator.reset();
    m_trapSimulator.reset();
    m_sequenceSimulator.reset();
    m_shakeSimulator.reset();
    m_evacuationSimulator.reset();
    m_shopSimulator.reset();
    m_questSimulator.reset();
    m_passiveAbilitySimulator.reset();
    m_dialogueChoiceSimulator.reset();
    m_lootSimulator.reset();
    m_attachmentSimulator.reset();
    m_scriptSimulator.reset();
    m_experienceSimulator.reset();
    m_conversationSimulator.reset();
    m_crewSimulator.reset();
    m_worldTextSimulator.reset();
    m_tacticsCamera.reset();
    m_projectileSimulator.reset();
    m_interactionSimulator.reset();
    m_gameObjectSimulator.reset();
    m_missionCompleteSimulator.reset();
    m_encounterSimulator.reset();
    m_turnSimulator.reset();
    m_actorSimulator.reset();
    m_tileMapSimulator.reset();
    // Already emptied by the Clear at the top, so no entity is left to be removed at this point.
    m_entitySimulator.reset();
    m_physicsSimulator.reset();
    // Last: the defeat popup's handler must not outlive the members it reaches.
    m_connections.clear();
}

// Creates the members in dependency order. Each constructor receives this simulator while the
// later members are still null, so moving a line up can make a constructor reach a member that
// does not exist yet. Call it before the first Update, HandleInput, Save or Load.
void Simulator::Init()
{
    // The context is optional, here and in the rest of the class; a world can run without one.
    if (GameContext* context = m_world.GetContext()) {
        context->m_busy = false;
    }
    // The script graphs come first so that every later member can hook into them; the
    // mission-complete rules need the loot rules.
    m_scriptSimulator = std::make_unique<ScriptSimulator>(*this, m_world);
    m_physicsSimulator = std::make_unique<PhysicsSimulator>(this, m_world);
    m_entitySimulator = std::make_unique<EntitySimulator>(*this, m_world);
    m_tileMapSimulator = std::make_unique<TileMapSimulator>(this, &m_world);
    m_actorSimulator = std::make_unique<ActorSimulator>(this, m_world);
    m_turnSimulator = std::make_unique<TurnSimulator>(*this, m_world);
    m_encounterSimulator = std::make_unique<EncounterSimulator>(*this, m_world);
    m_gameObjectSimulator = std::make_unique<GameObjectSimulator>(*this, m_world);
    m_interactionSimulator = std::make_unique<InteractionSimulator>(*this, m_world);
    m_projectileSimulator = std::make_unique<ProjectileSimulator>(*this, m_world);
    m_tacticsCamera = std::make_unique<TacticsCamera>(*this, m_world);
    m_worldTextSimulator = std::make_unique<WorldTextSimulator>(*this, m_world);
    m_crewSimulator = std::make_unique<CrewSimulator>(*this, m_world);
    m_conversationSimulator = std::make_unique<ConversationSimulator>(*this, m_world);
    m_experienceSimulator = std::make_unique<ExperienceSimulator>(*this, m_world);
    m_attachmentSimulator = std::make_unique<AttachmentSimulator>(*this, m_world);
    m_lootSimulator = std::make_unique<LootSimulator>(*this, m_world);
    // Must stay below the loot line.
    m_missionCompleteSimulator = std::make_unique<MissionCompleteSimulator>(*this, m_world);
    m_dialogueChoiceSimulator = std::make_unique<DialogueChoiceSimulator>(*this, m_world);
    m_passiveAbilitySimulator = std::make_unique<PassiveAbilitySimulator>(*this, m_world);
    m_questSimulator = std::make_unique<QuestSimulator>(*this, m_world);
    m_shopSimulator = std::make_unique<ShopSimulator>(*this, m_world);
    m_evacuationSimulator = std::make_unique<EvacuationSimulator>(*this, m_world);
    m_shakeSimulator = std::make_unique<ShakeSimulator>(*this, m_world);
    m_sequenceSimulator = std::make_unique<SequenceSimulator>(*this, m_world);
    m_trapSimulator = std::make_unique<TrapSimulator>(*this, m_world);
    m_tipSimulator = std::make_unique<TipSimulator>(*this, m_world);
    m_pointerSimulator = std::make_unique<PointerSimulator>(*this, m_world);
    m_tutorialSimulator = std::make_unique<TutorialSimulator>(*this, m_world);
    m_zoneStatusSimulator = std::make_unique<ZoneStatusSimulator>(*this, m_world);
    m_childObjectSimulator = std::make_unique<ChildObjectSimulator>(*this, m_world);
    m_musicSimulator = std::make_unique<MusicSimulator>(*this, m_world);
    m_triggerActionSimulator = std::make_unique<TriggerActionSimulator>(*this, m_world);
    m_zoneActivationSimulator = std::make_unique<ZoneActivationSimulator>(*this, m_world);
}

// One frame of the mission. The order of the calls is part of the behaviour: later steps see what
// earlier ones changed, and steps that draw from the program-wide generator, such as the shakes,
// get different numbers when they are moved.
void Simulator::Update(const FrameTime& time)
{
    // These run before the loading check, so debug requests, placement and defeat are still
    // handled while an encounter loads.
    UpdateDebug();
    UpdateDefeat(time);
    EncounterSimulator& encounters = GetEncounterSimulator();
    // The loading state is asked for after this call, so a load that begins in it already stops
    // the rest of the frame.
    encounters.Update(time);
    // The switch loads on the worker thread: the world is not ours to touch until it ends.
    if (encounters.IsLoading()) {
        // Leaves out everything below, including the flushes: queued entities and forces wait for
        // the first frame after loading.
        return;
    }

    PhysicsSimulator& physics = GetPhysicsSimulator();
    EntitySimulator& entities = GetEntitySimulator();
    TileMapSimulator& tileMaps = GetTileMapSimulator();
    // Installed by the game; a world without posed characters has none to tick.
    RigidCharacterSimulator* characters = m_world.m_characterSimulator.get();

    // Gathers the active objects ahead of the steps that follow; the physics step itself comes
    // later, after actors and turns have been updated.
    physics.CollectActiveObjects();
    GetLootSimulator().Update(time);
    tileMaps.Update(time);
    GetGameObjectSimulator().Update(time);
    GetActorSimulator().Update(time);
    GetTurnSimulator().Update(time);
    physics.Update(time);
    GetProjectileSimulator().Update(time);
    GetWorldTextSimulator().Update(time);

    // After the physics and projectile steps.
    entities.FlushRemovals();
    entities.FlushAdds();

    GetTacticsCamera().Update(time);
    GetConversationSimulator().Update(time);
    GetExperienceSimulator().Update(time);
    GetInteractionSimulator().Update(time);
    GetEvacuationSimulator().Update(time);
    GetMissionCompleteSimulator().Update(time);
    GetSequenceSimulator().Update(time);
    GetTrapSimulator().Update(time);
    GetTipSimulator().Update(time);
    GetTutorialSimulator().Update(time);
    GetMusicSimulator().Update(time);
    GetTriggerActionSimulator().Update(time);
    GetPassiveAbilitySimulator().Update(time);
    GetZoneActivationSimulator().Update(time);
    GetCrewSimulator().Update(time);
    // Again after the crew, which may have moved actors onto unrevealed tiles.
    tileMaps.UpdateReveal();
    GetQuestSimulator().Update(time);
    GetScriptSimulator().Update(time);
    GetShakeSimulator().Update(time);
    GetPointerSimulator().Update(time);
    // The characters advance here and get a second step after child objects and zone status have
    // been updated, so LateUpdate sees the results of both.
    if (characters != nullptr) {
        characters->Update(time);
    }
    GetChildObjectSimulator().Update();
    GetZoneStatusSimulator().Update();
    if (characters != nullptr) {
        characters->LateUpdate(time);
    }
    // Runs after the characters' late step, so attachments are updated against this frame's final
    // poses.
    GetAttachmentSimulator().Update(time);
    m_world.m_tacticsCamera.m_cursor.Tick(time);

    // Sampled before the requests are updated, because StopWalkOnBlock has to see the change from
    // unblocked to blocked. Read after the update, the old count would be lost.
    const bool wasUnblocked = m_world.m_blockingRequests.m_current == 0;
    m_world.m_blockingRequests.Update();
    StopWalkOnBlock(wasUnblocked);

    // A second flush for entities queued since the first one, so they do not have to wait for the
    // next frame.
    entities.FlushRemovals();
    entities.FlushAdds();
    // Last, so forces queued during this frame act from the next frame's steps on.
    physics.FlushDeferredForces();
}

// Passes the input to the handlers in a fixed order. The cursor pass comes first, as the handlers
// after it may rely on the cursor state it stores. The result is always false, so a caller cannot
// tell from it whether the input was used.
bool Simulator::HandleInput(UserInput& input)
{
    // Told first, so the tutorial knows the current device before any handler runs.
    GetTutorialSimulator().SetInputDeviceType(input.GetDeviceType());
    BeginInputPass(input);
    HandlePlacementInput(input);
    GetTurnSimulator().HandleInput(input);
    GetGameObjectSimulator().HandleInput(input);
    GetTacticsCamera().HandleInput(input);
    GetActorSimulator().HandleInput(input);
    GetPhysicsSimulator().HandleInput(input);
    GetConversationSimulator().HandleInput(input);
    GetEncounterSimulator().HandleInput(input);
    GetMissionCompleteSimulator().HandleInput(input);
    GetSequenceSimulator().HandleInput(input);
    return false;
}

// Moves the cursor and stores its state for this pass. The result refers to a member, so the next
// pass overwrites it; copy it to keep it longer.
const InputPass& Simulator::BeginInputPass(UserInput& input)
{
    // The cursor moves before any handler, so the walk plans for a click in the update
    // the click arrives in. It stays on for this pass when an action kept it on in the
    // last one; an action that wants it calls Activate again during this pass.
    TacticsCursor& cursor = m_world.m_tacticsCamera.m_cursor;
    // Has to be read before the cursor handles the input, which may change the hold flag. Held
    // before and not held after means that the pan ended in this very pass.
    const bool panHeld = m_world.m_tacticsCamera.m_panHold;
    cursor.HandleInput(input);
    // The pan has just been let go: the camera stops following whatever it followed.
    if (panHeld && !m_world.m_tacticsCamera.m_panHold) {
        GetTacticsCamera().FocusOn(nullptr);
    }
    m_inputPass.m_cursorActive = cursor.m_active;
    m_inputPass.m_cursorTile = cursor.m_currentTile;
    // A click counts only while the cursor is active, so a click flag left on an inactive cursor
    // does not reach the handlers.
    m_inputPass.m_cursorClicked = cursor.m_active && cursor.m_clicked;
    return m_inputPass;
}

// Tells whether the world is at rest enough to be saved. A pending spawn or trap in the sequence
// queue makes it false in every game state; unfinished actor paths count only in tactics. One
// actor with path left is enough to answer false.
bool Simulator::IsSettled() const
{
    // Anywhere in the queue, not only at its head: a spawn behind a wait still changes
    // the world an autosave would write.
    const MessageQueue& queue = m_world.m_sequenceQueue;
    if (PendingSequence<SequenceSpawn>(queue) != nullptr || PendingSequence<SequenceTriggerTrap>(queue) != nullptr) {
        return false;
    }
    // Without a context, or outside tactics, walking actors do not hold back a save.
    const GameContext* context = m_world.GetContext();
    if (context != nullptr && context->GetState() == GameState::Tactics) {
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            if (!static_cast<const Actor&>(*entity).m_path.IsEmpty()) {
                return false;
            }
        }
    }
    return true;
}

// The world comes first and the entity stream second; Load reads in the same order, so a change
// here must be mirrored there.
void Simulator::Save(OutputArchive& archive) const
{
    m_world.Save(archive);
    GetEntitySimulator().WriteEntityStream(archive);
}

// Restores a saved game in steps that build on each other: the data, the scripts, actor walks and
// nodes, previews, the camera, crew and alerts, and finally the random generator. Init must have
// run, since nearly every step goes through a member.
void Simulator::Load(InputArchive& archive)
{
    m_world.Load(archive);
    GetEntitySimulator().ReadEntityStream(archive);
    // Loaded ships bring their graphs; they only need their callbacks.
    GetScriptSimulator().UpdateDirtyScripts();
    // A saved walker goes back onto the walk it was saved on, now that every tile map and
    // its graph is there. Any other actor (and every actor of an older game) was saved
    // with its position only: it gets the node under it, without which it plans routes
    // but never takes a step.
    ActorMovementSimulator& movement = GetActorSimulator().GetMovement();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // Moved out of the actor so that the saved walk is used once; it is freed at the end of
        // this pass of the loop whether or not it could be restored.
        const std::unique_ptr<SavedWalk> walk = std::move(actor.m_loadedWalk);
        // A walk that cannot be restored falls through to the placement below instead of leaving
        // the actor without a node.
        if (walk != nullptr && movement.RestoreWalk(actor, *walk)) {
            continue;
        }
        // Actors that already have a node keep it.
        if (actor.m_currentNode == nullptr) {
            movement.PlaceActor(actor, actor.m_physics.GetPosition());
        }
    }
    // Previews are made again before the generator is put back: what their making draws
    // is not the saved game's.
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        GetActorSimulator().GetAiming().RestorePreview(static_cast<Actor&>(*entity));
    }

    TacticsCamera& camera = GetTacticsCamera();
    // Prefers the actor whose turn it is. Without a live one the camera goes to the first crew
    // member in the roster, and if that id finds no actor it stays where it is.
    if (Actor* current = FindLiveCurrentActor()) {
        camera.SnapTo(*current);
    } else if (!m_world.GetRosterRecord().m_crew.empty()) {
        if (Actor* first = m_world.FindActor(m_world.GetRosterRecord().m_crew.front())) {
            camera.SnapTo(*first);
        }
    }

    GameContext* context = m_world.GetContext();
    // Only when roaming; in other states the crew stays where the save put it.
    if (context != nullptr && context->GetState() == GameState::Roaming) {
        SendCrewToStations();
    }
    // The open flag came back with the saved state, so nothing has announced it yet; the signal
    // lets listeners react as if the map had just been opened.
    if (context != nullptr && context->IsSpaceMapOpen()) {
        context->SpaceMapOpened.Emit();
    }
    // Needs the loaded actors in place, so it comes after the walks, the nodes and the walk to the
    // stations.
    GetActorSimulator().GetAlert().ActivateAlertedActors();
    GetActorSimulator().GetActions().RecomputeBlocking();
    // Last: building the entities above drew from the program-wide generator, and the
    // saved game's next draw must be the loaded game's.
    if (const std::optional<std::pair<uint32_t, uint32_t>>& words = m_world.GetSavedRandom()) {
        if (Random* random = GetGlobalRandom()) {
            random->SetState(words->first, words->second);
        }
    }
}

// Sends the player's crew to their stations after a load and drops surplus captains. It uses the
// context unchecked, so callers must make sure there is one, as Load does.
void Simulator::SendCrewToStations()
{
    const ItemList& crewNames = m_world.GetContext()->GetCampaign().GetInventory().GetCrewList();
    const std::string captainName = Constants::GetDefault().m_captain.c_str();
    // Collected first: removing an extra captain must not disturb the walk over the table.
    std::vector<Actor*> crew;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        // Skips other factions and the captain on record. Of those left, only actors whose
        // definition name is on the inventory's crew list are taken, so a player-side guest stays
        // put.
        if (std::string_view(actor.m_faction.c_str()) != m_world.GetPlayerFaction() ||
            actor.m_id == m_world.GetRosterRecord().m_captainId) {
            continue;
        }
        if (crewNames.ContainsName(actor.GetActorDefinition().GetName().c_str())) {
            crew.push_back(&actor);
        }
    }
    for (Actor* actor : crew) {
        GetCrewSimulator().WalkToStation(*actor);
        // A saved world can hold one captain only.
        if (actor->GetActorDefinition().GetName().c_str() == captainName &&
            m_world.GetRosterRecord().m_captainId != 0) {
            GetEntitySimulator().RemoveEntityById(actor->m_id, EntitySimulator::kRemoveSilent);
        }
    }
}

// Turns the current turn index into an actor. Null means that the index is out of range, the id no
// longer finds an actor, or the actor is already being removed. With three active actors, indexes
// 0 to 2 can succeed, while -1 and 3 give null.
Actor* Simulator::FindLiveCurrentActor() const
{
    const int32_t index = m_world.GetTurnRecord().m_currentActorIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_world.GetTurnRecord().m_activeActors.size()) {
        return nullptr;
    }
    Actor* actor = m_world.FindActor(m_world.GetTurnRecord().m_activeActors[static_cast<size_t>(index)]);
    // An actor marked for removal can still be found until the next flush, hence the extra test.
    if (actor == nullptr || actor->GetRemovalState() != 0) {
        return nullptr;
    }
    return actor;
}

// Stops the current actor once, in the frame where blocking begins while roaming. A count going
// from 0 to 1 stops the walk; going from 1 to 2 does nothing, because wasUnblocked is then false.
// Without a context it does nothing.
void Simulator::StopWalkOnBlock(bool wasUnblocked)
{
    const GameContext* context = m_world.GetContext();
    if (!wasUnblocked || context == nullptr || context->GetState() != GameState::Roaming ||
        m_world.m_blockingRequests.m_current == 0) {
        return;
    }
    // While the ships approach or dock, the crew's walk belongs to the docking.
    const auto phase = static_cast<int32_t>(m_world.GetEncounterRecord().m_encounterState);
    if (phase == 1 || phase == 2) {
        return;
    }
    // There may be no current actor when the block begins; then there is no walk to stop.
    if (Actor* actor = FindLiveCurrentActor()) {
        GetActorSimulator().GetMovement().StopMovement(*actor);
    }
}

// Runs at the start of every Update, even while an encounter loads. Each request flag is cleared
// as it is handled, so one request acts once.
void Simulator::UpdateDebug()
{
    // Nothing sets the context's busy flag during a mission; a stale one would skip every
    // world save.
    GameContext* context = m_world.GetContext();
    if (context != nullptr) {
        context->m_busy = false;
    }
    if (s_debugRequests.m_cash) {
        // Cleared before the context is checked, so without a campaign the request is dropped and
        // does not fire later.
        s_debugRequests.m_cash = false;
        if (context != nullptr) {
            Persistent& campaign = context->GetCampaign();
            campaign.AddMoney(5000);
        }
    }
    if (s_debugRequests.m_unfreezeInput) {
        s_debugRequests.m_unfreezeInput = false;
        // Resets the blocking before Update samples it, so a block that starts again later in the
        // same frame counts as a new one.
        m_world.m_blockingRequests.Reset();
    }
    UpdatePlacement();
}

// This and the getters below are const yet return a changeable reference: the constness covers the
// owning pointer, not the member it points to. The reference stays valid until the destructor
// resets that member.
PhysicsSimulator& Simulator::GetPhysicsSimulator() const
{
    return SimulatorMember(m_physicsSimulator);
}

EntitySimulator& Simulator::GetEntitySimulator() const
{
    return SimulatorMember(m_entitySimulator);
}

TileMapSimulator& Simulator::GetTileMapSimulator() const
{
    return SimulatorMember(m_tileMapSimulator);
}

ActorSimulator& Simulator::GetActorSimulator() const
{
    return SimulatorMember(m_actorSimulator);
}

TurnSimulator& Simulator::GetTurnSimulator() const
{
    return SimulatorMember(m_turnSimulator);
}

EncounterSimulator& Simulator::GetEncounterSimulator() const
{
    return SimulatorMember(m_encounterSimulator);
}

MissionCompleteSimulator& Simulator::GetMissionCompleteSimulator() const
{
    return SimulatorMember(m_missionCompleteSimulator);
}

GameObjectSimulator& Simulator::GetGameObjectSimulator() const
{
    return SimulatorMember(m_gameObjectSimulator);
}

InteractionSimulator& Simulator::GetInteractionSimulator() const
{
    return SimulatorMember(m_interactionSimulator);
}

ProjectileSimulator& Simulator::GetProjectileSimulator() const
{
    return SimulatorMember(m_projectileSimulator);
}

TacticsCamera& Simulator::GetTacticsCamera() const
{
    return SimulatorMember(m_tacticsCamera);
}

WorldTextSimulator& Simulator::GetWorldTextSimulator() const
{
    return SimulatorMember(m_worldTextSimulator);
}

CrewSimulator& Simulator::GetCrewSimulator() const
{
    return SimulatorMember(m_crewSimulator);
}

ConversationSimulator& Simulator::GetConversationSimulator() const
{
    return SimulatorMember(m_conversationSimulator);
}

ExperienceSimulator& Simulator::GetExperienceSimulator() const
{
    return SimulatorMember(m_experienceSimulator);
}

ScriptSimulator& Simulator::GetScriptSimulator() const
{
    return SimulatorMember(m_scriptSimulator);
}

AttachmentSimulator& Simulator::GetAttachmentSimulator() const
{
    return SimulatorMember(m_attachmentSimulator);
}

// Shop purchases come through here too, to hand the bought item over.
LootSimulator& Simulator::GetLootSimulator() const
{
    return SimulatorMember(m_lootSimulator);
}

DialogueChoiceSimulator& Simulator::GetDialogueChoiceSimulator() const
{
    return SimulatorMember(m_dialogueChoiceSimulator);
}

PassiveAbilitySimulator& Simulator::GetPassiveAbilitySimulator() const
{
    return SimulatorMember(m_passiveAbilitySimulator);
}

QuestSimulator& Simulator::GetQuestSimulator() const
{
    return SimulatorMember(m_questSimulator);
}

ShopSimulator& Simulator::GetShopSimulator() const
{
    return SimulatorMember(m_shopSimulator);
}

EvacuationSimulator& Simulator::GetEvacuationSimulator() const
{
    return SimulatorMember(m_evacuationSimulator);
}

// Drawing random numbers in its step ties this member to the place it has in Update.
ShakeSimulator& Simulator::GetShakeSimulator() const
{
    return SimulatorMember(m_shakeSimulator);
}

SequenceSimulator& Simulator::GetSequenceSimulator() const
{
    return SimulatorMember(m_sequenceSimulator);
}

TrapSimulator& Simulator::GetTrapSimulator() const
{
    return SimulatorMember(m_trapSimulator);
}

TipSimulator& Simulator::GetTipSimulator() const
{
    return SimulatorMember(m_tipSimulator);
}

PointerSimulator& Simulator::GetPointerSimulator() const
{
    return SimulatorMember(m_pointerSimulator);
}

TutorialSimulator& Simulator::GetTutorialSimulator() const
{
    return SimulatorMember(m_tutorialSimulator);
}

ZoneStatusSimulator& Simulator::GetZoneStatusSimulator() const
{
    return SimulatorMember(m_zoneStatusSimulator);
}

ChildObjectSimulator& Simulator::GetChildObjectSimulator() const
{
    return SimulatorMember(m_childObjectSimulator);
}

MusicSimulator& Simulator::GetMusicSimulator() const
{
    return SimulatorMember(m_musicSimulator);
}

TriggerActionSimulator& Simulator::GetTriggerActionSimulator() const
{
    return SimulatorMember(m_triggerActionSimulator);
}

ZoneActivationSimulator& Simulator::GetZoneActivationSimulator() const
{
    return SimulatorMember(m_zoneActivationSimulator);
}

// The one getter that reads from the world instead of a member of this class, as the game installs
// the character simulator there. Init does not create it, so code that must also run without posed
// characters should test the world's pointer, as Update does.
RigidCharacterSimulator& Simulator::GetRigidCharacterSimulator() const
{
    return SimulatorMember(m_world.m_characterSimulator);
}

} // namespace zov
