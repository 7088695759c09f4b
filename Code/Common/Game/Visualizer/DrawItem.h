#pragma once

#include "BlendMode.h"

#include <cstdint>
#include <span>

namespace zov {

class ParticleEffect;
class RigidCharacter;
class VisualTrail;
struct Matrix4;
struct ShieldBeamLink;
struct Texture;
struct TextureDecoration;
struct TextureSpan;
struct TileLayerVisual;
struct TileMapVisual;

// What a draw item draws; the value is also the third sort key.
enum DrawItemKind : int32_t
{
    kDrawTileLayer = 0,       // a tile layer with its fringes
    kDrawLightQuads = 1,      // a span's ready-made quads (a rope)
    kDrawDecoration = 2,      // a layer's texture decoration
    kDrawSprite = 3,          // one transformed texture quad
    kDrawCharacter = 4,       // a rigid character
    kDrawParticles = 5,       // a particle effect
    kDrawHull = 6,            // a tile map's hull
    kDrawLightMapOverlay = 7, // the light map over the scene
    kDrawTrail = 8,           // a trail ribbon
    kDrawShieldBeam = 9,      // a shield beam
};

// One entry of the world renderer's draw list: built by value every frame from the
// visual records, sorted, then walked by the passes. The pointers are not owned;
// they stay valid from the late update that lists them to the end of that frame's
// render. A depth that is not a number would break the sort's ordering, so every
// constructor stores 0 in its place (IsBadDepth tells the caller, who reports it).
struct DrawItem
{
    DrawItemKind kind = kDrawTileLayer;
    // Larger is farther back and drawn first.
    float z = 0.0f;
    // Smaller is drawn first at equal z.
    int32_t order = 0;
    // Index in the list when appended; makes the order total.
    int32_t sequence = 0;
    // The light-setting row of the item's surroundings: 0 none, else 1 + the index
    // of an environment definition.
    uint8_t environment = 0;

    // The thing drawn; the member of the item's kind is set, the others are null.
    TileLayerVisual* tileLayer = nullptr;
    const TextureSpan* span = nullptr;
    const TextureDecoration* decoration = nullptr;
    const Texture* texture = nullptr;
    RigidCharacter* character = nullptr;
    ParticleEffect* effect = nullptr;
    TileMapVisual* hull = nullptr;
    VisualTrail* trail = nullptr;
    const ShieldBeamLink* shieldBeam = nullptr;

    // Sprite: the quad's transform and its packed colour (red in the low byte).
    const Matrix4* transform = nullptr;
    uint32_t colour = 0;
    // Particles: the scale about the effect's origin and the entry's flags.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool smokeOverlay = false;
    bool lit = false;
    // Trails: the definition's blend mode, read once when the item is made.
    BlendMode blendMode = kBlendAlpha;
    // Spans and trails: the physical texture, compared for equality only, and the rank of
    // that image in the list (RankDrawItemImages), so one image's items sort next to
    // each other in the same order in every build.
    const void* textureKey = nullptr;
    int32_t imageRank = 0;

    static DrawItem MakeTileLayer(TileLayerVisual& layer, float z, int32_t order);
    static DrawItem MakeLightQuads(const TextureSpan& span, int32_t order);
    static DrawItem MakeDecoration(const TextureDecoration& decoration, int32_t order);
    static DrawItem MakeSprite(const Texture& texture, const Matrix4& transform, uint32_t colour, int32_t order,
                               uint8_t environment);
    static DrawItem MakeCharacter(RigidCharacter& character, int32_t order, uint8_t environment);
    static DrawItem MakeParticles(ParticleEffect& effect, float z, int32_t order, uint8_t environment, float scaleX,
                                  float scaleY, bool smokeOverlay, bool lit);
    static DrawItem MakeHull(TileMapVisual& visual, int32_t order);
    static DrawItem MakeLightMapOverlay();
    static DrawItem MakeTrail(VisualTrail& trail);
    static DrawItem MakeShieldBeam(const ShieldBeamLink& link);

    // The depth a constructor stores: z, or 0 when z is not a number.
    static float SanitizeDepth(float z) { return z == z ? z : 0.0f; }
    static bool IsBadDepth(float z) { return z != z; }
};

// The draw order, a strict weak order: z descending, order ascending, kind ascending;
// then trails by blend mode and image rank, particles without the smoke overlay before
// those with it, spans by image rank; last the sequence.
bool DrawItemLess(const DrawItem& a, const DrawItem& b);

// Gives each span and trail the rank of its image: images numbered in the order they first
// come in the list (by sequence), so the sort groups images without looking at addresses.
void RankDrawItemImages(std::span<DrawItem> items);

// The blend mode an item draws with: particles premultiplied, shield beams additive,
// trails their definition's, everything else alpha.
BlendMode DrawItemBlendMode(const DrawItem& item);
// Only particles, trails and shield beams may need another batch state than the lit
// world's default.
inline bool DrawItemNeedsStateCheck(DrawItemKind kind)
{
    return kind == kDrawParticles || kind == kDrawTrail || kind == kDrawShieldBeam;
}

// The light-map overlay's order: after every lit thing of the play plane.
inline constexpr int32_t kLightMapOverlayOrder = 999997;
// Shield beams sort just behind the player ship's tiles.
inline constexpr int32_t kShieldBeamOrder = -1003;

} // namespace zov
