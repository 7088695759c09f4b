#pragma once

#include "Texture.h"

#include <array>
#include <string_view>

namespace zov {

class HullDefinition;
class Random;
class TextureHandler;
class TileMap;
struct HullGeometry;

// The six textures of a hull, by role.
enum HullTextureSlot : size_t
{
    kHullBorder,
    kHullBorderEnd, // optional: without it there are no end caps
    kHullCornerIn,
    kHullCornerOut,
    kHullDiagonalSwNe,
    kHullDiagonalSeNw,
    kHullTextureCount
};
using HullTextureSet = std::array<Texture, kHullTextureCount>;

// The slot gets the named texture (empty for an empty name or one not found); true when
// it is loaded.
bool LoadHullTexture(Texture& slot, std::string_view name, TextureHandler& textures);
// Fills the six slots from the definition; false at the first required slot missing.
bool LoadHullTextures(HullTextureSet& set, const HullDefinition& definition, TextureHandler& textures);

// Lays the border strip, corners, diagonals and end caps along the outline of the map's
// current layer (every cell that is not exterior), then decorates it. The geometry is
// cleared first. False, with the geometry empty and nothing drawn from the generator,
// for a map without hull definition or current layer, a layer without outline or a
// missing required texture. All randomness comes from random.
bool BuildHull(const TileMap& map, HullGeometry& geometry, TextureHandler& textures, Random& random);

} // namespace zov
