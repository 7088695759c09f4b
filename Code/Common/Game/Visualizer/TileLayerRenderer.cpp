/*
 * Queues tile layers into the light overlay batch and runs two depth passes over the draw list. A
 * layer's spans stay in map-local units and are moved by the offset row of their tile map, while
 * its fringes are placed in world units on each draw. Both depth passes set the depth effect,
 * upload the offset rows, open a cycle, send the items through DrawDepthItem and flush.
 * DrawTileLayer expects such an open cycle, and may flush and reopen it when a row has to change.
 */
#include "TileLayerRenderer.h"

#include "Camera.h"
#include "DrawItem.h"
#include "GameContext.h"
#include "ILightOverlayBatch.h"
#include "ILightOverlayDevice.h"
#include "ILightOverlayEffect.h"
#include "IRenderTarget.h"
#include "LightMap.h"
#include "Matrix4.h"
#include "Persistent.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "RigidCharacter.h"
#include "TileLayerDrawing.h"
#include "TileMap.h"
#include "TexturePixelFormat.h"
#include "TextureSampling.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace zov {

namespace {

// The extra word is carried over as raw bits, not converted to a number. The copy takes its length
// from lightStamp, which must therefore be no larger than the four bytes of extra.
void CopyTileVertex(LightOverlayVertex& out, const TileVertex& in)
{
    out.x = in.x;
    out.y = in.y;
    out.z = in.z;
    out.color = in.color;
    out.u = in.u;
    out.v = in.v;
    std::memcpy(out.lightStamp, &in.extra, sizeof(out.lightStamp));
}

// The corners keep their order, since both sides describe the same strip of two triangles.
void CopyTileQuad(ILightOverlayBatch& batch, const std::shared_ptr<PhysicalTexture>& texture, const TileQuad& quad)
{
    LightOverlayQuad& slot = batch.AllocQuad(texture);
    for (size_t k = 0; k < 4; ++k) {
        CopyTileVertex(slot.vertices[k], quad.vertices[k]);
    }
}

// A layer without an owner counts as standing at the origin, so its local units are used as world
// units.
fpVector2 TileLayerMapPosition(const TileLayerVisual& layer)
{
    return layer.owner != nullptr ? TileMapDrawPosition(*layer.owner->tileMap) : fpVector2(0.0f, 0.0f);
}

} // namespace

// Culling, fringe placement and the offset rows all take the position from here. If one of them
// used another source, tiles would part from their fringes or vanish at the edge of the view.
fpVector2 TileMapDrawPosition(const TileMap& map)
{
    return map.m_referencePosition;
}

bool LaddersLeftOutOfDepth(std::string_view territory)
{
    // Its ladders stand in front of open space, and their occlusion shadow would read as
    // a wall.
    return territory == "citadel_territory";
}

// The vertices are copied unshifted, so the offset row for their visual id must be in place before
// they are flushed.
void AppendSpanQuads(ILightOverlayBatch& batch, const std::vector<TileQuad>& quads, const Texture& texture)
{
    if (!texture.texture) {
        return;
    }
    for (const TileQuad& quad : quads) {
        CopyTileQuad(batch, texture.texture, quad);
    }
}

void AppendOverlayDecorationQuad(ILightOverlayBatch& batch, const TextureDecoration& decoration)
{
    if (decoration.texture.texture) {
        CopyTileQuad(batch, decoration.texture.texture, decoration.quad);
    }
}

