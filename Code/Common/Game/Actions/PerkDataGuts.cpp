/*
 * Returns the attacker id and both flags to their defaults at turn end.
 */
#include "PerkDataGuts.h"

namespace zov {

void PerkDataGuts::OnTurnEnd()
{
    Reset();
}

void PerkDataGuts::Reset()
{
    m_lastAttackerId = 0;
    m_armed = false;
    m_triggered = false;
}

} // namespace zov
