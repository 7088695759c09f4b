/*
 * Compares the actor's hit points with the last seen value and reports when they cross half of the
 * definition's maximum.
 */
#include "PerkDataBerserker.h"

#include "Actor.h"
#include "ActorDefinition.h"

#include <cmath>

namespace zov {

int32_t PerkDataBerserker::HalfOf(int32_t maxHitPoints)
{
    const float half = static_cast<float>(maxHitPoints) * 0.5f;
    return static_cast<int32_t>(half > 0.0f ? std::floor(half + 0.5f) : std::ceil(half - 0.5f));
}

void PerkDataBerserker::Update(Actor& actor, bool& activate, bool& deactivate)
{
    const int32_t hitPoints = actor.m_hitPoints;
    if (hitPoints == m_lastHitPoints) {
        return;
    }
    const int32_t half = HalfOf(actor.GetActorDefinition().m_hitPoints);
    // With a maximum of 10, half is 5: going from 6 to 5 activates, from 5 to 6 deactivates, and
    // from 5 to 3 reports nothing.
    if (half < m_lastHitPoints && half >= hitPoints) {
        activate = true;
    } else if (half >= m_lastHitPoints && half < hitPoints) {
        deactivate = true;
    }
    m_lastHitPoints = hitPoints;
}

void PerkDataBerserker::Reset()
{
    m_lastHitPoints = 0;
}

} // namespace zov
