#pragma once

#include "TileOutlineGrid.h"
#include "fpVector2.h"

#include <vector>

namespace zov {

// Points in the grid's output units; a polyline whose first and last points are equal is
// a closed loop.
using OutlinePolyline = std::vector<fpVector2>;

// Appends to polylines the outline of the grid's solid parts: the straight and 45-degree
// sides of solid cells that face empty cells, merged into maximal segments and chained
// with the solid part on the right as seen on screen (clockwise around solid regions).
// Closed regions give loops; an outline cut by outside cells or the grid border gives an
// open polyline from one cut to the other. Two regions touching only at a corner share
// one outline through that corner. The order of the polylines and where a loop starts
// carry no meaning. A grid with fewer cells than its size gives nothing.
void BuildTileOutline(const TileOutlineGrid& grid, std::vector<OutlinePolyline>& polylines);

} // namespace zov
