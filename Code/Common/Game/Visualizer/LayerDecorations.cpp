/*
 * Turns the decals of the patches stamped into a tile map's layers into textured quads and
 * animated characters, and sorts them into Box2D trees for lookup by area. Building fills a
 * layer's two decoration lists first and only then creates the trees, because the shared reference
 * list points into those lists and each tree leaf carries an index into it. The per-frame update
 * queries the character tree, animates the hits and moves their leaves to the new bounds.
 * Positions and bounds are kept local to the tile map, and only a live character is moved to world
 * coordinates.
 */
#include "LayerDecorations.h"

#include "AnimationPlayer.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "Matrix4.h"
#include "Patchset.h"
#include "PhysicalTexture.h"
#include "RigidCharacterDefinition.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TextureHandler.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "TileVisuals.h"
#include "mapped_const_string_ref.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace zov {

namespace {

// World units per physics unit of the decoration trees.
constexpr float kTreeUnit = 120.0f;

// Starts inside out, at plus and minus infinity, so the first Add sets all four sides without a
// special case.
struct BoxUnion
{
    float minX = std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();

    void Add(const fpRect& r)
    {
        // The running value comes first on purpose: std::min and std::max return their first
        // argument when the second is NaN, so a NaN coordinate leaves that side as it was.
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        maxX = std::max(maxX, r.x + r.w);
        maxY = std::max(maxY, r.y + r.h);
    }
    // Before the first Add this compares infinity with minus infinity and gives true. A single
    // point counts as not empty, since its two sides are equal.
    bool IsEmpty() const { return !(minX <= maxX); }
};

// A small decoration in front of the play plane shrinks past nothing: its tree box is
// the same rectangle with its corners in order.
b2AABB ToTreeBox(const fpRect& r)
{
    // For example x = 120 with w = -240 gives x0 = 1 and x1 = -1, which is stored as the range -1
    // to 1.
    const float x0 = r.x / kTreeUnit;
    const float y0 = r.y / kTreeUnit;
    const float x1 = (r.x + r.w) / kTreeUnit;
    const float y1 = (r.y + r.h) / kTreeUnit;
    b2AABB box;
    box.lowerBound.Set(std::min(x0, x1), std::min(y0, y1));
    box.upperBound.Set(std::max(x0, x1), std::max(y0, y1));
    return box;
}

// Box2D asserts on boxes that are not finite; such a decoration (a NaN or infinite
// placement from a patch) is left out.
bool IsTreeBox(const fpRect& r)
{
    // The sums are tested too, because two finite floats can add up to infinity.
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
           std::isfinite(r.x + r.w) && std::isfinite(r.y + r.h);
}

// The index itself is stored as the pointer value, so nothing is allocated or freed and the
// pointer must not be dereferenced. Index 0 is a valid entry, so null user data does not mean a
// missing one.
void* ToUserData(size_t index)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(index));
}

size_t FromUserData(void* data)
{
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(data));
}

// The environment of the current layer's cell under a tile-map local point.
int32_t EnvironmentAt(const TileMap& map, const fpVector2& point)
{
    if (!map.HasCurrentLayer() || !std::isfinite(point.x) || !std::isfinite(point.y)) {
        return 0;
    }
    // Floor and not truncation, so that a quotient of -0.25 falls in column -1 instead of column
    // 0.
    const double column = std::floor(point.x / kTileWidth);
    const double row = std::floor(point.y / kTileHeight);
    // Converting a double outside the int32 range is undefined, so the range is tested first. A
    // double holds both limits exactly, which a float would not.
    if (column < INT32_MIN || column > INT32_MAX || row < INT32_MIN || row > INT32_MAX) {
        return 0;
    }
    const uint32_t word =
        TileMap::GetTile(map.GetCurrentLayer(), static_cast<int32_t>(column), static_cast<int32_t>(row));
    return GetTileEnvironment(map, word);
}

