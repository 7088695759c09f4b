/*
 * Draws the frame's light map in passes whose order matters. Decorations, characters and trails go
 * in additively, then the light effects in a second batch, then a full-target rectangle zeroes the
 * alpha, and last the fog tiles write that alpha. Collecting the decorations also appends to the
 * list of light effects, so the effects pass has to come after it. The callers clear and fill the
 * effect and trail lists before rendering; the lists hold plain pointers and own nothing.
 */
#include "LightMap.h"

#include "Camera.h"
#include "FogTiles.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "ILightOverlayDevice.h"
#include "IPrimitiveBatch.h"
#include "ImageRuns.h"
#include "ITextureBatch.h"
#include "LayerDecorations.h"
#include "Matrix4.h"
#include "PhysicalTexture.h"
#include "ParticleEffect.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "IRenderTarget.h"
#include "TileLayerDrawing.h"
#include "TileMap.h"
#include "TexturePixelFormat.h"
#include "TextureSampling.h"
#include "TileMapLayer.h"
#include "VisualTrail.h"

#include <algorithm>
#include <vector>

namespace zov {

namespace {

// The decoration's quad as the batch's transformed region: the region's top-left corner
// on the first vertex, its edges along the quad's.
void AddDecorationRegion(ITextureBatch& batch, const TextureDecoration& decoration, const fpVector2& offset)
{
    const fpRect& region = decoration.texture.rect;
    // Both sizes are divisors below, so a region without width or height is dropped here.
    if (!(region.w != 0.0f) || !(region.h != 0.0f)) {
        return;
    }
    const TileVertex& a = decoration.quad.vertices[0];
    const TileVertex& b = decoration.quad.vertices[1];
    const TileVertex& c = decoration.quad.vertices[2];
    // Three corners fix the transform: vertex 0 is the origin, 0 to 2 the edge along the region's
    // width and 0 to 1 the edge along its height. Dividing by the region's size makes one source
    // unit one step along the edge: a 64 wide region on an edge 2 long in x gives m[0] = 2 / 64 =
    // 0.03125. The fourth corner is not read, so the quad comes out as a parallelogram.
    QuadDescription quad;
    quad.transform = Matrix4::Identity();
    float* m = quad.transform.m;
    m[0] = (c.x - a.x) / region.w;
    m[1] = (c.y - a.y) / region.w;
    m[4] = (b.x - a.x) / region.h;
    m[5] = (b.y - a.y) / region.h;
    m[12] = a.x + offset.x;
    m[13] = a.y + offset.y;
    m[14] = a.z;
    quad.source = fpRect(region.x, region.y, region.w, region.h);
    quad.texture = &decoration.texture.texture;
    quad.color = a.color;
    batch.AddQuad(quad);
}

// The tile's corners as a source region in logical units; a mirrored tile gives a negative
// width or height, which mirrors the quad's texture coordinates.

fpVector2 TileMapDrawPosition(const TileMapVisual& visual)
{
    // The qualified name picks the overload in zov that takes a tile map. The visual must have its
    // tile map, since it is dereferenced here.
    return zov::TileMapDrawPosition(*visual.tileMap);
}

} // namespace

void OrderLightDecorations(std::vector<const TextureDecoration*>& decorations)
{
    // The key is the address of the texture object, so decorations cut from different regions of
    // one texture count as the same image.
    GatherByImage(decorations,
                  [](const TextureDecoration* decoration) -> const void* { return decoration->texture.texture.get(); });
}

void AppendDecorationQuad(ITextureBatch& batch, const TextureDecoration& decoration, const fpVector2& offset)
{
    AddDecorationRegion(batch, decoration, offset);
}

// Only references and the pointer are stored; no map is read yet, so maps the owner adds or
// removes later show up in the next Render.
LightMap::LightMap(const HashMapRH<uint32_t, TileMapVisual*>& tileMaps, const BlackEdgeTiles& blackEdgeTiles,
                   HandledRigidCharacterFactory* characters)
    : m_tileMaps(tileMaps), m_blackEdgeTiles(blackEdgeTiles), m_characters(characters)
{
}

// Defined here, where IRenderTarget.h is included: the header only forward declares the type, and
// the unique_ptr to it needs the complete type to delete it.
LightMap::~LightMap() = default;

void LightMap::SetTarget(IRenderTarget* target, std::shared_ptr<PhysicalTexture> lightSettingLut)
{
    // Hand the target down before CreateRenderResources, which then makes none. Passing null
    // leaves that call free to create one.
    m_target = target;
    m_lightSettingLut = std::move(lightSettingLut);
}

void LightMap::CreateRenderResources(ILightOverlayDevice& device)
{
    // The program hands a light map down only when it draws with the GL.
    if (m_target != nullptr) {
        return;
    }
    TextureSampling linearClamped;
    linearClamped.filter = 1;
    // The format needs an alpha channel, because the fog is stored there. m_target then borrows
    // from m_ownTarget, so a repeated call finds it set and returns early.
    m_ownTarget = device.CreateRenderTarget(kTargetSize, kTextureRGBA8, linearClamped);
    m_target = m_ownTarget.get();
}

void LightMap::ClearFrameLights()
{
    // Must run before each frame's lists are filled. Rendering appends the effects of light
    // characters to the same list, so without the clear they would pile up from frame to frame.
    m_frameLightEffects.clear();
    m_frameLightTrails.clear();
}

void LightMap::Render(const RenderContext& context, const fpRect& cullRect, const fpRect& view, bool decals)
{
    if (m_target != nullptr) {
        m_target->Bind(true);
        // Black is the neutral start for additive light. The alpha starts at full here and is
        // reset to zero before the fog is drawn.
        m_target->ClearBound(true, 0xff000000u, false, 0, 1.0f);
    }
    DrawContents(context, cullRect, view, decals);
}

void LightMap::DrawContents(const RenderContext& context, const fpRect& cullRect, const fpRect& view, bool decals)
{
    // Without a quad batch nothing is drawn at all, and a bound target keeps the plain clear
    // colour.
    if (context.quads == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;

    quads.SetCamera(Camera(Matrix4::Identity(), cullRect, false, -1000.0f, 1000.0f));
    quads.Begin(kBlendAdditive, nullptr, Matrix4::Identity());
    if (decals) {
        // Per-frame scratch, cleared and never shrunk.
        static std::vector<const TextureDecoration*> decorations;
        static std::vector<CharacterDecoration*> characters;
        // Cleared once per frame, while the decorations are cleared for each map: the textures are
        // drawn map by map with that map's offset, the characters together after the last map.
        characters.clear();
        for (const auto& entry : m_tileMaps) {
            TileMapVisual& visual = *entry.second;
            decorations.clear();
            for (TileLayerVisual& layer : visual.layers) {
                if (layer.lightLayer && layer.decorations.textureTree) {
                    CollectLightDecorations(layer, cullRect, decorations, characters);
                }
            }
            // Each texture one run; the light adds up, so the runs' order shows nothing.
            OrderLightDecorations(decorations);
            const fpVector2 offset = TileMapDrawPosition(visual);
            for (const TextureDecoration* decoration : decorations) {
                AppendDecorationQuad(quads, *decoration, offset);
            }
        }
        for (const CharacterDecoration* decoration : characters) {
            decoration->character->Draw(quads);
        }
    }
    // Trails whose definition is a light glow here, added to the decorations' light.
    for (const VisualTrail* trail : m_frameLightTrails) {
        DrawLightTrail(*trail, quads);
    }
    quads.Flush();

    // Filled by two sources: AddLightEffect, and the characters collected in the decals block
    // above. The effects need another blend mode, so the first batch is flushed before this one
    // begins.
    if (!m_frameLightEffects.empty()) {
        quads.Begin(kBlendAdditivePremultiplied, nullptr, Matrix4::Identity());
        for (ParticleEffect* effect : m_frameLightEffects) {
            effect->Draw(quads, Matrix4::Identity());
        }
        quads.Flush();
    }

    if (context.primitives != nullptr) {
        // Keep the light colours, clear the alpha: the fog writes it afresh.
        IPrimitiveBatch& primitives = *context.primitives;
        // A camera of 1 by 1 lets the unit rectangle below cover the whole target, whatever
        // cullRect is.
        primitives.SetCamera(Camera(Matrix4::Identity(), fpVector2(1.0f, 1.0f), true, -1024.0f, 1024.0f));
        primitives.Begin(kBlendMultiplicative, nullptr, Matrix4::Identity());
        // Multiplying by this colour scales red, green and blue by 255 / 255 and alpha by 0. It
        // has to stand between the lights and the fog: the fog blends by maximum, so the alpha of
        // 255 left by the clear would win over any fog tile.
        primitives.AddFilledRect(fpRect(0.0f, 0.0f, 1.0f, 1.0f), 0x00ffffffu);
        primitives.Flush();
    }

    // The fog is laid out over view rather than cullRect, so the camera is set again before the
    // batch begins.
    quads.SetCamera(Camera(Matrix4::Identity(), view, false, -1000.0f, 1000.0f));
    quads.Begin(kBlendMaxAlpha, nullptr, Matrix4::Identity());
    for (const auto& entry : m_tileMaps) {
        for (TileLayerVisual& layer : entry.second->layers) {
            if (layer.currentLayer) {
                RenderFogTiles(context, layer, view);
            }
        }
    }
    quads.Flush();
}

void LightMap::CollectLightDecorations(TileLayerVisual& layer, const fpRect& rect,
                                       std::vector<const TextureDecoration*>& decorations,
                                       std::vector<CharacterDecoration*>& characters)
{
    // Appends to the caller's lists without clearing them, so one call per layer builds up the
    // whole set. A layer without an owner has no map position to place it by and adds nothing.
    const LayerDecorationIndex& index = layer.decorations;
    if (layer.owner == nullptr) {
        return;
    }
    const fpVector2 position = TileMapDrawPosition(*layer.owner);
    // Per-frame scratch, cleared and never shrunk.
    static std::vector<size_t> hits;
    static std::vector<CollectedEffect> effects;
    if (index.textureTree) {
        hits.clear();
        QueryDecorationTree(*index.textureTree, rect, position, hits);
        for (const size_t at : hits) {
            // Both trees give indices into the same refs array, where an entry may lack a texture
            // or a character; the null test keeps the wrong sort out.
            if (at < index.refs.size() && index.refs[at].texture != nullptr) {
                decorations.push_back(index.refs[at].texture);
            }
        }
    }
    if (!index.characterTree) {
        return;
    }
    // The hits buffer serves both queries, so the texture hits must be copied out before this
    // clear.
    hits.clear();
    QueryDecorationTree(*index.characterTree, rect, position, hits);
    effects.clear();
    for (const size_t at : hits) {
        if (at >= index.refs.size() || index.refs[at].character == nullptr) {
            continue;
        }
        CharacterDecoration& decoration = *index.refs[at].character;
        characters.push_back(&decoration);
        if (m_characters != nullptr && decoration.character) {
            m_characters->CollectEffects(*decoration.character, effects);
        }
    }
    // On a light layer every attached effect is light, whatever its entry says.
    for (const CollectedEffect& collected : effects) {
        if (collected.effect != nullptr) {
            m_frameLightEffects.push_back(collected.effect);
        }
    }
}

void LightMap::RenderFogTiles(const RenderContext& context, TileLayerVisual& layer, const fpRect& view)
{
    // The quads go into the batch that DrawContents has begun, so this neither begins nor flushes
    // it.
    if (context.quads == nullptr || layer.owner == nullptr) {
        return;
    }
    const TileMapLayer& tiles = layer.GetTileMapLayer();
    const fpVector2 mapPosition = TileMapDrawPosition(*layer.owner);
    const fpVector2 origin = tiles.m_offset + mapPosition;
    const TileRange range = GetVisibleTileRange(view, tiles, mapPosition, true, 1);
    for (int32_t row = range.y; row < range.y + range.h; ++row) {
        for (int32_t column = range.x; column < range.x + range.w; ++column) {
            // A tile yields at most two pieces, the room this array has.
            FogPiece pieces[2];
            const int32_t count = ComputeFogPieces(tiles, column, row, origin, pieces);
            for (int32_t k = 0; k < count; ++k) {
                const TileCoordinate& tile = m_blackEdgeTiles[pieces[k].tile];
                if (tile.IsEmpty()) {
                    continue;
                }
                // The piece comes as two opposite corners, the batch wants a corner and a size: p0
                // (3, 4) and p1 (3.5, 5) give a rectangle at (3, 4), 0.5 wide and 1 high.
                const fpRect destination(pieces[k].p0.x, pieces[k].p0.y, pieces[k].p1.x - pieces[k].p0.x,
                                         pieces[k].p1.y - pieces[k].p0.y);
                context.quads->AddQuad(tile.texture, destination, TileCoordinateSource(tile), 0xffffffffu,
                                       tiles.m_depth);
            }
        }
    }
}

} // namespace zov