void AddFringePiece(ILightOverlayBatch& batch, const std::vector<Texture>& list, const FringePlacement& placement,
                    const fpVector2& origin, float z, uint32_t extra, int32_t column, int32_t row)
{
    if (list.empty()) {
        return;
    }
    // The cell picks the variant, so the same cell keeps its piece as long as the list keeps its
    // length.
    const Texture& piece = list[PickFringeVariant(column, row, list.size())];
    if (!piece.texture) {
        return;
    }
    const FringeQuad quad = MakeFringeQuad(piece, placement, origin);
    LightOverlayQuad& slot = batch.AllocQuad(piece.texture);
    for (size_t k = 0; k < 4; ++k) {
        // The colour keeps its default of opaque white, so the piece is drawn untinted.
        TileVertex vertex;
        vertex.x = quad.position[k].x;
        vertex.y = quad.position[k].y;
        vertex.z = z;
        vertex.u = quad.uv[k].x;
        vertex.v = quad.uv[k].y;
        vertex.extra = extra;
        CopyTileVertex(slot.vertices[k], vertex);
    }
}

TileLayerRenderer::TileLayerRenderer(const HashMapRH<uint32_t, TileMapVisual*>& tileMaps, const WorldState& world)
    : m_tileMaps(tileMaps), m_world(world)
{
}

TileLayerRenderer::~TileLayerRenderer() = default;

void TileLayerRenderer::CreateRenderResources(ILightOverlayDevice& device, ILightOverlayBatch* batch)
{
    m_batch = batch;
    TextureSampling linearClamped;
    linearClamped.filter = 1;
    m_depthTarget = device.CreateRenderTarget(LightMap::kTargetSize, kTextureRGBA8, linearClamped);
    m_depthEffect = device.CreateWriteDepthEffect();
}

// The zov:: prefix is needed: without it the name would find this method, which hides the free
// function.
TileRange TileLayerRenderer::GetVisibleTileRange(const TileLayerVisual& layer, const fpRect& view, bool clamp,
                                                 int32_t border) const
{
    return zov::GetVisibleTileRange(view, layer.GetTileMapLayer(), TileLayerMapPosition(layer), clamp, border);
}

void TileLayerRenderer::DrawTileLayer(TileLayerVisual& layer, const Rects& rects, bool skipLadders, bool noFringes)
{
    if (m_batch == nullptr) {
        return;
    }
    ILightOverlayBatch& batch = *m_batch;
    // This comes before anything of the layer is queued, because it may flush the batch and change
    // the row the layer's quads depend on.
    if (layer.owner != nullptr) {
        UseTileMapOffset(*layer.owner);
    }
    if (layer.spanTree && !kHideTiles) {
        // Span bounds are map-local, so the query is moved the other way. With the map at x =
        // 1000, a query at x = 1100 searches from x = 100.
        const fpVector2 t = TileLayerMapPosition(layer);
        const fpRect& query = rects.query;
        const fpRect r(query.x - t.x, query.y - t.y, query.w, query.h);
        // Per-frame scratch, cleared and never shrunk.
        static std::vector<const TextureSpan*> spans;
        spans.clear();
        // The static list is shared by all layers and refilled here, so its pointers are good only
        // until the next layer is drawn.
        layer.spanTree->Query(r, spans);
        OrderSpansForDrawing(spans);
        for (const TextureSpan* span : spans) {
            const fpRect& b = span->bounds;
            // The tree's results are checked once more against the exact bounds. The comparisons
            // are strict, so a span that merely touches the query's edge is left out.
            const bool overlaps = r.x < b.x + b.w && r.y < b.y + b.h && b.x < r.x + r.w && b.y < r.y + r.h;
            if (overlaps && !(skipLadders && span->ladder)) {
                AppendSpanQuads(batch, span->quads, span->texture);
            }
        }
    }
    if (!noFringes && layer.fringeSet && !kHideFringes) {
        DrawFringes(layer, rects.view);
    }
}