fpVector2 Centre(const fpRect& r)
{
    return fpVector2(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
}

// Collects the user data of the character tree's leaves that meet a box.
struct LeafCollector
{
    // Box2D calls QueryCallback for each leaf whose stored box overlaps the query. The tree keeps
    // its boxes slightly fattened, so a near miss can be collected as well.
    const b2DynamicTree* tree = nullptr;
    std::vector<size_t>* out = nullptr;

    bool QueryCallback(int32 proxyId)
    {
        out->push_back(FromUserData(tree->GetUserData(proxyId)));
        // True keeps the query going; false would end it at the first hit.
        return true;
    }
};

} // namespace

// With depth 100 and a visible rectangle of 1600 x 900 the margins are 65 and 36.5625. With depth
// -100 they are -50 and -28.125, so a rectangle 80 wide ends up with width -20, which ToTreeBox
// puts back in order.
fpRect ExpandByParallaxMargin(const ScreenLayout& layout, const fpRect& rect, float depth)
{
    const float margin = depth > 0.0f ? depth * 0.65f : depth * 0.5f;
    const fpRect& visible = layout.visibleRect;
    const float vertical = visible.w > 0.0f ? margin * visible.h / visible.w : 0.0f;
    return fpRect(rect.x - margin, rect.y - vertical, rect.w + 2.0f * margin, rect.h + 2.0f * vertical);
}

// The screen's shape is read at the time of the call, so a decoration's bounds keep the margin of
// the moment they were computed.
fpRect ExpandByParallaxMargin(const fpRect& rect, float depth)
{
    if (GetScreenCount() == 0) {
        return rect;
    }
    return ExpandByParallaxMargin(GetScreenLayout(0), rect, depth);
}

// Moves the region's four corners through the transform and takes the bounds from the results, so
// rotation and scale are already in them. The transform works on texel offsets from the region's
// top-left corner, with its translation in row 3.
bool MakeTextureDecoration(const char* name, TextureHandler& textures, int32_t order, const Matrix4& transform,
                           const uint32_t& colour, uint8_t visualId, bool lightLayer, TextureDecoration& out)
{
    out.texture = textures.GetTexture(std::string(name != nullptr ? name : ""));
    if (!out.texture.texture) {
        return false;
    }
    out.order = order;
    const fpRect& region = out.texture.rect;
    // The region is in texels and the scale makes texture coordinates of it: x = 64 and w = 32 at
    // a scale of 1/256 give 0.25 and 0.375.
    const fpVector2& texel = out.texture.texture->GetTexelScale();
    const float left = region.x * texel.x;
    const float top = region.y * texel.y;
    const float right = (region.x + region.w) * texel.x;
    const float bottom = (region.y + region.h) * texel.y;

    // Premultiplied in integers; a light layer's decorations glow at half strength.
    const uint32_t alpha = colour >> 24;
    // Division rounds down. Colour 0x80FF8040 has alpha 128 and becomes 0x80804020, or 0x80402010
    // on a light layer, where the alpha stays whole.
    uint32_t red = (colour & 0xFFu) * alpha / 255u;
    uint32_t green = ((colour >> 8) & 0xFFu) * alpha / 255u;
    uint32_t blue = ((colour >> 16) & 0xFFu) * alpha / 255u;
    if (lightLayer) {
        red >>= 1;
        green >>= 1;
        blue >>= 1;
    }
    const uint32_t packed = red | (green << 8) | (blue << 16) | (alpha << 24);

    // The four tables are read in step: top left, bottom left, top right, bottom right. A change
    // of order in one must be made in all of them.
    const float xs[4] = {0.0f, 0.0f, region.w, region.w};
    const float ys[4] = {0.0f, region.h, 0.0f, region.h};
    const float us[4] = {left, left, right, right};
    const float vs[4] = {top, bottom, top, bottom};
    BoxUnion box;
    for (int i = 0; i < 4; ++i) {
        TileVertex& vertex = out.quad.vertices[i];
        vertex.x = xs[i] * transform.At(0, 0) + ys[i] * transform.At(1, 0) + transform.At(3, 0);
        vertex.y = xs[i] * transform.At(0, 1) + ys[i] * transform.At(1, 1) + transform.At(3, 1);
        vertex.z = xs[i] * transform.At(0, 2) + ys[i] * transform.At(1, 2) + transform.At(3, 2);
        vertex.color = packed;
        vertex.u = us[i];
        vertex.v = vs[i];
        // This assignment fills the low byte and clears the rest, so BuildLayerDecorations can add
        // the environment to the top byte only afterwards.
        vertex.extra = visualId;
        box.Add(fpRect(vertex.x, vertex.y, 0.0f, 0.0f));
    }
    out.bounds = ExpandByParallaxMargin(fpRect(box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY),
                                        transform.At(3, 2));
    return true;
}

