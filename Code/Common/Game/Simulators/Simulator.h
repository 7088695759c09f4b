#pragma once

#include "ConnectionTag.h"
#include "InputPass.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class ActorSimulator;
class AttachmentSimulator;
class ChildObjectSimulator;
class ConversationSimulator;
class CrewSimulator;
class DialogueChoiceSimulator;
class EncounterSimulator;
class EntitySimulator;
class EvacuationSimulator;
class ExperienceSimulator;
class GameObject;
class GameObjectSimulator;
class IUserInterface;
class InputArchive;
class InteractionSimulator;
class LootSimulator;
class MissionCompleteSimulator;
class MusicSimulator;
class OutputArchive;
class PassiveAbilitySimulator;
class PhysicsSimulator;
class PointerSimulator;
class ProjectileSimulator;
class QuestSimulator;
class RigidCharacterSimulator;
class ScriptSimulator;
class SequenceSimulator;
class ShakeSimulator;
class ShopSimulator;
class TacticsCamera;
class TileMapSimulator;
class TipSimulator;
class TrapSimulator;
class TriggerActionSimulator;
class TurnSimulator;
class TutorialSimulator;
class TileMap;
class UserInput;
class WorldState;
class WorldTextSimulator;
class ZoneActivationSimulator;
class ZoneStatusSimulator;
struct FrameTime;

// Owns the rule simulators of a mission and runs them once per fixed update in one
// fixed order. Members reach each other only through its accessors; a member's
// constructor finds only the members created before it. Deferred removals and adds are
// flushed twice per update: after the physics step and at the very end, removals
// first each time, so no simulator sees a table change while it walks it.
//
// Built with the mission's world and the HUD, which must outlive it. Main thread only.
class Simulator
{
public:
    Simulator(WorldState& world, IUserInterface& userInterface);
    // Removes every entity of the world first, then destroys the members in reverse
    // declaration order.
    ~Simulator();

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Creates the members.
    void Init();
    // One simulation step. While an encounter switch loads only the debug, defeat and
    // encounter steps run.
    void Update(const FrameTime& time);
    // Begins the input pass (BeginInputPass), then offers the input to every member in a
    // fixed order; never marks it handled.
    bool HandleInput(UserInput& input);
    // The tactics cursor takes this update's moves and click, and the pass's record is
    // written from it; the first step of HandleInput.
    const InputPass& BeginInputPass(UserInput& input);
    // The record of the current (or last) input pass.
    const InputPass& GetInputPass() const { return m_inputPass; }
    // False while a "spawn" or "triggerTrap" step is pending, and in tactics while any
    // actor walks. An autosave waits for it.
    bool IsSettled() const;

    // The mission's part of the world save: the world-state record, then the entity
    // stream. Load throws InputArchive::CorruptData and catches nothing.
    void Save(OutputArchive& archive) const;
    void Load(InputArchive& archive);

    // The mission-wide services (Simulator_Mission.cpp).

    // A mission that was not loaded from a save: the captain, the player's ship, the
    // captain at the start position, then roaming.
    void StartNewMission();
    // The captain, spawned at the start position when no actor of the constants'
    // captain definition is left; never null. A missing definition is a release
    // assertion naming it.
    Actor& GetCaptain();
    // The player's ship, built from the constants' "PlayerShip" when there is none yet;
    // never null.
    TileMap& GetPlayerShip(float dockTime);
    // The evacuation ship of the encounter's faction, or of the constants without an
    // encounter name; built once. Unknown names are release assertions naming them.
    TileMap& GetEvacShip(std::string_view encounterName);
    // The "player_start" position of the player's ship (infinite when the ship has no
    // such marker); without that ship the first finite one of the other ships, else zero.
    fpVector2 GetStartPosition() const;
    // Changes the campaign's difficulty; the current name changes nothing. The name must
    // exist (release assertion).
    void SetDifficulty(std::string_view name);

