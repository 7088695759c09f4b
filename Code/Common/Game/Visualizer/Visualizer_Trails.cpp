#include "Visualizer.h"

#include "AssetHandler.h"
#include "EntityVisuals.h"
#include "EnvironmentDefinition.h"
#include "FrameTime.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"
#include "WorldState.h"

#include <algorithm>
#include <string_view>

namespace zov {

void Visualizer::UpdateTrails(const FrameTime& frame)
{
    for (const std::shared_ptr<VisualTrail>& trail : m_trails) {
        trail->Advance(frame.m_step);
    }
    // A trail leaves the list with its last point, unless its projectile still flies and
    // feeds it: the projectile's visual is then its other holder, and the trail must stay
    // listed to be aged and drawn when the next points come.
    std::erase_if(m_trails, [](const std::shared_ptr<VisualTrail>& trail) {
        return trail->m_points.empty() && trail.use_count() == 1;
    });
}

void Visualizer::ExtendProjectileTrails(VisualProjectile& visual)
{
    const Projectile& projectile = *visual.projectile;
    if (!visual.trailsCreated && projectile.GetDefinition() != nullptr) {
        // Made once: a projectile whose trails cannot be made never tries again.
        visual.trailsCreated = true;
        for (const mapped_const_string_ref name : projectile.GetDefinition()->m_trails) {
            const TrailDefinition* definition = FindTrailDefinition(name);
            if (definition == nullptr || m_assetHandler == nullptr) {
                continue;
            }
            std::shared_ptr<VisualTrail> trail = MakeVisualTrail();
            // Loaded on first use: nothing gathers the trail images ahead of a mission.
            trail->m_texture =
                m_assetHandler->GetTexture(const_string_range(std::string_view(definition->m_texture.c_str())));
            if (!trail->m_texture.texture) {
                continue;
            }
            trail->m_definition = definition;
            if (!definition->m_environment.empty()) {
                const int32_t index = EnvironmentDefinition::GetTable().FindIndex(definition->m_environment.c_str());
                trail->m_environment = index >= 0 && index < 255 ? static_cast<uint8_t>(index + 1) : 0;
            }
            visual.trails.push_back(trail);
            m_trails.push_back(std::move(trail));
        }
    }
    const fpVector2 offset = m_world.GetTileMapOffsetAt(projectile);
    for (const std::shared_ptr<VisualTrail>& trail : visual.trails) {
        trail->Extend(projectile, visual.position, offset, m_random);
    }
}

} // namespace zov
