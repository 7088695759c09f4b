#pragma once

#include "PerkData.h"

#include <cstdint>
#include <vector>

namespace zov {

// Gathers one charge per kill, up to the number of damage steps; the charge actions
// spend them. The count is saved, the steps come back from the definition.
class PerkDataChargebeam : public PerkData
{
public:
    static constexpr const char* kClassKey = "chargebeam";

    // Reads the steps from "ChargeStepDamage" ("10;20;40"; empty gives none).
    void Init(const PerkDefinition& definition) override;
    // Charges last past the turn's end; only Reset clears them.
    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    // The damage of a shot with the current charges; 0 without charges or steps.
    int32_t GetChargeDamage() const { return ChargeStepAt(m_damageSteps, m_charges); }
    // The most charges the perk can hold.
    int32_t GetMaxCharges() const { return static_cast<int32_t>(m_damageSteps.size()); }

    int32_t m_charges = 0;
    std::vector<int32_t> m_damageSteps;
};

} // namespace zov