    // Operations of the game's debug menus (Simulator_Debug.cpp). The lists append the
    // names of the definitions flagged "CanDebugSpawn", of the personas with a
    // conversation and of the encounters with a start or end conversation.
    static void ListSpawnableActors(std::vector<std::string>& names);
    static void ListSpawnableGameObjects(std::vector<std::string>& names);
    static void ListConversationPersonas(std::vector<std::string>& names);
    static void ListConversationEncounters(std::vector<std::string>& names);
    // The debug conversation test over the persona's conversations, or over the
    // encounter's start and end conversation.
    void TestPersonaConversations(std::string_view personaName);
    void TestEncounterConversations(std::string_view encounterName);
    // A new actor of that definition takes the captain's place, crew membership and
    // turn slot; the old captain leaves silently. An unknown name does nothing.
    void DebugReplaceCaptain(std::string_view name);
    // Equip the current actor, and a crew member's loadout with the campaign's id of the
    // name (0 when the campaign holds none). An unknown weapon changes nothing.
    void DebugSetWeapon(std::string_view weaponName);
    void DebugSetHat(std::string_view hatName);
    // Spawn by name (added at the next flush) on the first free standable tile of the
    // 10 x 10 tiles around the current actor, else the captain; nothing without such a
    // tile or for an unknown name. A spawned actor is ready to act, and joins the party
    // when it has no faction or the player's. With "spawnManual" on, the new entity is
    // then placed by hand: the move keys step it a tile, "activate" confirms (an actor
    // off the walk graph is removed), "skip" removes it.
    void DebugSpawnActor(std::string_view name);
    void DebugSpawnGameObject(std::string_view name);
    // The current actor when it is in the world and alive; null otherwise.
    Actor* FindDebugActor() const;
    // Removes the status modifier from the current actor when it has it, else adds it.
    // True when the actor has it afterwards; false without a live current actor.
    bool DebugToggleModifier(std::string_view name);

    // Requests of the debug menus, program-wide and polled by the debug step: "cash" and
    // "unfreezeInput" are cleared once done, the "spawnManual" toggle stays as set.
    struct DebugRequests
    {
        bool m_cash = false;
        bool m_unfreezeInput = false;
        bool m_spawnManual = false;
    };
    static DebugRequests s_debugRequests;

    WorldState& GetWorld() const { return m_world; }
    IUserInterface& GetUserInterface() const { return m_userInterface; }

    // The members; using one that does not exist is a programming error (release
    // assertion).
    PhysicsSimulator& GetPhysicsSimulator() const;
    EntitySimulator& GetEntitySimulator() const;
    TileMapSimulator& GetTileMapSimulator() const;
    ActorSimulator& GetActorSimulator() const;
    TurnSimulator& GetTurnSimulator() const;
    EncounterSimulator& GetEncounterSimulator() const;
    MissionCompleteSimulator& GetMissionCompleteSimulator() const;
    GameObjectSimulator& GetGameObjectSimulator() const;
    InteractionSimulator& GetInteractionSimulator() const;
    ProjectileSimulator& GetProjectileSimulator() const;
    TacticsCamera& GetTacticsCamera() const;
    WorldTextSimulator& GetWorldTextSimulator() const;
    CrewSimulator& GetCrewSimulator() const;
    ConversationSimulator& GetConversationSimulator() const;
    ExperienceSimulator& GetExperienceSimulator() const;
    ScriptSimulator& GetScriptSimulator() const;
    AttachmentSimulator& GetAttachmentSimulator() const;
    LootSimulator& GetLootSimulator() const;
    DialogueChoiceSimulator& GetDialogueChoiceSimulator() const;
    PassiveAbilitySimulator& GetPassiveAbilitySimulator() const;
    QuestSimulator& GetQuestSimulator() const;
    ShopSimulator& GetShopSimulator() const;
    EvacuationSimulator& GetEvacuationSimulator() const;
    ShakeSimulator& GetShakeSimulator() const;
    SequenceSimulator& GetSequenceSimulator() const;
    TrapSimulator& GetTrapSimulator() const;
    TipSimulator& GetTipSimulator() const;
    PointerSimulator& GetPointerSimulator() const;
    TutorialSimulator& GetTutorialSimulator() const;
    ZoneStatusSimulator& GetZoneStatusSimulator() const;
    ChildObjectSimulator& GetChildObjectSimulator() const;
    MusicSimulator& GetMusicSimulator() const;
    TriggerActionSimulator& GetTriggerActionSimulator() const;
    ZoneActivationSimulator& GetZoneActivationSimulator() const;
    // The world's, installed by the Game.
    RigidCharacterSimulator& GetRigidCharacterSimulator() const;

private:
    // In roaming, the current actor stops walking when the blocking level has just
    // turned non-zero, unless ships are approaching or docking.
    void StopWalkOnBlock(bool wasUnblocked);
    // The current faction's current actor when it exists and stays in the world.
    Actor* FindLiveCurrentActor() const;
    // Where the debug spawns appear; none without a free standable tile.
    std::optional<fpVector2> FindDebugSpawnPosition();
    // Manual placement of a debug spawn: the entity placed, null (and no id) once it is
    // gone; an unconfirmed actor that cannot stand where it was left goes.
    void StartPlacement(uint32_t entityId);
    GameObject* FindPlacedObject();
    void DropUnplaceableActor();
    void UpdatePlacement();
    // Load in roaming: the crew walk to their stations, an extra captain leaves.
    void SendCrewToStations();
    // First in the update: clears a stale busy flag, carries out the debug menu's
    // requests and forgets a placed object that has gone.
    void UpdateDebug();
    void UpdateDefeat(const FrameTime& time);
    void HandlePlacementInput(UserInput& input);