// Scale, angle, colour, position and animation are set before the update by 0, and the bounds are
// read after it, so that the bounds belong to the finished pose.
bool MakeCharacterDecoration(const char* name, HandledRigidCharacterFactory& factory, int32_t order,
                             const fpVector2& position, const fpVector2& scale, const uint32_t& colour, float rotation,
                             float depth, float timeScale, bool lightLayer, const char* animation,
                             CharacterDecoration& out)
{
    // An object of another type casts to null and is treated like no object at all.
    out.character = std::dynamic_pointer_cast<HandledRigidCharacter>(
        factory.Create(InternString(name != nullptr ? name : "")));
    if (!out.character) {
        return false;
    }
    HandledRigidCharacter& character = *out.character;
    character.scale = scale;
    character.angle = rotation;
    // Unlike the texture quads, the colour is not multiplied by alpha here; the shade dims only
    // red, green and blue.
    const float shade = lightLayer ? 0.5f : 1.0f;
    character.color = Color4(static_cast<float>(colour & 0xFFu) / 255.0f * shade,
                             static_cast<float>((colour >> 8) & 0xFFu) / 255.0f * shade,
                             static_cast<float>((colour >> 16) & 0xFFu) / 255.0f * shade,
                             static_cast<float>(colour >> 24) / 255.0f);
    character.position = fpVector3(position.x, position.y, depth);
    // A character of one animation keeps its first pose whatever the patch names.
    if (character.GetDefinition().GetData().animations.size() > 1 && animation != nullptr && animation[0] != '\0') {
        AnimationPlayRequest request;
        request.name = animation;
        request.mode = AnimationPlayMode::Loop;
        request.speed = timeScale;
        character.player.Play(request);
    }
    character.Update(0.0f);
    // Kept apart from the character's own position, which later updates overwrite with this value
    // plus the tile map's place.
    out.position = position;
    // The character's bounds already stand at its position.
    out.bounds = ExpandByParallaxMargin(character.GetBounds(0xFFFFFFFFu), depth);
    out.order = order;
    return true;
}

