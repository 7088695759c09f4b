#pragma once

#include "HashMapRH.h"
#include "HullGeometry.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class HullDecalDefinition;
class Polygon;
class Random;
class TextureHandler;
class TileMap;

// The hull-decal table grouped once by direction bit and by priority, so a slot only
// scans the definitions of one priority.
struct HullDecalIndex
{
    std::unordered_map<uint32_t, std::vector<const HullDecalDefinition*>> byDirection;
    std::unordered_map<int32_t, std::vector<const HullDecalDefinition*>> byPriority;
    // Keys of byPriority, highest first.
    std::vector<int32_t> priorities;
    // The table the index was built from, to notice a table loaded anew.
    std::vector<const HullDecalDefinition*> source;
};

// A straight stretch of a surface line that may take a decal.
struct HullDecalSlot
{
    fpVector2 start;
    fpVector2 end;
    fpVector2 facing; // unit, away from the ship
    uint32_t direction = 0;
    std::string environment;
    int32_t generation = 1; // 1 when cut from a surface line, +1 per remainder
    float freeDistance = 0.0f;
};

// A candidate decal for one slot.
struct HullDecalChoice
{
    PlacedHullDecal decal;
    float alongLength = 0.0f;
    fpVector2 rangeStart;
    fpVector2 rangeEnd;
    float weight = 0.0f;
};

// Draws entries with chances by weight, each at most once until the bag is refilled.
struct WeightedBag
{
    std::vector<HullDecalChoice> entries;
    size_t next = 0;
    float total = 0.0f;
    float remaining = 0.0f;

    void Fill(std::vector<HullDecalChoice> choices);
    // The bag must not be empty.
    HullDecalChoice Draw(Random& random);
};

// The index of the current hull-decal table, built on first use and again when the
// table was loaded anew. Main thread only.
const HullDecalIndex& GetHullDecalIndex();

// Appends the remainder from-to of the parent to slots when it is longer than 60 and runs
// the parent's way.
void SplitHullDecalSlot(std::vector<HullDecalSlot>& slots, const HullDecalSlot& parent, const fpVector2& from,
                        const fpVector2& to);
// Whether rect overlaps, strictly, the collision box of a decal that collides.
bool OverlapsPlacedDecals(const std::vector<PlacedHullDecal>& decals, const fpRect& rect);

// Places decals of the map's hull definition on the surface lines' outer side and
// appends them to the geometry's back and front lists. uvGrid holds each cell's place in
// the ship (row by row, the current layer's size). Every draw comes from random, in a
// fixed order, so one generator state gives one set of decals.
void DecorateHull(const TileMap& map, const std::vector<Polygon>& surfaceLines, HullGeometry& geometry,
                  TextureHandler& textures, const HullDecalIndex& index, const std::vector<fpVector2>& uvGrid,
                  Random& random);

} // namespace zov
