/*
 * Spawns floating texts as world entities, sets when each one starts, and moves them until their
 * fade timer ends. Every Show method ends in SpawnWorldText; ShowAboveEntity also gives the text a
 * start delay from the object's m_pendingTextDelay, raises that value for the next text, and
 * Update counts it down. Update first moves, scales and ages the started texts, then pushes
 * crowded ones apart. The second step has to follow the first, because it measures distances
 * between the new positions.
 */
#include "WorldTextSimulator.h"

#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// How hard texts within each other's push-apart distance separate, per second.
constexpr float kTextPushStrength = 25.0f;

// Bounds are relative to the entity's position, with y growing downwards. Position (100, 200) with
// bounds x -10, y -40, width 20 and height 40 gives (100, 160).
fpVector2 TopCentreOf(const Entity& entity)
{
    const fpVector2 position = entity.m_physics.GetPosition();
    const fpRect& bounds = entity.m_physics.m_bounds;
    return fpVector2(position.x + bounds.x + bounds.w * 0.5f, position.y + bounds.y);
}

// The push a text gets this update from the texts within its push-apart distance: away
// from each, more when closer, mostly sideways so stacked texts stay readable; texts on
// one point both go left and stay together.
fpVector2 PushApart(const WorldText& text, const EntityView& texts, float dt)
{
    // The text's own distance decides who pushes it, so with different definitions one text can be
    // pushed by another that it does not push back. It must be above zero, since the weight
    // divides by it; Update lists only such texts.
    const float reach = text.GetDefinition().m_pushApartDistance;
    const fpVector2 position = text.m_physics.GetPosition();
    fpVector2 push(0.0f, 0.0f);
    for (const auto& [id, entity] : texts) {
        const auto& other = static_cast<const WorldText&>(*entity);
        if (&other == &text || other.GetDefinition().m_pushApartDistance <= 0.0f) {
            continue;
        }
        const fpVector2 away = position - other.m_physics.GetPosition();
        const float distance = std::sqrt(away.x * away.x + away.y * away.y);
        if (distance > reach) {
            continue;
        }
        float hx = -0.5f;
        float hy = 0.0f;
        if (distance > 0.0f) {
            const float ux = away.x / distance;
            const float uy = away.y / distance;
            // The sideways part is at least one half and the vertical part is halved. A direction
            // of (0.6, 0.8) becomes (0.6, 0.4), and a sideways part of 0.1 is raised to 0.5.
            hx = ux > 0.0f ? std::max(ux, 0.5f) : std::min(ux, -0.5f);
            hy = uy * 0.5f;
        }
        // Falls linearly from full strength at distance 0 to nothing at the reach. At distance 10
        // with a reach of 40 the weight is 0.75 * 25 = 18.75 units per second.
        const float weight = dt * (1.0f - distance / reach) * kTextPushStrength;
        push.x += weight * hx;
        push.y += weight * hy;
    }
    return push;
}

} // namespace

WorldTextSimulator::WorldTextSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

WorldText* WorldTextSimulator::ShowAt(const fpVector2& position, std::string_view name)
{
    return m_simulator.GetEntitySimulator().SpawnWorldText(position, name, true);
}

WorldText* WorldTextSimulator::ShowAt(const fpVector2& position, std::string_view name, const std::string& text,
                                      const std::string& icon)
{
    WorldText* shown = ShowAt(position, name);
    if (shown != nullptr) {
        shown->m_text = text;
        // An empty icon keeps the one the text already has, while the text itself is replaced even
        // by an empty string.
        if (!icon.empty()) {
            shown->m_icon = icon;
        }
    }
    return shown;
}

WorldText* WorldTextSimulator::ShowAboveEntity(Entity& entity, std::string_view name)
{
    return ShowAboveEntity(entity, name, nullptr, nullptr);
}

WorldText* WorldTextSimulator::ShowAboveEntity(Entity& entity, std::string_view name, const std::string& text,
                                               const std::string& icon)
{
    return ShowAboveEntity(entity, name, &text, &icon);
}

