#pragma once

#include "BuildTileOutline.h"
#include "TileOutlineGrid.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <vector>

class b2Body;
struct b2FixtureDef;
class b2PolygonShape;
struct b2Vec2;

namespace zov {

class TileMap;

// The Box2D side of entity bodies and tile-map walls, kept apart from the simulator so
// that the shape rules can be checked on their own. Debian's Box2D keeps its
// assertions and aborts on a failed one, so everything here checks its input first and
// makes no shape Box2D would refuse.

// The outline input of a tile map's current layer, 120 x 60 units per cell: open space
// connected to the grid's border is outside, solid tiles are full blocks or slopes, and
// a slope whose open side faces outside becomes a full block. Open space is a tile whose
// tileset entry has the special "ladder" (1), or the empty tile unless the tileset's
// entry 0 is a "hole" (3). False (and an empty grid) for a map without a layer with
// cells.
bool BuildTileMapOutlineGrid(const TileMap& tileMap, TileOutlineGrid& grid);

// Adds one chain fixture per polyline to body, the points moved by offset and scaled to
// physics units; a polyline whose ends meet becomes a loop. Points closer than Box2D's
// slop to the previous one are dropped; what then has too few points (3 for a loop, 2
// for a chain) or any non-finite point is skipped. def gives everything but the shape.
// Returns the number of fixtures made. The body's world must not be locked.
int32_t AddOutlineChains(b2Body& body, const std::vector<OutlinePolyline>& polylines, const fpVector2& offset,
                         const b2FixtureDef& def);

// Drops, until none is left, every point that lies on the line through its two cyclic
// neighbours (cross product below 1e-5). Stops once fewer than 3 points remain.
void RemoveCollinearPoints(std::vector<b2Vec2>& points);

// Sets shape to the convex polygon of 3 to 8 points when Box2D accepts them: finite,
// with a hull of at least 3 points and a real area after Box2D welds points closer than
// half its slop. False (shape unchanged) otherwise.
bool SetPolygonChecked(b2PolygonShape& shape, const b2Vec2* points, int32_t count);

// Splits a hull (body space, physics units) into polygons of at most 8 points that share
// a triangle: the first 8 points make one, then points 1 to 5 are dropped and the rest
// goes on, collinear points removed each time. Each polygon Box2D accepts is added to
// body with def; returns the number of fixtures made.
int32_t AddHullPolygons(b2Body& body, std::vector<b2Vec2> points, const b2FixtureDef& def);

// A box fixture for rect (relative to the body, world units); a non-finite rectangle
// gives a zero box at the origin.
b2PolygonShape MakeBoxShape(const fpRect& rect);

} // namespace zov
