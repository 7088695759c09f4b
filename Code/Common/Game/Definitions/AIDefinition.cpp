/*
 * Loads the tuning of the enemy order planner from XML into AIDefinition records. The table hands
 * each entry's node to AIDefinition::Read, which passes every scalar's present value as its own
 * fallback and lets the AIWeight members overlay themselves the same way. An entry can therefore
 * be read over values that are already there and change only what it mentions. Abilities are the
 * exception: they are built fresh, checked and appended to a list.
 */
#include "AIDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

// Each attribute is taken on its own, so a partial element keeps the rest: over constant 1 and
// linear 0.5, an element with only Constant="2" leaves 2 and 0.5.
void AIWeight::Read(const pugi::xml_node& element)
{
    // Tests that the attribute exists, not that it has text, so an empty Name clears the label
    // while a missing one keeps it.
    if (const pugi::xml_attribute name = element.attribute("Name")) {
        m_label = name.value();
    }
    m_constant = Xml::ReadAttributeFloat(element, "Constant", m_constant);
    m_linear = Xml::ReadAttributeFloat(element, "Linear", m_linear);
}

DefinitionTable<AIDefinition>& AIDefinition::GetTable()
{
    // Built on the first call and shared by every later caller, so there is no dependence on the
    // order in which global objects are initialised.
    static DefinitionTable<AIDefinition> table("AIDefinitions", "AI", "Name", "Definitions/ai.xml", 3);
    return table;
}

void AIDefinition::Read(const pugi::xml_node& node)
{
    m_maxTargetRange = Xml::ReadChildFloat(node, "MaxTargetRange", m_maxTargetRange);
    m_orderVariance = Xml::ReadChildFloat(node, "OrderVariance", m_orderVariance);
    m_aimRandomness = Xml::ReadChildFloat(node, "AimRandomness", m_aimRandomness);
    m_aimMinBounce = Xml::ReadChildInt(node, "AimMinBounce", m_aimMinBounce);
    m_aimMaxBounce = Xml::ReadChildInt(node, "AimMaxBounce", m_aimMaxBounce);
    m_aimMaxTries = Xml::ReadChildInt(node, "AimMaxTries", m_aimMaxTries);
    m_maxLastPositions = Xml::ReadChildInt(node, "MaxLastPositions", m_maxLastPositions);
    m_aimIgnoreCoversNearTarget = Xml::ReadChildBool(node, "AimIgnoreCoversNearTarget", m_aimIgnoreCoversNearTarget);
    m_aimIgnoreCoversIfNoHit = Xml::ReadChildBool(node, "AimIgnoreCoversIfNoHit", m_aimIgnoreCoversIfNoHit);
    m_alwaysConsiderApproach = Xml::ReadChildBool(node, "AlwaysConsiderApproach", m_alwaysConsiderApproach);
    m_onlyApproachEnd = Xml::ReadChildBool(node, "OnlyApproachEnd", m_onlyApproachEnd);
    m_onlyConsiderClosestTiles = Xml::ReadChildBool(node, "OnlyConsiderClosestTiles", m_onlyConsiderClosestTiles);
    m_checkProximityAtCurrent = Xml::ReadChildBool(node, "CheckProximityAtCurrent", m_checkProximityAtCurrent);

    // The child may be null here; AIWeight::Read then leaves the weight as it was, so no presence
    // check is needed on these lines.
    m_idleOrderBaseWeight.Read(Xml::Child(node, "IdleOrderBaseWeight"));
    m_idlePreferAttackWeight.Read(Xml::Child(node, "IdlePreferAttackWeight"));
    m_attackOrderBaseWeight.Read(Xml::Child(node, "AttackOrderBaseWeight"));
    m_meleeOrderBaseWeight.Read(Xml::Child(node, "MeleeOrderBaseWeight"));
    m_approachOrderBaseWeight.Read(Xml::Child(node, "ApproachOrderBaseWeight"));
    m_approachExposedWeight.Read(Xml::Child(node, "ApproachExposedWeight"));
    m_advancedApproachOrderBaseWeight.Read(Xml::Child(node, "AdvancedApproachOrderBaseWeight"));
    m_fleeOrderBaseWeight.Read(Xml::Child(node, "FleeOrderBaseWeight"));
    m_goodCoverWeight.Read(Xml::Child(node, "GoodCoverWeight"));
    m_badCoverWeight.Read(Xml::Child(node, "BadCoverWeight"));
    m_exposedWeight.Read(Xml::Child(node, "ExposedWeight"));
    m_continueMeleeWeight.Read(Xml::Child(node, "ContinueMeleeWeight"));
    m_destroyCoverOrderBaseWeight.Read(Xml::Child(node, "DestroyCoverOrderBaseWeight"));
    m_camperPenaltyWeight.Read(Xml::Child(node, "CamperPenaltyWeight"));
    m_sameTargetPenaltyWeight.Read(Xml::Child(node, "SameTargetPenaltyWeight"));
    m_coverBlockingWeight.Read(Xml::Child(node, "CoverBlockingWeight"));

    m_optimalEnemyDistance = Xml::ReadChildInt(node, "OptimalEnemyDistance", m_optimalEnemyDistance);
    m_optimalEnemyDistanceTooCloseWeight.Read(Xml::Child(node, "OptimalEnemyDistanceTooCloseWeight"));
    m_optimalEnemyDistanceTooFarWeight.Read(Xml::Child(node, "OptimalEnemyDistanceTooFarWeight"));

    // Without an Abilities element the current list stays untouched.
    if (const pugi::xml_node abilities = Xml::Child(node, "Abilities")) {
        // Over a list of two, a block with one Ability gives three entries; with Inherit="false"
        // it gives one, and an empty block with Inherit="false" leaves none.
        if (!Xml::ReadAttributeBool(abilities, "Inherit", true)) {
            m_abilities.clear();
        }
        for (const pugi::xml_node element : abilities.children("Ability")) {
            // Starts empty for each element, so weights never carry over from an earlier ability.
            // Two elements with the same Action become two entries and are not merged.
            AIAbility ability;
            ability.m_action = Xml::RequireAttribute(element, "Action").value();
            // A weight named twice is read twice over the same entry.
            for (const pugi::xml_node weight : element.children()) {
                // Text between the elements is also a child node; without this test it would add a
                // weight with no name.
                if (weight.type() == pugi::node_element) {
                    // The lookup creates a zero weight on first use. BaseWeight with Constant="1"
                    // followed by BaseWeight with Linear="2" ends as 1 and 2.
                    ability.m_weights[weight.name()].Read(weight);
                }
            }
            // The planner scores every ability from its BaseWeight; without one the
            // AI would fail in the middle of a turn, so the data is refused here.
            ASSERT_RELEASE(ability.m_weights.count("BaseWeight") != 0, "AI definition "
                                                                           << GetName().c_str() << ": ability "
                                                                           << ability.m_action << " has no BaseWeight");
            // Reached only once the checks have passed. If one throws, the abilities pushed before
            // it remain in the list and any clearing has already happened.
            m_abilities.push_back(std::move(ability));
        }
    }

    m_meleeRangeWeight.Read(Xml::Child(node, "MeleeRangeWeight"));
}

} // namespace zov
