#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

// One term of the enemy order planner's score: constant + linear * x for the term's input x.
struct AIWeight
{
    std::string m_label;
    float m_constant = 0.0f;
    float m_linear = 0.0f;

    // Reads the attributes Name, Constant and Linear of element over the current values;
    // a null element changes nothing.
    void Read(const pugi::xml_node& element);

    // A weight that is not set is never added to an order; -0.0 counts as zero.
    bool IsSet() const { return m_constant != 0.0f || m_linear != 0.0f; }

    bool operator==(const AIWeight&) const = default;
};

// An action the planner may pick, with its own weights by name ("BaseWeight", ...).
struct AIAbility
{
    std::string m_action;
    std::unordered_map<std::string, AIWeight> m_weights;
};

// Tuning of the enemy order planner: base weights of each kind of order, cover and
// distance terms, aim search limits and weighted abilities. An actor names its AI; when
// the name is not found a default-constructed AIDefinition serves.
class AIDefinition : public DefinitionBase_AutoDecl<AIDefinition>
{
public:
    // Definitions/ai.xml, entries AI keyed by their Name child, group 3.
    static DefinitionTable<AIDefinition>& GetTable();

    // Reads over the current values; Abilities append (Inherit="false" clears). An Ability
    // without its Action attribute throws AssertReleaseError "Missing attribute: ...", one
    // without a BaseWeight "AI definition <name>: ability <action> has no BaseWeight".
    void Read(const pugi::xml_node& node) override;

    float m_maxTargetRange = 0.0f;
    float m_orderVariance = 1.0f;
    float m_aimRandomness = 0.0f;
    int32_t m_aimMinBounce = 0;
    int32_t m_aimMaxBounce = 0;
    int32_t m_aimMaxTries = 3;
    int32_t m_maxLastPositions = 0;
    bool m_aimIgnoreCoversNearTarget = true;
    bool m_aimIgnoreCoversIfNoHit = true;
    bool m_alwaysConsiderApproach = false;
    bool m_onlyApproachEnd = false;
    bool m_onlyConsiderClosestTiles = false;
    bool m_checkProximityAtCurrent = false;
    AIWeight m_idleOrderBaseWeight;
    AIWeight m_idlePreferAttackWeight;
    AIWeight m_attackOrderBaseWeight;
    AIWeight m_meleeOrderBaseWeight;
    AIWeight m_approachOrderBaseWeight;
    AIWeight m_approachExposedWeight;
    AIWeight m_advancedApproachOrderBaseWeight;
    AIWeight m_fleeOrderBaseWeight;
    AIWeight m_destroyCoverOrderBaseWeight;
    AIWeight m_goodCoverWeight;
    AIWeight m_badCoverWeight;
    AIWeight m_exposedWeight;
    AIWeight m_continueMeleeWeight;
    AIWeight m_camperPenaltyWeight;
    AIWeight m_sameTargetPenaltyWeight;
    AIWeight m_coverBlockingWeight;
    int32_t m_optimalEnemyDistance = 0;
    AIWeight m_optimalEnemyDistanceTooCloseWeight;
    AIWeight m_optimalEnemyDistanceTooFarWeight;
    AIWeight m_meleeRangeWeight;
    std::vector<AIAbility> m_abilities;
};

} // namespace zov
