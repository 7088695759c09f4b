#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>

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

// The game objects' own rules: damage, spawn points and object updates.
// Main thread only.
class GameObjectSimulator
{
public:
    // Both outlive the member.
    GameObjectSimulator(Simulator& simulator, WorldState& world);
    GameObjectSimulator(const GameObjectSimulator&) = delete;
    GameObjectSimulator& operator=(const GameObjectSimulator&) = delete;
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);
    // A game object was scheduled for removal with this mode; it is still in the world.
    void OnObjectRemoved(GameObject& object, int32_t mode);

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

private:
    // Damage resolution.
    bool KillIfDead(GameObject& target, int32_t damage, bool explosive, const DamageSource& source);
    void TryApplyModifier(GameObject& target, mapped_const_string_ref modifier, Actor* attacker, float chance);

    [[maybe_unused]] Simulator& m_simulator;
    [[maybe_unused]] WorldState& m_world;
};

} // namespace zov
