/*
 * Ages two lists in the world, entity timers and entity shakes, dropping expired records and
 * giving each shake a new random offset per tick. SetTimer and AddShake look a record up by entity
 * id and add one only if none is found, so they keep at most one of each per entity. Both refuse
 * non-positive durations, which keeps Update's division by m_duration valid.
 */
#include "ShakeSimulator.h"

#include "CurveEvaluation.h"
#include "FrameTime.h"
#include "Random.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

ShakeSimulator::ShakeSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

float ShakeSimulator::CurveValue(CurveType curve, float t)
{
    return EvaluateCurve(curve, t);
}

void ShakeSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    auto& timers = m_world.m_entityTimers;
    for (size_t i = 0; i < timers.size();) {
        timers[i].m_remaining -= dt;
        if (timers[i].m_remaining <= 0.0f) {
            // Unordered removal: the last entry moves here and is processed next.
            timers[i] = timers.back();
            timers.pop_back();
        } else {
            ++i;
        }
    }

    auto& shakes = m_world.m_entityShakes;
    Random* random = GetGlobalRandom();
    for (size_t i = 0; i < shakes.size();) {
        EntityShakeRecord& shake = shakes[i];
        shake.m_remaining -= dt;
        // One draw per shake per tick, the ending tick included, so the sequence
        // of the program-wide generator does not depend on when shakes end.
        const fpVector2 v = random ? random->NextUnitVector() : fpVector2{1.0f, 0.0f};
        // The ratio falls from 1 towards 0: with a duration of 0.5 and a step of 0.1, the first
        // tick gives 0.8. On the ending tick it can be negative.
        const float s = shake.m_amplitude * CurveValue(shake.m_curve, shake.m_remaining / shake.m_duration);
        shake.m_offset = fpVector2{v.x * s, v.y * s};
        if (shake.m_remaining <= 0.0f) {
            // The reference shake must not be used past this point.
            shakes[i] = shakes.back();
            shakes.pop_back();
        } else {
            ++i;
        }
    }
}

void ShakeSimulator::SetTimer(uint32_t entityId, float duration)
{
    // Written as a negation so that NaN is refused too.
    if (!(duration > 0.0f)) {
        return;
    }
    auto& timers = m_world.m_entityTimers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [entityId](const EntityTimerRecord& timer) { return timer.m_entityId == entityId; });
    if (it == timers.end()) {
        timers.push_back(EntityTimerRecord{entityId, 0.0f, 0.0f});
        it = timers.end() - 1;
    }
    // Restarts a running timer, even with a shorter duration.
    it->m_remaining = duration;
    it->m_duration = duration;
}

void ShakeSimulator::AddShake(uint32_t entityId, CurveType curve, float amplitude, float duration)
{
    if (!(amplitude > 0.0f) || !(duration > 0.0f)) {
        return;
    }
    auto& shakes = m_world.m_entityShakes;
    auto it = std::find_if(shakes.begin(), shakes.end(),
                           [entityId](const EntityShakeRecord& shake) { return shake.m_entityId == entityId; });
    if (it == shakes.end()) {
        EntityShakeRecord fresh;
        fresh.m_entityId = entityId;
        fresh.m_curve = CurveType::Linear;
        shakes.push_back(fresh);
        it = shakes.end() - 1;
    }
    // The newcomer competes with the shake's present strength, not its original peak, so a faded
    // strong shake yields to a weaker one. A tie keeps the old shake.
    const float current = it->m_amplitude * CurveValue(it->m_curve, it->m_remaining / it->m_duration);
    // The stronger shake wins.
    if (amplitude > current) {
        it->m_remaining = duration;
        it->m_duration = duration;
        it->m_amplitude = amplitude;
        it->m_curve = curve;
    }
}

} // namespace zov
