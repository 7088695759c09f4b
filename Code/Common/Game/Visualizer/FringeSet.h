#pragma once

#include "Asset.h"
#include "Texture.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace zov {

// The numbered edge pieces drawn along the floors, ceilings, walls and slopes of one tile
// style, read from the images of one folder. Each list holds the pieces "<prefix>01",
// "<prefix>02" ... in order, up to the first number missing (so a gap hides the rest) and
// at most 99. A list may be empty. Immutable once loaded and shared by every layer that
// names it; the textures keep their images alive.
class FringeSet : public Asset
{
public:
    enum List : size_t
    {
        kCeiling,
        kCeilingDoubleEnd,
        kCeilingEnd,
        kCeilingSlope,
        kCeilingSlopeDoubleEnd,
        kCeilingSlopeEndBottom,
        kCeilingSlopeEndTop,
        kEdge,
        kEdgeDoubleEnd,
        kFloor,
        kFloorDoubleEnd,
        kFloorEnd,
        kFloorSlope,
        kFloorSlopeDoubleEnd,
        kFloorSlopeEndBottom,
        kFloorSlopeEndTop,
        kWall,
        kWallDoubleEnd,
        kWallEndBottom,
        kWallEndTop,
        kListCount
    };

    static constexpr int kMaxPieces = 99;

    // The name stem of a list's pieces ("ceiling_", "wall_end_top_"...).
    static const char* GetPrefix(List list);

    // name: the folder, below the bundle root.
    void Load(const std::string& name, AssetHandler& handler) override;

    const std::vector<Texture>& GetList(List list) const { return m_lists[list]; }

private:
    std::array<std::vector<Texture>, kListCount> m_lists;
};

} // namespace zov
