#include "PerkDataFlanker.h"

#include <algorithm>

namespace zov {

void PerkDataFlanker::OnTurnEnd()
{
    Reset();
}

void PerkDataFlanker::Reset()
{
    m_bonusPerProjectile = 0;
    m_hitRemainder = 0;
    m_fireRemainder = 0;
}

void PerkDataFlanker::SplitBonus(int32_t diff, int32_t projectileCount)
{
    // The count is 0 until the actor's first shot; a melee blow before it is one hit.
    const int32_t count = std::max(projectileCount, 1);
    m_bonusPerProjectile = diff / count;
    m_hitRemainder = diff % count;
    m_fireRemainder = m_hitRemainder;
}

} // namespace zov