// Works layer by layer in two passes: the first appends the decorations to the layer's lists, the
// second builds references and trees over them. The lists are not emptied here, so they should be
// empty on entry.
void BuildLayerDecorations(TileMapVisual& visual, TextureHandler& textures, HandledRigidCharacterFactory* factory)
{
    const TileMap& map = *visual.tileMap;
    for (TileLayerVisual& layer : visual.layers) {
        if (!map.m_layers[static_cast<size_t>(layer.layerIndex)]) {
            continue;
        }
        const TileMapLayer& source = layer.GetTileMapLayer();
        const float ox = source.m_offset.x;
        const float oy = source.m_offset.y;
        BoxUnion all;
        for (const SourceLayer& placed : source.m_sources) {
            if (!placed.layer) {
                continue;
            }
            const float depth = placed.layer->depth;
            // The patch's place in tiles becomes world units and takes on the layer's offset; each
            // decal's position is relative to this point.
            const fpVector2 base(static_cast<float>(placed.tilePosition.x) * kTileWidth + ox,
                                 static_cast<float>(placed.tilePosition.y) * kTileHeight + oy);
            for (const Patchset::Decal& decal : placed.layer->decals) {
                const fpVector2 position = base + decal.position;
                if (decal.kind == Patchset::Decal::Kind_Character) {
                    if (layer.lightLayer || factory == nullptr) {
                        continue;
                    }
                    CharacterDecoration made;
                    if (!MakeCharacterDecoration(decal.name.c_str(), *factory, decal.id, position, decal.scale,
                                                 decal.colour, decal.rotation, depth, decal.timeScale, false,
                                                 decal.animation.c_str(), made) ||
                        !IsTreeBox(made.bounds)) {
                        continue;
                    }
                    // The parallax margin grows both sides equally, so the centre of the bounds is
                    // still that of the decoration without it.
                    made.environment = EnvironmentAt(map, Centre(made.bounds));
                    all.Add(made.bounds);
                    layer.characterDecorations.push_back(std::move(made));
                } else if (decal.kind == Patchset::Decal::Kind_Texture) {
                    const float c = std::cos(decal.rotation);
                    const float s = std::sin(decal.rotation);
                    Matrix4 placement = Matrix4::Identity();
                    // Scales first and then turns. At a quarter turn with scale (2, 1), a texel
                    // offset of (10, 0) lands at (0, 20) from the position.
                    placement.At(0, 0) = decal.scale.x * c;
                    placement.At(0, 1) = decal.scale.x * s;
                    placement.At(1, 0) = -decal.scale.y * s;
                    placement.At(1, 1) = decal.scale.y * c;
                    placement.At(3, 0) = position.x;
                    placement.At(3, 1) = position.y;
                    placement.At(3, 2) = depth;
                    Matrix4 transform;
                    // The pivot is brought to the origin before scaling and turning, so the decal
                    // turns about it and the pivot ends up on the decal's position.
                    Matrix4::Multiply(transform, Matrix4::Translation(-decal.pivot.x, -decal.pivot.y, 0.0f),
                                      placement);
                    TextureDecoration made;
                    if (!MakeTextureDecoration(decal.name.c_str(), textures, decal.id, transform, decal.colour,
                                               visual.visualId, layer.lightLayer, made) ||
                        !IsTreeBox(made.bounds)) {
                        continue;
                    }
                    const auto environment = static_cast<uint32_t>(EnvironmentAt(map, Centre(made.bounds)));
                    for (TileVertex& vertex : made.quad.vertices) {
                        // The low eight bits of the environment go above the visual id: visual 3
                        // in environment 5 gives 0x05000003.
                        vertex.extra |= environment << 24;
                    }
                    all.Add(made.bounds);
                    layer.textureDecorations.push_back(std::move(made));
                }
            }
        }
        // Without a character tree, UpdateLayerCharacterDecorations returns at once for this
        // layer.
        if (all.IsEmpty()) {
            continue;
        }
        LayerDecorationIndex& index = layer.decorations;
        // Both trees are made even if the layer has one kind of decoration only; a query on an
        // empty tree finds nothing.
        index.textureTree = std::make_shared<b2DynamicTree>();
        index.characterTree = std::make_shared<b2DynamicTree>();
        index.refs.clear();
        index.refs.reserve(layer.textureDecorations.size() + layer.characterDecorations.size());
        // From here on the references hold addresses of list elements, so neither list may grow,
        // shrink or be reordered while the index is in use.
        for (TextureDecoration& decoration : layer.textureDecorations) {
            // The size before the push is the index the new reference is about to get, so the
            // proxy must be created before the push_back.
            index.textureTree->CreateProxy(ToTreeBox(decoration.bounds), ToUserData(index.refs.size()));
            index.refs.push_back(DecorationRef{&decoration, nullptr, 0});
        }
        for (CharacterDecoration& decoration : layer.characterDecorations) {
            const int32_t proxy =
                index.characterTree->CreateProxy(ToTreeBox(decoration.bounds), ToUserData(index.refs.size()));
            index.refs.push_back(DecorationRef{nullptr, &decoration, proxy});
        }
        // Box2D's rebuild needs at least one leaf to become the root, so an empty tree is left
        // alone.
        if (!layer.textureDecorations.empty()) {
            index.textureTree->RebuildBottomUp();
        }
        // The rebuild replaces the inner nodes but keeps the leaves, so the proxy ids stored above
        // stay valid.
        if (!layer.characterDecorations.empty()) {
            index.characterTree->RebuildBottomUp();
        }
    }
}