// Needs an owner for the room lookup, so a layer without one still draws its spans but gets no
// fringes.
void TileLayerRenderer::DrawFringes(TileLayerVisual& layer, const fpRect& view)
{
    if (m_batch == nullptr || layer.owner == nullptr || layer.fringeSet == nullptr) {
        return;
    }
    const TileMap& map = *layer.owner->tileMap;
    const TileMapLayer& tiles = layer.GetTileMapLayer();
    // The map's position is added here, unlike for spans, whose vertices leave that to the offset
    // rows.
    const fpVector2 origin = tiles.m_offset + TileLayerMapPosition(layer);
    // One border cell is added because pieces are anchored on the cell's edge or centre and can
    // reach beyond the cell, so one just outside the view may still show.
    const TileRange range = GetVisibleTileRange(layer, view, true, 1);
    for (int32_t row = range.y; row < range.y + range.h; ++row) {
        for (int32_t column = range.x; column < range.x + range.w; ++column) {
            FringePlacement pieces[4];
            const int32_t count = ComputeFringePlacements(tiles, column, row, pieces);
            if (count == 0) {
                continue;
            }
            // A room the map does not have is drawn with no environment.
            const uint32_t word = TileMap::GetTile(tiles, column, row);
            // Only the environment is set and the visual id stays 0. These vertices already hold
            // world positions, so naming the map's row would shift them twice.
            const uint32_t extra = static_cast<uint32_t>(GetTileEnvironment(map, word)) << 24;
            for (int32_t k = 0; k < count; ++k) {
                AddFringePiece(*m_batch, layer.fringeSet->GetList(pieces[k].list), pieces[k], origin, tiles.m_depth,
                               extra, column, row);
            }
        }
    }
}

// Each row has four elements, so visual id 2 fills elements 8 and 9. Ids above 3 go into row 3,
// and rows without a map stay zero.
TileMapOffsets TileLayerRenderer::MakeTileMapOffsets() const
{
    TileMapOffsets offsets{};
    for (const auto& entry : m_tileMaps) {
        const TileMapVisual& visual = *entry.second;
        const size_t row = std::min<size_t>(visual.visualId, 3);
        const fpVector2 position = TileMapDrawPosition(*visual.tileMap);
        offsets[row * 4] = position.x;
        offsets[row * 4 + 1] = position.y;
    }
    return offsets;
}

void TileLayerRenderer::UploadTileMapOffsets()
{
    if (m_batch != nullptr) {
        const TileMapOffsets offsets = MakeTileMapOffsets();
        m_batch->SetOffsets(offsets);
    }
}

// Called with a batch present and a cycle open; DrawTileLayer checks the batch first.
void TileLayerRenderer::UseTileMapOffset(const TileMapVisual& visual)
{
    // A fourth live tile map shares a visual id with another: before drawing its geometry
    // its row must hold its own position, so the quads queued for the other go out first.
    ILightOverlayBatch& batch = *m_batch;
    const std::span<const float, 16> current = batch.GetEffect().GetOffsets();
    const size_t row = std::min<size_t>(visual.visualId, 3);
    const fpVector2 position = TileMapDrawPosition(*visual.tileMap);
    // Exact comparison is enough, as the row was filled from this same position. In the usual case
    // it matches, and the batch is not broken up.
    if (current[row * 4] == position.x && current[row * 4 + 1] == position.y) {
        return;
    }
    TileMapOffsets offsets;
    // The whole table is replaced at once, so the other rows are carried over unchanged.
    std::copy(current.begin(), current.end(), offsets.begin());
    offsets[row * 4] = position.x;
    offsets[row * 4 + 1] = position.y;
    // The blend mode is read before the flush so that the cycle can be reopened as it was. The
    // caller goes on queueing quads, so it must be open again on return.
    const BlendMode blend = batch.GetBlendMode();
    batch.Flush();
    batch.SetOffsets(offsets);
    batch.Begin(blend, Matrix4::Identity());
}

bool TileLayerRenderer::SkipsLaddersInDepth() const
{
    const GameContext* context = m_world.GetContext();
    // The pointer is tested before GetCampaign is used. With no context or campaign, ladders stay
    // in the depth image.
    return context != nullptr && context->GetCampaignPointer() != nullptr &&
           LaddersLeftOutOfDepth(context->GetCampaign().GetCurrentTerritory());
}

