/*
 * Keeps a list of shield generator ids through the world's add and remove events and turns it, on
 * each evaluation, into shield modifiers on actors that are not the player's. Update filters the
 * list down to the active, revealed generators, asks IsInRange about each eligible actor, and adds
 * or removes the modifier where the answer differs from what the actor has. The pairs of one
 * evaluation feed the range test of the next, so the swap, the loop and the final clear must stay
 * in that order.
 */
#include "ZoneStatusSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Simulator.h"
#include "WorldState.h"

#include <algorithm>
#include <string_view>

namespace zov {

namespace {

// An actor stays in range of a generator it was in range of for this much more, so one
// standing at the edge does not flicker in and out.
constexpr float kRangeHysteresis = 50.0f;

// The type test must come first, since the static cast is valid only for a game object.
bool IsShieldGenerator(const Entity& entity)
{
    return entity.GetType() == EntityType::GameObject &&
           static_cast<const GameObject&>(entity).GetDefinition().m_specialType == GameObjectType::ShieldGenerator;
}

} // namespace

ZoneStatusSimulator::ZoneStatusSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
    m_connections.push_back(m_world.EntityAdded.Connect(this, &ZoneStatusSimulator::OnEntityAdded));
    m_connections.push_back(m_world.EntityRemoved.Connect(this, &ZoneStatusSimulator::OnEntityRemoved));
}

ZoneStatusSimulator::~ZoneStatusSimulator() = default;

void ZoneStatusSimulator::OnEntityAdded(Entity& entity)
{
    if (IsShieldGenerator(entity)) {
        m_shieldGenerators.push_back(entity.m_id);
    }
}

// An added generator needs no dirty flag, because once active it makes the active list non-empty.
// A removed one does: if it was the last, Update would otherwise return early and leave its
// modifiers in place.
void ZoneStatusSimulator::OnEntityRemoved(Entity& entity)
{
    if (!IsShieldGenerator(entity)) {
        return;
    }
    std::erase(m_shieldGenerators, entity.m_id);
    m_dirty = true;
}

void ZoneStatusSimulator::Update()
{
    // Filtered once per update, so the actor loop tests distance only against generators that can
    // shield.
    m_activeGenerators.clear();
    for (uint32_t id : m_shieldGenerators) {
        const GameObject* generator = m_world.FindGameObject(id);
        if (generator != nullptr && generator->m_activation.active && !m_world.IsTileHiddenUnder(*generator, false)) {
            m_activeGenerators.push_back(id);
        }
    }
    // With every generator off (none removed), the actors keep what they have.
    if (m_activeGenerators.empty() && !m_dirty) {
        return;
    }
    std::vector<Pair>& pairs = m_inRangePairs;
    // The swap moves the last evaluation's pairs to where IsInRange looks them up, and leaves an
    // empty buffer to fill without a new allocation.
    pairs.swap(m_previousPairs);
    pairs.clear();
    ActorModifierSimulator& modifiers = m_simulator.GetActorSimulator().GetModifiers();
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        const std::string_view modifier = actor.GetActorDefinition().m_shieldModifier.c_str();
        // Skipped actors keep whatever modifier they have and produce no pair.
        if (m_simulator.GetActorSimulator().IsPlayerActor(actor) || !actor.m_activated || modifier.empty()) {
            continue;
        }
        // A hidden actor never reaches IsInRange, so it records no pair and must come back within
        // the plain range.
        const bool inRange = !m_world.IsTileHiddenUnder(actor, false) && IsInRange(actor, pairs);
        const bool has = ActorModifierSimulator::HasModifier(actor, modifier);
        if (inRange && !has) {
            modifiers.AddModifier(actor, modifier);
        } else if (!inRange && has) {
            modifiers.RemoveModifier(actor, modifier);
        }
    }
    // The loop yields pairs grouped by actor; sorting orders them by generator id, then by actor
    // id.
    std::stable_sort(pairs.begin(), pairs.end());
    // Between updates this list is empty, so a call to IsInRange from elsewhere applies the plain
    // range without the extra 50 units.
    m_previousPairs.clear();
    m_dirty = false;
}

bool ZoneStatusSimulator::IsInRange(const Actor& actor, std::vector<Pair>& out) const
{
    bool inRange = false;
    const fpVector2 actorCentre = actor.m_physics.GetBoundsCentre();
    for (uint32_t id : m_activeGenerators) {
        const GameObject* generator = m_world.FindGameObject(id);
        if (generator == nullptr) {
            continue;
        }
        const float range = generator->GetDefinition().m_range;
        if (range == 0.0f) {
            // Carried by its actor: shields that actor alone, and draws no pair.
            const auto child = m_world.m_childObjects.find(id);
            if (child != m_world.m_childObjects.end() && child->second.m_parentId == actor.m_id) {
                inRange = true;
            }
            continue;
        }
        // With a range of 300 and a multiplier of 0.5 an actor enters at 150 units and, once
        // paired, stays in up to 200. The extra is added after the multiplier, so it is the same
        // for each actor.
        const Pair pair(id, actor.m_id);
        float reach = range * actor.GetActorDefinition().m_shieldRangeMultiplier;
        if (std::find(m_previousPairs.begin(), m_previousPairs.end(), pair) != m_previousPairs.end()) {
            reach += kRangeHysteresis;
        }
        const fpVector2 generatorCentre = generator->m_physics.GetBoundsCentre();
        const float dx = actorCentre.x - generatorCentre.x;
        const float dy = actorCentre.y - generatorCentre.y;
        // Comparing squares avoids a square root; an actor exactly at the reach counts as inside.
        if (dx * dx + dy * dy <= reach * reach) {
            out.push_back(pair);
            inRange = true;
        }
    }
    return inRange;
}

} // namespace zov
