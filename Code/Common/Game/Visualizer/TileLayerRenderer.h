#pragma once

#include "FogTiles.h"
#include "HashMapRH.h"
#include "TileLayerDrawing.h"
#include "TileVisuals.h"
#include "fpRect.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zov {

class ILightOverlayBatch;
class ILightOverlayDevice;
class ILightOverlayEffect;
class IRenderTarget;
class WorldState;
struct DrawItem;

// The tile layers of the mission's ships in the light overlay batch: a layer's spans near
// the query rectangle and its fringes over the visible cells, the offset rows that place
// each tile map's geometry, and the two depth passes over the draw list (the occlusion
// depth image and the world pass's depth pre-pass).
//
// The rectangles come with each call from the world renderer's frame: the query
// rectangle the spans are searched in, and the view the fringes are placed over.
//
// The tile maps' records and the world belong to the world renderer, which owns this and
// outlives it; so does the batch handed to CreateRenderResources. Without a batch nothing
// is drawn. Main thread.
class TileLayerRenderer
{
public:
    struct Rects
    {
        fpRect query;
        fpRect view;
    };

    TileLayerRenderer(const HashMapRH<uint32_t, TileMapVisual*>& tileMaps, const WorldState& world);
    ~TileLayerRenderer();

    TileLayerRenderer(const TileLayerRenderer&) = delete;
    TileLayerRenderer& operator=(const TileLayerRenderer&) = delete;

    // Once the batch exists: the depth image (of the light map's size) and the effect
    // that writes it, made on the device.
    void CreateRenderResources(ILightOverlayDevice& device, ILightOverlayBatch* batch);
    // Null before CreateRenderResources.
    IRenderTarget* GetDepthTarget() const { return m_depthTarget.get(); }

    // Into the batch inside an open cycle: the layer's spans (ladders left out on
    // request) and, unless noFringes, its fringes.
    void DrawTileLayer(TileLayerVisual& layer, const Rects& rects, bool skipLadders, bool noFringes);
    // Every live tile map's position into the batch's offset rows.
    void UploadTileMapOffsets();
    // The occlusion depth pass into the depth image over the cull rectangle, in list order.
    void RenderAODepth(std::span<const DrawItem> items, const Rects& rects, const fpRect& cullRect);
    // The depth pre-pass of the world pass, front to back, spans without fringes.
    void RenderDepthPrepass(std::span<const DrawItem> items, const Rects& rects);
    // The layer's cells under the view, with its parallax margin and border cells.
    TileRange GetVisibleTileRange(const TileLayerVisual& layer, const fpRect& view, bool clamp, int32_t border) const;

private:
    // Debug switches nothing turns on in a player's build.
    static constexpr bool kHideTiles = false;
    static constexpr bool kHideFringes = false;

    // The fringe pieces of the layer's visible solid cells, chosen afresh at every draw.
    void DrawFringes(TileLayerVisual& layer, const fpRect& view);
    // Each live tile map's draw position in the row of its visual id; with a shared id the
    // later map in the table's order wins (UseTileMapOffset mends that per map drawn).
    TileMapOffsets MakeTileMapOffsets() const;
    // Makes the batch's offset row of the map's visual id hold this map's position,
    // flushing what was queued under another position first.
    void UseTileMapOffset(const TileMapVisual& visual);
    // Whether the current territory keeps ladders out of the depth target.
    bool SkipsLaddersInDepth() const;
    // One draw-list item of the depth passes; fringes only for the occlusion pass.
    void DrawDepthItem(const DrawItem& item, const Rects& rects, bool skipLadders, bool fringes);

    const HashMapRH<uint32_t, TileMapVisual*>& m_tileMaps;
    const WorldState& m_world;
    // The world renderer's; null until CreateRenderResources.
    ILightOverlayBatch* m_batch = nullptr;
    std::unique_ptr<IRenderTarget> m_depthTarget;
    std::unique_ptr<ILightOverlayEffect> m_depthEffect;
};

} // namespace zov