WorldText* WorldTextSimulator::ShowAboveEntity(Entity& entity, std::string_view name, const std::string* text,
                                               const std::string* icon)
{
    const WorldTextDefinition& definition = WorldTextDefinition::GetTable().Get(name);
    // Only game objects keep a stacking delay; other entities show every text at once.
    auto* object = entity.GetType() == EntityType::GameObject ? static_cast<GameObject*>(&entity) : nullptr;
    const float waiting = object != nullptr ? object->m_pendingTextDelay : 0.0f;
    // A negative spawn delay exempts a text from being dropped, however long the queue above the
    // object is.
    if (definition.m_spawnDelay >= 0.0f && waiting > definition.m_ignoreWhenOver) {
        return nullptr;
    }
    WorldText* shown = text != nullptr ? ShowAt(TopCentreOf(entity), name, *text, icon != nullptr ? *icon : "")
                                       : ShowAt(TopCentreOf(entity), name);
    if (shown == nullptr) {
        return nullptr;
    }
    // Handed to the text before the object's delay is raised, so it waits for the earlier texts
    // and not for itself.
    shown->m_startDelay = waiting;
    if (object != nullptr) {
        // With a spawn delay of 0.5, three texts requested at once start after 0, 0.5 and 1.0
        // seconds and leave 1.5 pending. A value at or below zero means nothing is waiting, so the
        // count starts afresh.
        object->m_pendingTextDelay = waiting > 0.0f ? waiting + definition.m_spawnDelay : definition.m_spawnDelay;
    }
    if (definition.m_attachToEntity) {
        shown->m_attachedId = entity.m_id;
    }
    return shown;
}

void WorldTextSimulator::Update(const FrameTime& time)
{
    const float dt = time.m_step;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        auto& object = static_cast<GameObject&>(*entity);
        // The last step can take the value slightly below zero; ShowAboveEntity treats that as no
        // delay.
        if (object.m_pendingTextDelay > 0.0f) {
            object.m_pendingTextDelay -= dt;
        }
    }

    const EntityView& texts = m_world.GetRegistry().GetView(EntityType::WorldText);
    m_pushes.clear();
    for (const auto& [id, entity] : texts) {
        auto& text = static_cast<WorldText&>(*entity);
        // A waiting text does not move, scale or fade, so its whole life is still ahead when it
        // starts. It starts in the update after the one that uses up the delay.
        if (text.m_startDelay > 0.0f) {
            text.m_startDelay -= dt;
            continue;
        }
        const WorldTextDefinition& def = text.GetDefinition();

        const Entity* attached = text.m_attachedId != 0 ? m_world.FindEntity(text.m_attachedId) : nullptr;
        if (attached != nullptr) {
            // The position is set anew from the entity each update, so the text's own movement has
            // to be summed up separately in the drift.
            text.m_drift = text.m_drift + text.m_velocity * dt;
            const fpVector2 position = attached->m_physics.GetPosition();
            const fpRect& bounds = attached->m_physics.m_bounds;
            text.m_physics.SetPosition(
                fpVector2(position.x + bounds.x + bounds.w * 0.5f + def.m_offset.x + text.m_drift.x,
                          position.y + bounds.y + def.m_offset.y + text.m_drift.y));
        } else {
            // Also an attached text whose entity has gone: it goes on from where it is.
            text.m_physics.SetPosition(text.m_physics.GetPosition() + text.m_velocity * dt);
        }

        if (def.m_scaleTime > 0.0f) {
            // The time is capped so that the scale ends exactly at its final value. Going from 0.5
            // to 1.0 in 0.2 seconds, it is 0.75 after 0.1 seconds.
            text.m_scaleTime = std::min(text.m_scaleTime + dt, def.m_scaleTime);
            text.m_scale = def.m_scaleStart + (def.m_scale - def.m_scaleStart) * text.m_scaleTime / def.m_scaleTime;
        }
        if (def.m_popTime > 0.0f) {
            text.m_popTime = std::min(text.m_popTime + dt, def.m_popTime);
        }
        if (def.m_pushApartDistance > 0.0f) {
            m_pushes.emplace_back(&text, fpVector2(0.0f, 0.0f));
        }

        text.m_fadeTimer.Update(dt);
        if (text.m_fadeTimer.IsDone()) {
            m_simulator.GetEntitySimulator().RemoveEntity(text, EntitySimulator::kRemoveDestroy);
        }
    }

    // All pushes are measured before any is applied, so texts on one point move alike
    // and stay together.
    for (auto& [text, push] : m_pushes) {
        push = PushApart(*text, texts, dt);
    }
    for (const auto& [text, push] : m_pushes) {
        if (push.x != 0.0f || push.y != 0.0f) {
            text->m_physics.SetPosition(text->m_physics.GetPosition() + push);
        }
    }
    // The list holds plain pointers to entities that can be removed later, so none may be left
    // over for the next update.
    m_pushes.clear();
}

} // namespace zov
