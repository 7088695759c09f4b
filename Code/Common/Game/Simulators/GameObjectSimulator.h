#pragma once

#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class BodyPartDefinition;
struct DamageInfo;
struct DamageSource;
struct FrameTime;
class GameObject;
struct HitResult;
class Simulator;
class UserInput;
class WorldState;

// A create-on-end request carried out at the next update: the objects to spread, where,
// how far (path cost) and the physics mask of the start object.
struct DeferredObjectSpawn
{
    std::string m_definition;
    fpVector2 m_position{0.0f, 0.0f};
    int32_t m_range = 0;
    uint32_t m_queryMask = 0;
};

// Process-wide debug switches of the game-object rules; nothing in the game sets them.
// "killAll" and "takeAll" clear themselves once they have acted.
struct GameObjectDebugToggles
{
    bool invincible = false; // the player's faction is not hit
    bool killAll = false;
    bool takeAll = false;
    bool ids = false;
    bool names = false;
    bool actorNames = false;
};

// The game objects' own rules, run once per update: lifetime in turns and fade-out,
// the visibility fade, popup covers, door pointers, hit-point triggers, the "spawn",
// "gameObjectEffect" and "victory" steps of the sequence queue, what happens when an
// object goes, and the spreading of create-on-end objects. Its per-object state lives
// in the game objects. Main thread only.
class GameObjectSimulator
{
public:
    // Read and cleared by the rules; off unless a debug menu sets them.
    static inline GameObjectDebugToggles s_debug;

    // Both outlive the member.
    GameObjectSimulator(Simulator& simulator, WorldState& world);
    ~GameObjectSimulator();
    GameObjectSimulator(const GameObjectSimulator&) = delete;
    GameObjectSimulator& operator=(const GameObjectSimulator&) = delete;

    void Update(const FrameTime& time);
    // Takes nothing: false.
    bool HandleInput(UserInput& input);
    // A round begins: objects with turns left lose one.
    void OnNewRound();
    // The first game object in table order whose level name is name, or null.
    GameObject* FindObjectByName(std::string_view name) const;
    // A game object was scheduled for removal with this mode; it is still in the world.
    // Mode 1 is silent: only its marks on the navigation graph go.
    void OnObjectRemoved(GameObject& object, int32_t mode);
    // Leaves the objects a projectile or a population marker makes when it ends around
    // position, up to range path cost away. An unknown type does nothing; deferred
    // requests are carried out at the next Update. queryMask, when not 0, picks the
    // physics category whose object at the position gives the start tile.
    void CreateOnEnd(std::string_view type, const fpVector2& position, int32_t range, bool deferred,
                     uint32_t queryMask);
    // The deferred create-on-end requests not yet carried out.
    const std::vector<DeferredObjectSpawn>& GetDeferredSpawns() const { return m_deferredSpawns; }
    // Spawns oil patches (deferred) on every tile reachable from the start tile within
    // range that is free, then flushes the pending additions.
    void SpreadObjects(const fpVector2& position, int32_t range, uint32_t queryMask);

    // Damage resolution (GameObjectSimulator_Damage.cpp).
    // Turns a hit into whole damage and flags without changing the world. True when
    // the hit affects the target; target is set whenever the id names a live game
    // object. predicted: resolving a shot's predicted hits at fire time (takes the
    // attacker's remainder points, runs no "damage" interaction).
    bool ResolveHit(int32_t targetId, GameObject*& target, const DamageInfo& info, const DamageSource& source,
                    int32_t seed, bool predicted, HitResult& result);
    // ResolveHit as predicted; a target that cannot die is marked noEffect.
    bool PreviewHit(int32_t targetId, const DamageInfo& info, const DamageSource& source, int32_t seed,
                    HitResult& result);
    // Resolves and carries out a hit. True when it was applied, also with 0 damage.
    bool ApplyDamage(int32_t targetId, const DamageInfo& info, const DamageSource& source, int32_t seed);
    // The body-part entry of a hit shape name; never null (the defaults must exist).
    static const BodyPartDefinition* GetHitBodyPart(const GameObject& target, const std::string& bodyPart);
    static float GetDamageTypeMultiplier(const DamageInfo& info, mapped_const_string_ref armorType, bool friendly);
    // The crit roll in [0, 1] of a shot seed on a target seed; the same at preview and impact.
    static float RollCritical(int32_t seed, int32_t targetSeed);

