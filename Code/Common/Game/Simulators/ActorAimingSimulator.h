#pragma once

#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>

namespace zov {

class Actor;
class ActorDefinition;
class Projectile;
class Simulator;
class WeaponDefinition;
class WorldState;
struct DamageInfo;
struct FrameTime;

// Aims and fires the actors' weapons: keeps the preview projectile of an aiming actor
// predicted, answers whether the muzzle is clear and where the aim lands, and fires
// shots and bursts with their damage split, spread and predicted hits. It keeps no
// state of its own; everything lives on the actors and the world.
class ActorAimingSimulator
{
public:
    // Both outlive the simulator; simulator may be null while nothing needs it (no
    // firing, no previews).
    ActorAimingSimulator(Simulator* simulator, WorldState& world);

    ActorAimingSimulator(const ActorAimingSimulator&) = delete;
    ActorAimingSimulator& operator=(const ActorAimingSimulator&) = delete;

    // Counts down the linger of the current "hurt" and "projectile" steps.
    void Update(const FrameTime& time);
    // True while a fired projectile flies, in the world or waiting to join it; previews
    // and predictions do not count.
    static bool IsShotInFlight(const WorldState& world);
    // The look of an actor that is not aiming; drops its preview.
    void UpdateIdleAim(Actor& actor);
    // Turns the actor's aim toward a world position.
    void AimAt(Actor& actor, const fpVector2& position);
    // Turns the actor's aim toward a world aim angle (its facing and target aim angle)
    // and locks it there.
    static void AimAtAngle(Actor& actor, float angle);

    // Fires the actor's weapon at its aim angle. bonus (may be null) is the action's
    // shot damage; targetId the entity aimed at (0 for none). Returns whether any
    // projectile left the muzzle (duds do not).
    bool Fire(Actor& actor, const DamageInfo* bonus, uint32_t targetId, bool noFireInput);

    // The preview projectile of an aiming actor; null without one.
    Projectile* GetPreviewProjectile(const Actor& actor) const;
    Projectile* EnsurePreview(Actor& actor);
    Projectile* EnsurePreviewOf(Actor& actor, mapped_const_string_ref projectileName);
    void UpdatePreview(Actor& actor);
    void UpdatePreviewOf(Actor& actor, mapped_const_string_ref projectileName);
    void PredictPreview(Actor& actor, Projectile& projectile);
    void LaunchFromMuzzle(const Actor& actor, Projectile& projectile) const;
    void RemovePreview(Actor& actor);
    // A loaded actor that was aiming gets its preview back under the id it had: previews
    // are not saved, and a fresh id would renumber every entity made after it.
    void RestorePreview(Actor& actor);

    // A new projectile of the weapon's projectile, added to the world.
    Projectile* CreateWeaponProjectile(Actor& actor, const fpVector2& position, float angle);
    // The world's single scratch projectile set up the same way; not in the world.
    Projectile* CreateWeaponProjectileScratch(Actor& actor, const fpVector2& position, float angle);
    // Null when the projectile definition is unknown.
    Projectile* SpawnShotProjectile(Actor& actor, const fpVector2& position, mapped_const_string_ref projectileName,
                                    bool scratch, float angle);

    void GetMuzzle(const Actor& actor, const fpVector2& position, fpVector2& muzzle, fpVector2& direction,
                   float angle) const;
    bool HasLineOfFire(const Actor& actor) const;
    // False when a solid tile or a door lies between the aim pivot and the muzzle.
    bool IsMuzzleClear(const Actor& actor, const fpVector2& position, float angle) const;
    // Where the preview's predicted flight lands; false without a preview or a path.
    bool GetAimFocusPoint(const Actor& actor, fpVector2& point) const;

    // Splits a world aim angle into the facing (only its x is written, and only when
    // the body does not rotate freely) and the body's aim angle.
    static void SplitAimAngle(const Actor& actor, fpVector2& facing, float& bodyAngle, float angle);
    void UpdateAimPose(Actor& actor);
    static float GetAimAngle(const Actor& actor);

    // Draws a projectile's predicted path as debug lines.
    static void DebugDrawPath(const Projectile& projectile, uint32_t color, float lifetime);

    // Replaces the preview by a projectile of projectileName carrying the weapon's
    // damage plus bonus (may be null). Returns it; null for an unknown name.
    Projectile* SetupTargeting(Actor& actor, const DamageInfo* bonus, mapped_const_string_ref projectileName);
    // The difficulty's damage override when above 0, else the weapon's Amount.
    static int32_t GetWeaponBaseAmount(const ActorDefinition& definition, const WeaponDefinition& weapon);

private:
    Simulator* m_simulator;
    WorldState& m_world;
    // The one projectile predictions are made with, never in the registry (shared so
    // this header needs no complete type).
    std::shared_ptr<Projectile> m_scratchProjectile;
};

} // namespace zov
