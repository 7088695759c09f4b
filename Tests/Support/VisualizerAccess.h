#pragma once

#include "Visualizer.h"

#include "Font.h"
#include "Sprite.h"
#include "Texture.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zov::test {

// The tests' door into a Visualizer; the game never uses it. Header-only; the user
// links GameVisualizer.
//
// A Visualizer a test makes itself is made as a VisualizerAccess, which opens the internal
// steps and records under their own names. A Visualizer made elsewhere (the Game's) is
// read through the static calls taking it as their first argument. The other static calls
// set up what the Visualizer otherwise takes from loaded assets and its own animation.
struct VisualizerAccess : Visualizer
{
    using Visualizer::Visualizer;

    // World events and tile maps.
    using Visualizer::BuildShipHulls;
    using Visualizer::OnEnableAOChanged;
    using Visualizer::OnEntityAdded;
    using Visualizer::OnEntityRemoved;
    using Visualizer::OnTileMapChanged;

    // The records and what the update leaves in them.
    using Visualizer::CountVisuals;
    using Visualizer::FindEffectVisual;
    using Visualizer::FindGameObjectVisual;
    using Visualizer::FindPhysicalObjectVisual;
    using Visualizer::FindProjectileVisual;
    using Visualizer::FindTileMapVisual;
    using Visualizer::GetActorMarker;
    using Visualizer::GetAimIconColor;
    using Visualizer::GetBlackEdgeTiles;
    using Visualizer::GetCullRect;
    using Visualizer::GetElapsedTime;
    using Visualizer::GetLastActorId;
    using Visualizer::GetLetterbox;
    using Visualizer::GetOverlayAlpha;
    using Visualizer::GetQueryRect;
    using Visualizer::GetRandom;
    using Visualizer::GetShieldLinks;
    using Visualizer::GetTrails;
    using Visualizer::GetWorld;
    using Visualizer::HasRenderResources;
    using Visualizer::IsAOEnabled;

    // Trails.
    using Visualizer::ExtendProjectileTrails;
    using Visualizer::UpdateTrails;

    // The draw list.
    using Visualizer::AddDrawItem;
    using Visualizer::BuildDrawList;
    using Visualizer::GetDrawList;
    using Visualizer::GetEnvironmentAt;
    using Visualizer::GetFrameBarActors;
    using Visualizer::GetFrameBarObjects;
    using Visualizer::GetFrameLightEffects;
    using Visualizer::GetFrameLightTrails;
    using Visualizer::IsEffectShown;

    // The light map, the tile layers and the passes.
    using Visualizer::DrawTileLayer;
    using Visualizer::GetLightOverlayBatch;
    using Visualizer::IsAOActive;
    using Visualizer::RenderAODepth;
    using Visualizer::RenderDepthPrepass;
    using Visualizer::RenderDrawItems;
    using Visualizer::RenderLightMap;
    using Visualizer::RenderTrail;
    using Visualizer::UploadTileMapOffsets;
    using Visualizer::WorldBatchState;

    // The overlays and the tip.
    using Visualizer::GetTipBandHeight;
    using Visualizer::GetTipColour;
    using Visualizer::RenderProjectilePaths;
    using Visualizer::RenderWorldOverlays;

    // The records of a Visualizer made elsewhere.
    static WorldState& GetWorld(const Visualizer& visualizer) { return visualizer.GetWorld(); }
    static uint64_t CountVisuals(const Visualizer& visualizer) { return visualizer.CountVisuals(); }
    static GameObjectVisual* FindGameObjectVisual(const Visualizer& visualizer, uint32_t id)
    {
        return visualizer.FindGameObjectVisual(id);
    }
    static PhysicalObjectVisual* FindPhysicalObjectVisual(const Visualizer& visualizer, uint32_t id)
    {
        return visualizer.FindPhysicalObjectVisual(id);
    }
    static EffectVisual* FindEffectVisual(const Visualizer& visualizer, uint32_t id)
    {
        return visualizer.FindEffectVisual(id);
    }
    static TileMapVisual* FindTileMapVisual(const Visualizer& visualizer, uint32_t id)
    {
        return visualizer.FindTileMapVisual(id);
    }
    static VisualProjectile* FindProjectileVisual(const Visualizer& visualizer, uint32_t id)
    {
        return visualizer.FindProjectileVisual(id);
    }
    static const std::vector<std::shared_ptr<VisualTrail>>& GetTrails(const Visualizer& visualizer)
    {
        return visualizer.GetTrails();
    }
    static const std::vector<DrawItem>& GetDrawList(const Visualizer& visualizer) { return visualizer.GetDrawList(); }
    static const std::vector<ParticleEffect*>& GetFrameLightEffects(const Visualizer& visualizer)
    {
        return visualizer.GetFrameLightEffects();
    }
    static const std::vector<VisualTrail*>& GetFrameLightTrails(const Visualizer& visualizer)
    {
        return visualizer.GetFrameLightTrails();
    }
    static const std::vector<GameObjectVisual*>& GetFrameBarObjects(const Visualizer& visualizer)
    {
        return visualizer.GetFrameBarObjects();
    }
    static const std::vector<GameObjectVisual*>& GetFrameBarActors(const Visualizer& visualizer)
    {
        return visualizer.GetFrameBarActors();
    }
    static ILightOverlayBatch* GetLightOverlayBatch(const Visualizer& visualizer)
    {
        return visualizer.GetLightOverlayBatch();
    }

    static void ShowAimIcon(Visualizer& visualizer) { visualizer.m_overlays->m_aimIconColor = 0xffffffffu; }

    static void SetAimIcon(Visualizer& visualizer, uint32_t color, float timer, float pulse)
    {
        visualizer.m_overlays->m_aimIconColor = color;
        visualizer.m_overlays->m_aimIconTimer = timer;
        visualizer.m_overlays->m_aimIconPulse = pulse;
    }

    // The textures of the flight paths, their rings, the aim-blocked icon and the bars'
    // damaged strip.
    static void SetOverlayTextures(Visualizer& visualizer, const Texture& blob, const Texture& ring,
                                   const Texture& aimBlocked, const Texture& damage)
    {
        visualizer.m_overlays->m_blobTexture = blob;
        visualizer.m_overlays->m_explosionRadiusTexture = ring;
        visualizer.m_overlays->m_aimBlockedTexture = aimBlocked;
        visualizer.m_overlays->m_healthDamageTexture = damage;
    }

    // A side's bar frame and filled strip, as the bar caches keep them once loaded.
    static void SetFactionBar(Visualizer& visualizer, mapped_const_string_ref faction, const Texture& empty,
                              const Texture& filled)
    {
        visualizer.m_overlays->m_barTexturesByFaction[faction] = empty;
        visualizer.m_overlays->m_barTexturesByName[faction] = filled;
    }

    static void SetActorMarker(Visualizer& visualizer, SpritePtr marker)
    {
        visualizer.m_overlays->m_actorMarker = std::move(marker);
    }
    static void SetTargetIcon(Visualizer& visualizer, SpritePtr icon)
    {
        visualizer.m_overlays->m_targetIcon = std::move(icon);
    }

    static void SetNumberFont(Visualizer& visualizer, Font* font)
    {
        visualizer.m_overlays->m_numberFont = font;
        visualizer.m_overlays->m_numberLineHeight = font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    }
};

} // namespace zov::test
