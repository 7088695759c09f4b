#include "PerkDataChargeheal.h"

#include "PerkDefinition.h"

namespace zov {

void PerkDataChargeheal::Init(const PerkDefinition& definition)
{
    m_healSteps.clear();
    // The definition checked the list when it loaded, so nothing is left out here.
    PerkDefinition::ParseChargeSteps(definition.GetProperties().GetString("ChargeStepHeal", std::string()),
                                     m_healSteps);
}

} // namespace zov
