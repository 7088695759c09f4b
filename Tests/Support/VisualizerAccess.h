#pragma once

#include "Visualizer.h"

#include "Font.h"
#include "Sprite.h"
#include "Texture.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <utility>

namespace zov::test {

// Sets up in a Visualizer what it otherwise takes from loaded assets and its own
// animation; the game never does. Header-only; the user links GameVisualizer.
struct VisualizerAccess
{
    static void ShowAimIcon(Visualizer& visualizer) { visualizer.m_aimIconColor = 0xffffffffu; }

    static void SetAimIcon(Visualizer& visualizer, uint32_t color, float timer, float pulse)
    {
        visualizer.m_aimIconColor = color;
        visualizer.m_aimIconTimer = timer;
        visualizer.m_aimIconPulse = pulse;
    }

    // The textures of the flight paths, their rings, the aim-blocked icon and the bars'
    // damaged strip.
    static void SetOverlayTextures(Visualizer& visualizer, const Texture& blob, const Texture& ring,
                                   const Texture& aimBlocked, const Texture& damage)
    {
        visualizer.m_blobTexture = blob;
        visualizer.m_explosionRadiusTexture = ring;
        visualizer.m_aimBlockedTexture = aimBlocked;
        visualizer.m_healthDamageTexture = damage;
    }

    // A side's bar frame and filled strip, as the bar caches keep them once loaded.
    static void SetFactionBar(Visualizer& visualizer, mapped_const_string_ref faction, const Texture& empty,
                              const Texture& filled)
    {
        visualizer.m_barTexturesByFaction[faction] = empty;
        visualizer.m_barTexturesByName[faction] = filled;
    }

    static void SetActorMarker(Visualizer& visualizer, SpritePtr marker) { visualizer.m_actorMarker = std::move(marker); }
    static void SetTargetIcon(Visualizer& visualizer, SpritePtr icon) { visualizer.m_targetIcon = std::move(icon); }

    static void SetNumberFont(Visualizer& visualizer, Font* font)
    {
        visualizer.m_numberFont = font;
        visualizer.m_numberLineHeight = font != nullptr ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    }
};

} // namespace zov::test
