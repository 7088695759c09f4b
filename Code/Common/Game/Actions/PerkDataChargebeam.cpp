/*
 * Loads the damage steps from the perk's definition and saves the charge count behind the base
 * record and a version, which Read takes in the same order.
 */
#include "PerkDataChargebeam.h"

#include "ArchiveIO.h"
#include "PerkDefinition.h"

namespace zov {

namespace {
constexpr uint8_t kChargebeamVersion = 0;
}

void PerkDataChargebeam::Init(const PerkDefinition& definition)
{
    m_damageSteps.clear();
    // The definition checked the list when it loaded, so nothing is left out here.
    PerkDefinition::ParseChargeSteps(definition.GetProperties().GetString("ChargeStepDamage", std::string()),
                                     m_damageSteps);
}

void PerkDataChargebeam::Reset()
{
    m_charges = 0;
}

void PerkDataChargebeam::Write(OutputArchive& archive) const
{
    PerkData::Write(archive);
    ArchiveWriteVersion(archive, kChargebeamVersion);
    // Only the count goes out, so after a load GetChargeDamage still depends on Init having filled
    // the steps.
    ArchiveWriteInt32(archive, m_charges);
}

void PerkDataChargebeam::Read(InputArchive& archive)
{
    PerkData::Read(archive);
    ArchiveReadVersion(archive, kChargebeamVersion);
    ArchiveReadInt32(archive, m_charges);
}

} // namespace zov
