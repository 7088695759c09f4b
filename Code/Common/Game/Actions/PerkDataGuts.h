#pragma once

#include <cstdint>

#include "PerkData.h"

namespace zov {

// Keeps its actor at 1 hit point against the hits of an attacker that first struck
// while it had more than 1. Cleared when the owner's turn ends; not saved.
class PerkDataGuts : public PerkData
{
public:
    static constexpr const char* kClassKey = "guts";

    void OnTurnEnd() override;
    void Reset() override;

    uint32_t m_lastAttackerId = 0;
    bool m_armed = false;
    bool m_triggered = false;
};

} // namespace zov