// The boxes left by the build or the last update decide which characters are animated now. One
// outside the rectangle keeps its pose and its box until a query meets that box.
void UpdateLayerCharacterDecorations(TileLayerVisual& layer, HandledRigidCharacterFactory& factory,
                                     const fpRect& queryRect, const fpVector2& tileMapPosition, float dt)
{
    LayerDecorationIndex& index = layer.decorations;
    if (!index.characterTree) {
        return;
    }
    const fpVector2 t = tileMapPosition;
    b2AABB box;
    // World units become local and then physics units: a query at x = 1320 over a tile map at x =
    // 120 starts at 10.
    box.lowerBound.Set((queryRect.x - t.x) / kTreeUnit, (queryRect.y - t.y) / kTreeUnit);
    box.upperBound.Set((queryRect.x + queryRect.w - t.x) / kTreeUnit, (queryRect.y + queryRect.h - t.y) / kTreeUnit);
    // The comparison is negated so that a NaN bound leaves here too, as does a rectangle of
    // negative size.
    if (!(box.lowerBound.x <= box.upperBound.x && box.lowerBound.y <= box.upperBound.y) || !box.IsValid()) {
        return;
    }
    // Per-frame scratch, cleared and never shrunk.
    static std::vector<size_t> found;
    // Being static, the list is shared by all calls, so two must not run at once. The hits are
    // gathered before any is handled, because MoveProxy can rearrange the tree, which must not
    // happen during a query.
    found.clear();
    LeafCollector collector{index.characterTree.get(), &found};
    index.characterTree->Query(&collector, box);

    // A negative depth counts as 0 here, so it adds no margin instead of shrinking the box.
    const float depth = std::max(0.0f, layer.GetTileMapLayer().m_depth);
    for (const size_t at : found) {
        if (at >= index.refs.size() || index.refs[at].character == nullptr) {
            continue;
        }
        const DecorationRef& ref = index.refs[at];
        CharacterDecoration& decoration = *ref.character;
        HandledRigidCharacter& character = *decoration.character;
        // Computed afresh from the local position each time, so a moving tile map adds up no
        // error. The depth in z stays as it was set at creation.
        character.position.x = decoration.position.x + t.x;
        character.position.y = decoration.position.y + t.y;
        factory.Update(character, t, dt, -1.0f);
        const fpRect r = factory.GetBounds(character, 0xFFFFFFFFu);
        // The character stands in world coordinates by now, so the tile map's position is taken
        // off again before the bounds are stored.
        const fpRect bounds = ExpandByParallaxMargin(fpRect(r.x - t.x, r.y - t.y, r.w, r.h), depth);
        // The last good bounds and leaf stay in place, so later queries can still find the
        // character.
        if (!IsTreeBox(bounds)) {
            continue;
        }
        decoration.bounds = bounds;
        // The zero displacement tells Box2D not to stretch the stored box ahead of a predicted
        // movement.
        index.characterTree->MoveProxy(ref.proxyId, ToTreeBox(bounds), b2Vec2(0.0f, 0.0f));
    }
}

} // namespace zov
