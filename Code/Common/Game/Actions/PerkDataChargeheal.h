#pragma once

#include "PerkData.h"

#include <cstdint>
#include <vector>

namespace zov {

// The heal amounts of the charge heal, indexed by the charges of the actor's
// chargebeam perk (it keeps no count of its own). Nothing of it is saved.
class PerkDataChargeheal : public PerkData
{
public:
    static constexpr const char* kClassKey = "chargeheal";

    // Reads the steps from "ChargeStepHeal".
    void Init(const PerkDefinition& definition) override;

    // The heal for a charge count; 0 without charges or steps.
    int32_t GetHealAmount(int32_t charges) const { return ChargeStepAt(m_healSteps, charges); }

    std::vector<int32_t> m_healSteps;
};

} // namespace zov
