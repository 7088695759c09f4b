#include "AIScoring.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "Action.h"
#include "Actor.h"

#include <climits>

namespace zov {

// UNFINISHED: bodies being filled in on this branch.

const AIDefinition& GetDefaultAIDefinition()
{
    static const AIDefinition s_default;
    return s_default;
}

const AIDefinition& GetAIDefinition(const Actor&)
{
    return GetDefaultAIDefinition();
}

Entity* GetTaunter(const ActorContext&) { return nullptr; }
void GatherTargetCandidates(const ActorContext&, std::vector<Entity*>&) {}
bool CanTarget(const Actor&, const Entity&) { return false; }
bool IsValidTarget(const ActorContext&, const Entity&) { return false; }
Entity* PickRandomTarget(const ActorContext&) { return nullptr; }
Entity* FindClosestTarget(const ActorContext&) { return nullptr; }
void FindNearestTargetWithin(const ActorContext&, float, Entity*& target, float& distance)
{
    target = nullptr;
    distance = 0.0f;
}
Entity* FindNearestTargetInRange(const ActorContext&, float) { return nullptr; }
float GetNearestTargetDistance(const ActorContext&, float) { return 0.0f; }
bool IsTargetInBox(const ActorContext&, const fpVector2&) { return false; }
void GatherEntitiesAround(const ActorContext&, std::vector<Entity*>&, float) {}
LineOfFire GetLineOfFire(const ActorContext&, const Entity&, const iVector2&, const Entity&, const iVector2&, float)
{
    return kLineOfFireOutOfRange;
}
LineOfFire GetExposure(const ActorContext&, float) { return kLineOfFireOutOfRange; }
bool FindAimAngle(const ActorContext&, const Entity&, uint32_t, float&) { return false; }
bool DoesShotHitTarget(const ActorContext&, const Projectile&, uint32_t, int32_t, int32_t) { return false; }
bool ChooseTargetAndAim(const ActorContext&, Entity*& target, float&, bool&, float)
{
    target = nullptr;
    return false;
}
CoverQuality GetCoverQuality(const ActorContext&) { return kCoverNone; }
GameObject* FindBlockingCoverObject(const ActorContext&) { return nullptr; }
void AddCoverTerms(const ActorContext&, AIOrder&, const AIWeight*) {}
void AddDistanceTerms(const ActorContext&, AIOrder&, std::optional<int32_t>) {}
void AddMeleeRangeTerm(const ActorContext&, AIOrder&) {}
void AddCamperTerm(const ActorContext&, AIOrder&) {}
int32_t GetPathSteps(const ActorContext&, const iVector2&) { return -1; }
int32_t GetStepsToNearestTarget(const ActorContext&) { return INT32_MAX; }
int32_t GetStepsToMeleeReach(const ActorContext&, const iVector2&) { return -1; }
int32_t GetStepsToNearestMeleeReach(const ActorContext&) { return INT32_MAX; }
fpVector2 GetAimPivot(const ActorContext& context) { return context.position; }
AimTurn TurnAimTowardsTarget(const FrameTime&, Actor&) { return {}; }
DamageInfo GetBaseDamage(const Actor&, std::string_view) { return {}; }
DamageInfo GetDamage(const Actor&, std::string_view) { return {}; }
int32_t GetDamageTotal(const Actor&, std::string_view) { return 0; }

} // namespace zov
