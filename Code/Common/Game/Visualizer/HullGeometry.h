#pragma once

#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class HullDecalDefinition;

// One textured quadrilateral of a ship's hull, in tile-map local world units. Drawing
// pairs corner 1 with (uA, vA), corner 3 with (uA, vB), corner 0 with (uB, vA) and
// corner 2 with (uB, vB).
struct HullPiece
{
    fpVector2 corners[4];
    Texture texture;
    float uA = 0.0f;
    float vA = 0.0f;
    float uB = 0.0f;
    float vB = 0.0f;
    fpRect bounds;

    // The texture's top-left corner at p, its x axis along (-d.y, d.x) and its y axis
    // along the unit direction d; 1 texel is 1 world unit.
    void Place(const Texture& texture, const fpVector2& p, const fpVector2& d);
    // The texture coordinates of the region, mirrored left-right by mx and top-bottom
    // by my.
    void SetMirroredUVs(bool mx, bool my);
    // Bounds of the four corners.
    void UpdateBounds();
};

// A decal fixed on a hull: its definition, the texture it draws, where and how it
// sits. The transform maps a texel offset (x, y) from the pivot to
// position + scale * (x cos(angle) - y sin(angle), x sin(angle) + y cos(angle)).
struct PlacedHullDecal
{
    const HullDecalDefinition* definition = nullptr;
    Texture texture;
    fpRect drawBounds;
    fpRect collisionBounds;
    fpVector2 position;
    float angle = 0.0f; // radians in [0, 2 pi)
    fpVector2 scale{1.0f, 1.0f};
    uint32_t color = 0xFFFFFFFFu;
    fpVector2 pivot; // in texels
};

// The generated hull of one tile map, held by its visual and drawn as it stands:
// decals behind the ship, decals in front, and the pieces, which draw from the last to
// the first.
struct HullGeometry
{
    std::vector<PlacedHullDecal> backDecals;
    std::vector<PlacedHullDecal> frontDecals;
    std::vector<HullPiece> pieces;

    // Empties the three lists and lets go of their textures.
    void Clear();
    bool IsEmpty() const { return backDecals.empty() && frontDecals.empty() && pieces.empty(); }
};

} // namespace zov