    // Spawning at spawn points (GameObjectSimulator_Spawn.cpp). Actors spawned here join
    // the turn order; those that cannot act this turn have no actions left.
    // The enabled spawn point of the highest "SpawnPrio" of all tile maps nearest to
    // position, leaving out active zone objects; null when there is none.
    GameObject* PickSpawnPoint(const fpVector2& position);
    // Spreads budget units of the encounter's tier over the tile map's spawn points
    // (only those of specificPriority when any has it) and returns the units spent;
    // 0 without an encounter, tier, tile map or spawn point.
    float SpawnReinforcements(int32_t tier, uint32_t tileMapId, int32_t specificPriority, float budget);
    // Spawns the actors at the spawn point and walks them off to free tiles nearby; in
    // view they are revealed by a "spawn" step. Unknown names are skipped.
    void SpawnAtSpawnPoint(const std::vector<mapped_const_string_ref>& names, GameObject& spawnPoint);
    // Spawns an actor (deferred) that joins the turns; null for an unknown name.
    Actor* SpawnActiveActor(std::string_view name, const fpVector2& position, bool keepActions);
    // SpawnActiveActor, then walks it to a random tile within maxDistance.
    Actor* SpawnActorNear(std::string_view name, const fpVector2& position, bool keepActions, float maxDistance);
    // SpawnActiveActor, then walks it along direction while the floor allows.
    Actor* SpawnActorAlong(std::string_view name, const fpVector2& position, const iVector2& direction,
                           bool keepActions);

private:
    void UpdateDebugToggles();
    // The "ids", "names" and "actorNames" texts on the game's debug drawing, when one is installed.
    void DrawDebugTexts(const GameObjectDebugToggles& debug) const;
    // False when the object's removal was scheduled.
    bool UpdateLifetime(GameObject& object, float dt);
    void UpdatePopupCover(GameObject& object);
    void UpdateDoorPointer(GameObject& object);
    void UpdateFade(GameObject& object, float dt);
    void RunHitPointTriggers(GameObject& object);
    void UpdateSpawnStep();
    void RunDeferredCreateOnEnd();
    void UpdateGameObjectEffectSteps();
    void UpdateVictoryStep(float dt);

    // Damage resolution. The steps of ApplyDamage, in its order:
    // passive abilities and the actor's reaction see the damage, then the hit points
    // drop (not below the definition's floor) and the actor barks.
    void TakeHitPoints(GameObject& target, Actor* targetActor, const DamageSource& source, HitResult& result);
    // A hit that did damage: the "hit" signal, the hit timer and shake, the camera.
    void ReactToHit(GameObject& target, const Actor* targetActor, int32_t damage);
    // The death, critical or hurt sound.
    void PlayHitSound(GameObject& target, bool critical);
    bool KillIfDead(GameObject& target, int32_t damage, bool explosive, const DamageSource& source);
    // Combat ends with the last active actor outside the player's faction.
    void EndCombatIfNoEnemyLeft(const Actor& killed);
    // The damage number, when the target's definition and the settings show one.
    void ShowDamageNumber(GameObject& target, const BodyPartDefinition& part, const Actor* attacker,
                          const DamageSource& source, const HitResult& result, bool killed);
    // The attacker's passive abilities, then the player's damage and flanker-kill counters.
    void CountDamageDealt(Actor& attacker, GameObject& target, const DamageInfo& info, const DamageSource& source,
                          const HitResult& result, bool killed);
    void TryApplyModifier(GameObject& target, mapped_const_string_ref modifier, Actor* attacker, float chance);

    Simulator& m_simulator;
    WorldState& m_world;
    std::vector<DeferredObjectSpawn> m_deferredSpawns;
};

} // namespace zov