    // Keeps the defeat popup's result handler connected.
    EventConnections m_connections;
    uint32_t m_placementEntityId = 0;
    iVector2 m_placementStep{0, 0};
    bool m_placementConfirm = false;
    InputPass m_inputPass;
    WorldState& m_world;
    IUserInterface& m_userInterface;

    // In declaration order; destroyed in reverse.
    std::unique_ptr<PhysicsSimulator> m_physicsSimulator;
    std::unique_ptr<EntitySimulator> m_entitySimulator;
    std::unique_ptr<TileMapSimulator> m_tileMapSimulator;
    std::unique_ptr<ActorSimulator> m_actorSimulator;
    std::unique_ptr<TurnSimulator> m_turnSimulator;
    std::unique_ptr<EncounterSimulator> m_encounterSimulator;
    std::unique_ptr<MissionCompleteSimulator> m_missionCompleteSimulator;
    std::unique_ptr<GameObjectSimulator> m_gameObjectSimulator;
    std::unique_ptr<InteractionSimulator> m_interactionSimulator;
    std::unique_ptr<ProjectileSimulator> m_projectileSimulator;
    std::unique_ptr<TacticsCamera> m_tacticsCamera;
    std::unique_ptr<WorldTextSimulator> m_worldTextSimulator;
    std::unique_ptr<CrewSimulator> m_crewSimulator;
    std::unique_ptr<ConversationSimulator> m_conversationSimulator;
    std::unique_ptr<ExperienceSimulator> m_experienceSimulator;
    std::unique_ptr<ScriptSimulator> m_scriptSimulator;
    std::unique_ptr<AttachmentSimulator> m_attachmentSimulator;
    std::unique_ptr<LootSimulator> m_lootSimulator;
    std::unique_ptr<DialogueChoiceSimulator> m_dialogueChoiceSimulator;
    std::unique_ptr<PassiveAbilitySimulator> m_passiveAbilitySimulator;
    std::unique_ptr<QuestSimulator> m_questSimulator;
    std::unique_ptr<ShopSimulator> m_shopSimulator;
    std::unique_ptr<EvacuationSimulator> m_evacuationSimulator;
    std::unique_ptr<ShakeSimulator> m_shakeSimulator;
    std::unique_ptr<SequenceSimulator> m_sequenceSimulator;
    std::unique_ptr<TrapSimulator> m_trapSimulator;
    std::unique_ptr<TipSimulator> m_tipSimulator;
    std::unique_ptr<PointerSimulator> m_pointerSimulator;
    std::unique_ptr<TutorialSimulator> m_tutorialSimulator;
    std::unique_ptr<ZoneStatusSimulator> m_zoneStatusSimulator;
    std::unique_ptr<ChildObjectSimulator> m_childObjectSimulator;
    std::unique_ptr<MusicSimulator> m_musicSimulator;
    std::unique_ptr<TriggerActionSimulator> m_triggerActionSimulator;
    std::unique_ptr<ZoneActivationSimulator> m_zoneActivationSimulator;
};

} // namespace zov
