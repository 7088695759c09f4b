#pragma once

#include <cstdint>

#include "PerkData.h"

namespace zov {

// Counts the kills that applied the perk since the owner's faction's turn last ended,
// and whether the current attack applied it already. m_kills is saved.
class PerkDataKiller : public PerkData
{
public:
    static constexpr const char* kClassKey = "killer";

    void OnTurnEnd() override;
    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    int32_t m_kills = 0;
    bool m_triggeredThisAttack = false;
};

} // namespace zov
