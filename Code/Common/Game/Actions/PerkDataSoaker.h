#pragma once

#include <cstdint>

#include "PerkData.h"

namespace zov {

// Applied at a hit from an attacker other than that of the last counted hit.
// m_soakSourceId names the attacker whose hit added the soak modifier and outlives
// Reset. Both ids are saved (record version 1; version 0 holds only the first).
class PerkDataSoaker : public PerkData
{
public:
    static constexpr const char* kClassKey = "soaker";

    void OnTurnEnd() override;
    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    uint32_t m_lastAttackerId = 0;
    uint32_t m_soakSourceId = 0;
};

} // namespace zov