// Each kind uses its own pointer of the item, and an item whose pointer is null is passed over.
// Kinds not listed add nothing to the depth.
void TileLayerRenderer::DrawDepthItem(const DrawItem& item, const Rects& rects, bool skipLadders, bool fringes)
{
    ILightOverlayBatch& batch = *m_batch;
    switch (item.kind) {
    case kDrawTileLayer:
        if (item.tileLayer != nullptr) {
            DrawTileLayer(*item.tileLayer, rects, skipLadders, !fringes);
        }
        break;
    case kDrawLightQuads:
        if (item.span != nullptr) {
            AppendSpanQuads(batch, item.span->quads, item.span->texture);
        }
        break;
    // Only the first corner's alpha, the top byte, is looked at and stands for the whole quad:
    // 0xffffffff gives 255 and is drawn, 0x80ffffff gives 128 and is not.
    case kDrawDecoration:
        // Translucent decorations would hide what lies behind them from the occlusion.
        if (item.decoration != nullptr && (item.decoration->quad.vertices[0].color >> 24) == 255) {
            AppendOverlayDecorationQuad(batch, *item.decoration);
        }
        break;
    case kDrawSprite:
        if (item.texture != nullptr && item.transform != nullptr && item.texture->texture) {
            const fpRect& region = item.texture->rect;
            QuadDescription quad;
            quad.transform = *item.transform;
            quad.source = region;
            // Half the region's size puts the sprite's centre at the origin of its transform.
            quad.pivot = fpVector2(region.w * 0.5f, region.h * 0.5f);
            quad.texture = &item.texture->texture;
            quad.color = item.colour;
            batch.AddQuad(quad);
        }
        break;
    case kDrawCharacter:
        if (item.character != nullptr) {
            item.character->Draw(batch);
        }
        break;
    default:
        break;
    }
}

void TileLayerRenderer::RenderAODepth(std::span<const DrawItem> items, const Rects& rects, const fpRect& cullRect)
{
    if (m_batch == nullptr || !m_depthTarget || !m_depthEffect) {
        return;
    }
    ILightOverlayBatch& batch = *m_batch;
    // The target stays bound and the camera stays on the cull rectangle when this returns, so
    // whatever is drawn next has to set its own.
    m_depthTarget->Bind(true);
    m_depthTarget->ClearBound(true, 0xffffffffu, false, 0, 1.0f);
    // The effect is set before the offsets are uploaded, because UseTileMapOffset later compares
    // against the rows held by the batch's current effect.
    batch.SetEffect(m_depthEffect.get());
    UploadTileMapOffsets();
    batch.SetCamera(Camera(Matrix4::Identity(), cullRect, false, -1000.0f, 1000.0f));
    batch.Begin(kBlendNonPremultiplied, Matrix4::Identity());
    // Asked once for the pass, since the answer is the same for every item.
    const bool skipLadders = SkipsLaddersInDepth();
    for (const DrawItem& item : items) {
        DrawDepthItem(item, rects, skipLadders, true);
    }
    batch.Flush();
    batch.SetEffect(nullptr);
}

// Binds no target and sets no camera, so the caller must have both ready for the world pass.
// Ladders are kept, whatever the territory.
void TileLayerRenderer::RenderDepthPrepass(std::span<const DrawItem> items, const Rects& rects)
{
    if (m_batch == nullptr || !m_depthEffect) {
        return;
    }
    ILightOverlayBatch& batch = *m_batch;
    batch.SetEffect(m_depthEffect.get());
    UploadTileMapOffsets();
    batch.SetDepthMode(kLightDepthPrePass);
    batch.Begin(kBlendOpaque, Matrix4::Identity());
    // Front to back, so hidden texels fail the depth test early in the main pass.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        DrawDepthItem(*item, rects, false, false);
    }
    batch.Flush();
    // The depth mode and effect are put back only after the flush, as the queued quads still need
    // them until then.
    batch.SetDepthMode(kLightDepthOff);
    batch.SetEffect(nullptr);
}

} // namespace zov
