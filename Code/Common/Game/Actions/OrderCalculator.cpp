/*
 * Ends a calculator by queuing the follow-up that matches its outcome, and picks the approach
 * calculator for an AI definition. Both endings return true, since true means finished, not
 * successful.
 */
#include "OrderCalculator.h"

#include "AIDefinition.h"
#include "AdvancedApproachOrderCalculator.h"
#include "ApproachOrderCalculator.h"
#include "OrderPlanner.h"

namespace zov {

bool OrderCalculator::Succeed()
{
    if (m_onSuccess != nullptr) {
        m_planner->AddCalculator(m_onSuccess, true);
    }
    // Calculators holding this one as their skip link read m_result, so only a success makes them
    // drop out.
    m_result = true;
    return true;
}

bool OrderCalculator::Fail()
{
    if (m_onFailure != nullptr) {
        m_planner->AddCalculator(m_onFailure, true);
    }
    m_result = false;
    return true;
}

std::shared_ptr<OrderCalculator> MakeApproachCalculator(const AIDefinition& definition)
{
    if (definition.m_advancedApproachOrderBaseWeight.IsSet()) {
        return std::make_shared<AdvancedApproachOrderCalculator>();
    }
    return std::make_shared<ApproachOrderCalculator>();
}

} // namespace zov
