/*
 * Fills one list of textures per name prefix by asking a folder's texture set for numbered names
 * until one is not found.
 */
#include "FringeSet.h"

#include "AssetHandler.h"
#include "TextureSet.h"

#include <cstdio>
#include <memory>
#include <string>

namespace zov {

namespace {

// Indexed by FringeSet::List, so the order here must match the enum; a swapped pair would load
// pieces into the wrong list.
constexpr const char* kPrefixes[FringeSet::kListCount] = {
    "ceiling_",
    "ceiling_double_end_",
    "ceiling_end_",
    "ceiling_slope_",
    "ceiling_slope_double_end_",
    "ceiling_slope_end_bottom_",
    "ceiling_slope_end_top_",
    "edge_",
    "edge_double_end_",
    "floor_",
    "floor_double_end_",
    "floor_end_",
    "floor_slope_",
    "floor_slope_double_end_",
    "floor_slope_end_bottom_",
    "floor_slope_end_top_",
    "wall_",
    "wall_double_end_",
    "wall_end_bottom_",
    "wall_end_top_",
};

} // namespace

const char* FringeSet::GetPrefix(List list)
{
    return list < kListCount ? kPrefixes[list] : "";
}

void FringeSet::Load(const std::string& name, AssetHandler& handler)
{
    SetState(kLoading);
    // The set only names the folder's regions; the pieces keep their images.
    std::unique_ptr<TextureSet> set = handler.CreateTextureSetFromFolder(name, 0);
    // Without a set, the search stops at number 1 for every prefix, so all lists end up empty and
    // the state still becomes kLoaded.
    for (size_t list = 0; list < kListCount; ++list) {
        std::vector<Texture>& pieces = m_lists[list];
        pieces.clear();
        for (int number = 1; number <= kMaxPieces; ++number) {
            // Room for two digits and the terminator, enough because numbers stop at kMaxPieces: 7
            // becomes "07".
            char digits[4];
            std::snprintf(digits, sizeof(digits), "%02d", number);
            const std::string pieceName = std::string(kPrefixes[list]) + digits;
            Texture piece;
            if (!set || !set->FindTexture(pieceName, piece)) {
                break;
            }
            pieces.push_back(std::move(piece));
        }
    }
    SetState(kLoaded);
}

} // namespace zov
