#pragma once

#include "HashMapRH.h"
#include "TileVisuals.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class HandledRigidCharacterFactory;
class ILightOverlayDevice;
class IRenderTarget;
class ITextureBatch;
class ParticleEffect;
class PhysicalTexture;
class VisualTrail;
struct CharacterDecoration;
struct RenderContext;
struct TextureDecoration;

// The light map of a mission frame: an image over the cull rectangle whose colour holds
// the frame's lights and whose alpha holds the fog of war, which the world pass reads to
// light the world and hide what the crew does not see. Once per rendered frame after the
// draw list: the light layers' decorations and characters with their effects, the light
// trails and the light effects go additively into the colour, then the fog of each ship's
// current layer into the alpha over the view rectangle.
//
// The frame's light effects and trails are gathered while the draw list is built (and
// while the decorations are drawn); they point into the world renderer's records and stay
// valid until the end of that frame's render.
//
// The tile maps' records, the black edge tiles and the character factory (may be null)
// belong to the world renderer, which owns the light map; they outlive it. Main thread.
class LightMap
{
public:
    // The size of a target made here; the world renderer's depth image shares it.
    static constexpr iVector2 kTargetSize{1024, 512};

    LightMap(const HashMapRH<uint32_t, TileMapVisual*>& tileMaps, const BlackEdgeTiles& blackEdgeTiles,
             HandledRigidCharacterFactory* characters);
    ~LightMap();

    LightMap(const LightMap&) = delete;
    LightMap& operator=(const LightMap&) = delete;

    // The program-wide target and light lookup, handed down when the program draws with
    // the GL; the target is not owned and must outlive the light map.
    void SetTarget(IRenderTarget* target, std::shared_ptr<PhysicalTexture> lightSettingLut);
    // Makes a target of its own on the device when none was handed down (no window).
    void CreateRenderResources(ILightOverlayDevice& device);
    // The handed-down target or its own; null before either.
    IRenderTarget* GetTarget() const { return m_target; }
    const std::shared_ptr<PhysicalTexture>& GetLightSettingLut() const { return m_lightSettingLut; }

    // The frame's lights: emptied when the draw list is rebuilt, then filled beside it.
    void ClearFrameLights();
    void AddLightEffect(ParticleEffect* effect) { m_frameLightEffects.push_back(effect); }
    void AddLightTrail(VisualTrail* trail) { m_frameLightTrails.push_back(trail); }
    const std::vector<ParticleEffect*>& GetFrameLightEffects() const { return m_frameLightEffects; }
    const std::vector<VisualTrail*>& GetFrameLightTrails() const { return m_frameLightTrails; }

    // Binds and clears the target (when there is one), then draws the frame's lights over
    // cullRect and the fog over view into it; decals off leaves the light decorations out.
    void Render(const RenderContext& context, const fpRect& cullRect, const fpRect& view, bool decals);

private:
    // The passes into whatever target is bound.
    void DrawContents(const RenderContext& context, const fpRect& cullRect, const fpRect& view, bool decals);
    // The decorations of one light layer near rect (world units); the effects of its
    // characters join the frame's light effects, light entries or not.
    void CollectLightDecorations(TileLayerVisual& layer, const fpRect& rect,
                                 std::vector<const TextureDecoration*>& decorations,
                                 std::vector<CharacterDecoration*>& characters);
    // The fog of one current layer, into the context's quad batch.
    void RenderFogTiles(const RenderContext& context, TileLayerVisual& layer, const fpRect& view);

    const HashMapRH<uint32_t, TileMapVisual*>& m_tileMaps;
    const BlackEdgeTiles& m_blackEdgeTiles;
    HandledRigidCharacterFactory* m_characters;

    // The program's when it draws with the GL, else m_ownTarget; not owned.
    IRenderTarget* m_target = nullptr;
    std::unique_ptr<IRenderTarget> m_ownTarget;
    std::shared_ptr<PhysicalTexture> m_lightSettingLut;

    // Rebuilt every frame; cleared, never shrunk.
    std::vector<ParticleEffect*> m_frameLightEffects;
    std::vector<VisualTrail*> m_frameLightTrails;
};

// Gathers the light decorations of one image together, each image where it first comes in
// the list (never by address: the list's order decides).
void OrderLightDecorations(std::vector<const TextureDecoration*>& decorations);
// The decoration's quad moved by offset, into the batch (dropped when the batch is full).
void AppendDecorationQuad(ITextureBatch& batch, const TextureDecoration& decoration, const fpVector2& offset);
// A light trail's ribbon into the light map's additive pass; quads beyond the batch's
// room are dropped.
void DrawLightTrail(const VisualTrail& trail, ITextureBatch& batch);

} // namespace zov
