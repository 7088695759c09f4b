#pragma once

#include "DamageInfo.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zov {

class AIDefinition;
class Actor;
class Entity;
class GameObject;
class Projectile;
struct AIOrder;
struct AIWeight;
struct ActorContext;
struct FrameTime;

// How a shooter sees a target: the higher, the better for the shooter.
enum LineOfFire : int32_t
{
    kLineOfFireOutOfRange = 0,
    kLineOfFireBlocked = 1,
    kLineOfFireCovered = 2,
    kLineOfFireClear = 3,
};

enum CoverQuality : int32_t
{
    kCoverNone = 0,
    kCoverBad = 1,
    kCoverGood = 2,
};

// The AI's judgement of one actor standing on one tile, described by an ActorContext
// (possibly a tile it does not occupy yet, see ActorContext::AtTile). Every query reasons
// from the context's tile and position.
//
// Queries keep their scratch lists local: a query may run inside another's shot
// prediction, so nothing here is shared between calls. Main thread only.

// The AI definition the actor's definition names; the program-wide default one when the
// name is unknown. Never fails.
const AIDefinition& GetAIDefinition(const Actor& actor);
// Defaults only, no abilities; lives for the whole program.
const AIDefinition& GetDefaultAIDefinition();

// The live source of the actor's first "taunt" modifier; null without one.
Entity* GetTaunter(const ActorContext& context);
// Appends the taunter alone, else every live entity of the known-target set in set order.
// Does not clear out and applies no other filter.
void GatherTargetCandidates(const ActorContext& context, std::vector<Entity*>& out);
// Live, hit points above 0, activated when an actor, of a non-empty faction other than
// the attacker's.
bool CanTarget(const Actor& attacker, const Entity& entity);
// CanTarget, and when taunted, only the taunter.
bool IsValidTarget(const ActorContext& context, const Entity& entity);

// One draw of the program-wide generator, only when there is something to pick.
Entity* PickRandomTarget(const ActorContext& context);
// Nearest bounds centre to the aim pivot; the earliest of equals wins.
Entity* FindClosestTarget(const ActorContext& context);
// Nearest target within range of the aim pivot (a hair over range still counts); target
// null and distance 0 when none.
void FindNearestTargetWithin(const ActorContext& context, float range, Entity*& target, float& distance);
Entity* FindNearestTargetInRange(const ActorContext& context, float range);
// 0 when none.
float GetNearestTargetDistance(const ActorContext& context, float range);
// A valid actor target whose box overlaps the box of the given half extents around the
// aim pivot.
bool IsTargetInBox(const ActorContext& context, const fpVector2& halfExtents);
// Appends the entities of collision category 1 overlapping the square around the aim pivot.
void GatherEntitiesAround(const ActorContext& context, std::vector<Entity*>& out, float halfSize);

LineOfFire GetLineOfFire(const ActorContext& context, const Entity& shooter, const iVector2& shooterTile,
                         const Entity& target, const iVector2& targetTile, float maxRange);
// The best line of fire any hostile candidate has on the context's tile.
LineOfFire GetExposure(const ActorContext& context, float maxRange);

// Collision categories of cover objects; shots that ignore covers clear them.
inline constexpr uint32_t kCoverCollisionMask = 64u | 128u;
// Appends the cover objects overlapping the target's box widened by 60 left and right and
// 30 up and down: the covers that shield it, which the aim search may shoot past.
void GatherCoversNearTarget(const ActorContext& context, const Entity& target, std::vector<Entity*>& covers);

// Tries AimMaxTries angles around the direct one, predicting the actor's shot with the
// bits of clearMask removed from its damage, bounce and stop masks. One random draw per
// try. False when no try hits (at once with AimMaxTries 0 or less).
bool FindAimAngle(const ActorContext& context, const Entity& target, uint32_t clearMask, float& angle);
// A predicted shot hits the target within the bounce window, or its blast reaches it.
bool DoesShotHitTarget(const ActorContext& context, const Projectile& shot, uint32_t targetId, int32_t minBounces,
                       int32_t maxBounces);
// The best target by line of fire then distance that a predicted shot reaches, and the
// angle; coversIgnored tells whether only a search through covers found it (left as it
// was when nothing is found).
bool ChooseTargetAndAim(const ActorContext& context, Entity*& target, float& angle, bool& coversIgnored,
                        float maxRange);

CoverQuality GetCoverQuality(const ActorContext& context);
// A cover object shielding a valid target that stands right beside the context tile.
GameObject* FindBlockingCoverObject(const ActorContext& context);

// Exposed, good cover and bad cover terms; exposedOverride replaces ExposedWeight when set.
void AddCoverTerms(const ActorContext& context, AIOrder& order, const AIWeight* exposedOverride = nullptr);
// Too close / too far from the nearest enemy by path steps; knownOwnSteps skips the own
// path searches when the caller knows them.
void AddDistanceTerms(const ActorContext& context, AIOrder& order, std::optional<int32_t> knownOwnSteps = {});
void AddMeleeRangeTerm(const ActorContext& context, AIOrder& order);
void AddCamperTerm(const ActorContext& context, AIOrder& order);

// Path entries from the context tile to tile; 0 for the context tile, -1 when unreachable.
int32_t GetPathSteps(const ActorContext& context, const iVector2& tile);
// INT32_MAX when none.
int32_t GetStepsToNearestTarget(const ActorContext& context);
// Steps to a tile beside the target tile from which a melee reaches it; -1 when the tile
// has no navigation node, INT32_MAX when no such tile is reachable.
int32_t GetStepsToMeleeReach(const ActorContext& context, const iVector2& targetTile);
// INT32_MAX when none.
int32_t GetStepsToNearestMeleeReach(const ActorContext& context);

// The point shots leave from: the position raised by the actor's aim height.
fpVector2 GetAimPivot(const ActorContext& context);

struct AimTurn
{
    bool reached = false;
    float step = 0.0f;
};
// Turns the actor's aim angle toward its target aim angle by one frame's step, never
// across its definition's angle barrier.
AimTurn TurnAimTowardsTarget(const FrameTime& time, Actor& actor);

// The actor's damage of the given name before bonuses; a default DamageInfo for a name
// its table lacks.
DamageInfo GetBaseDamage(const Actor& actor, std::string_view name);
// The base damage with the actor's bonuses of that name when they apply.
DamageInfo GetDamage(const Actor& actor, std::string_view name);
int32_t GetDamageTotal(const Actor& actor, std::string_view name);

} // namespace zov
