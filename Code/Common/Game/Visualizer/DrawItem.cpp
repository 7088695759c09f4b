/*
 * Builds the entries of the world's draw list and decides their order and blending. Each Make
 * function starts from a default item and fills in its kind, its sort keys and a pointer to the
 * thing drawn; the sequence is left for whoever appends the item. RankDrawItemImages has to run
 * before a sort by DrawItemLess, because the comparison reads the ranks it writes.
 */
#include "DrawItem.h"

#include "BlendModeNames.h"
#include "LayerDecorations.h"
#include "RigidCharacter.h"
#include "TextureSpan.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"

#include <vector>

namespace zov {

DrawItem DrawItem::MakeTileLayer(TileLayerVisual& layer, float z, int32_t order)
{
    DrawItem item;
    item.kind = kDrawTileLayer;
    item.z = SanitizeDepth(z);
    item.order = order;
    item.tileLayer = &layer;
    return item;
}

DrawItem DrawItem::MakeLightQuads(const TextureSpan& span, int32_t order)
{
    DrawItem item;
    item.kind = kDrawLightQuads;
    item.order = order;
    item.span = &span;
    // RankDrawItemImages turns this pointer into a rank; the sort itself doesn't look at it.
    item.textureKey = span.texture.texture.get();
    return item;
}

DrawItem DrawItem::MakeDecoration(const TextureDecoration& decoration, int32_t order)
{
    DrawItem item;
    item.kind = kDrawDecoration;
    // The first vertex's depth stands for the whole quad in the sort.
    item.z = SanitizeDepth(decoration.quad.vertices[0].z);
    item.order = order;
    item.decoration = &decoration;
    return item;
}

DrawItem DrawItem::MakeSprite(const Texture& texture, const Matrix4& transform, uint32_t colour, int32_t order,
                              uint8_t environment)
{
    DrawItem item;
    item.kind = kDrawSprite;
    item.order = order;
    item.environment = environment;
    item.texture = &texture;
    item.transform = &transform;
    item.colour = colour;
    return item;
}

DrawItem DrawItem::MakeCharacter(RigidCharacter& character, int32_t order, uint8_t environment)
{
    DrawItem item;
    item.kind = kDrawCharacter;
    item.z = SanitizeDepth(character.position.z);
    item.order = order;
    item.environment = environment;
    item.character = &character;
    return item;
}

DrawItem DrawItem::MakeParticles(ParticleEffect& effect, float z, int32_t order, uint8_t environment, float scaleX,
                                 float scaleY, bool smokeOverlay, bool lit)
{
    DrawItem item;
    item.kind = kDrawParticles;
    item.z = SanitizeDepth(z);
    item.order = order;
    item.environment = environment;
    item.effect = &effect;
    item.scaleX = scaleX;
    item.scaleY = scaleY;
    item.smokeOverlay = smokeOverlay;
    item.lit = lit;
    item.blendMode = kBlendPremultiplied;
    return item;
}

DrawItem DrawItem::MakeHull(TileMapVisual& visual, int32_t order)
{
    DrawItem item;
    item.kind = kDrawHull;
    item.order = order;
    item.hull = &visual;
    return item;
}

DrawItem DrawItem::MakeLightMapOverlay()
{
    DrawItem item;
    item.kind = kDrawLightMapOverlay;
    item.order = kLightMapOverlayOrder;
    return item;
}

DrawItem DrawItem::MakeTrail(VisualTrail& trail)
{
    DrawItem item;
    item.kind = kDrawTrail;
    item.trail = &trail;
    item.textureKey = trail.m_texture.texture.get();
    // Without a definition the trail keeps the defaults: order 0 and alpha blending.
    if (trail.m_definition != nullptr)
    {
        item.order = trail.m_definition->m_renderPriority;
        item.blendMode = ParseBlendMode(trail.m_definition->m_blendMode.c_str());
    }
    return item;
}

DrawItem DrawItem::MakeShieldBeam(const ShieldBeamLink& link)
{
    DrawItem item;
    item.kind = kDrawShieldBeam;
    item.order = kShieldBeamOrder;
    item.shieldBeam = &link;
    item.blendMode = kBlendAdditive;
    return item;
}

bool DrawItemLess(const DrawItem& a, const DrawItem& b)
{
    // An item at z 5 is drawn before one at z 2. A depth that is not a number would differ from
    // every other yet be greater than none, which is why the Make functions store only sanitized
    // depths.
    if (a.z != b.z)
        return a.z > b.z;
    if (a.order != b.order)
        return a.order < b.order;
    if (a.kind != b.kind)
        return a.kind < b.kind;
    // Both items have the same kind from here on, so testing a's kind covers b as well.
    switch (a.kind)
    {
    case kDrawTrail:
        if (a.blendMode != b.blendMode)
            return a.blendMode < b.blendMode;
        if (a.imageRank != b.imageRank)
            return a.imageRank < b.imageRank;
        break;
    case kDrawParticles:
        if (a.smokeOverlay != b.smokeOverlay)
            return !a.smokeOverlay;
        break;
    case kDrawLightQuads:
        if (a.imageRank != b.imageRank)
            return a.imageRank < b.imageRank;
        break;
    default:
        break;
    }
    // Distinct sequences leave no ties, so the result doesn't depend on whether the sort is
    // stable.
    return a.sequence < b.sequence;
}

// Trails and light quads share one numbering. Textures A, B, A, C in list order get the ranks 0,
// 1, 0, 2. Ranks follow the order of the span, so calling this on a list already sorted would
// number the images differently.
void RankDrawItemImages(std::span<DrawItem> items)
{
    // Few images per frame: a linear search of those seen.
    std::vector<const void*> seen;
    for (DrawItem& item : items)
    {
        if (item.kind != kDrawTrail && item.kind != kDrawLightQuads)
            continue;
        size_t rank = 0;
        while (rank < seen.size() && seen[rank] != item.textureKey)
            ++rank;
        // The search ran off the end, so the image is new and its rank is the index it is about to
        // take.
        if (rank == seen.size())
            seen.push_back(item.textureKey);
        item.imageRank = static_cast<int32_t>(rank);
    }
}

BlendMode DrawItemBlendMode(const DrawItem& item)
{
    switch (item.kind)
    {
    case kDrawParticles:
        return kBlendPremultiplied;
    case kDrawShieldBeam:
        return kBlendAdditive;
    case kDrawTrail:
        return item.blendMode;
    default:
        return kBlendAlpha;
    }
}

} // namespace zov
