#pragma once

#include "GeneratorDefinition.h"
#include "Patchset.h"
#include "RoomTemplate.h"
#include "iRect.h"
#include "iVector2.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace zov {

class Random;

// One room laid out on the compartment grid.
struct GeneratedRoom
{
    // The index of a reserved room and the grid value of reserved cells.
    static constexpr int32_t kReservedIndex = 2147483647;

    // Position in the room list; kReservedIndex for a reserved room (never listed).
    int32_t index = 0;
    // The room it was attached to; -1 for the start room and fillers.
    int32_t parent = -1;
    // Parent's depth + 1; 0 for the start room and fillers.
    int32_t depth = 0;
    // Owned by the rooms table, which outlives a generation.
    const RoomTemplate* roomTemplate = nullptr;
    int32_t type = RoomType_MainRoute;
    // The template's portals in this room's order: shuffled, then supersets first.
    std::vector<RoomPortal> portals;
    std::unordered_set<uint64_t> usedPortalIds;
    // OR of the connected portal ids.
    uint64_t usedMask = 0;
    // Compartment of the template's origin on the grid.
    iVector2 position;
};

struct RoomCandidate
{
    iVector2 position;
    uint64_t portalId = 0;
    uint64_t parentPortalId = 0;
    int32_t parentIndex = -1;
};

// Lays out the rooms of a generated ship on a grid of compartments (3 x 3 tiles with a
// shared border): a start room in the inner area, a main route, instance rooms,
// connectors that close loops, annexes, then fillers in the gaps between rooms.
//
// Lives for one Generate call. Keeps a reference to the definition, which must outlive
// it. Every draw comes from the Random given (the program-wide one in a mission), in a
// fixed order, so the layout is a function of the data and the generator's state.
class RoomGenerator
{
public:
    // Grid values besides room indices.
    static constexpr int32_t kEmptyCell = -1;
    static constexpr int32_t kReservedCell = GeneratedRoom::kReservedIndex;

    // The definition's sizes must have passed its layout check.
    RoomGenerator(const GeneratorDefinition& definition, Random& random);

    // Clears rooms and fills it with the layout, in placement order. Throws
    // AssertReleaseError "Could not fit starting template into tile map." when the start
    // room cannot be placed.
    void Generate(std::vector<GeneratedRoom>& rooms);

    // OuterSize.x x OuterSize.y cells, row-major: kEmptyCell, kReservedCell or the index
    // of the room covering the cell.
    const std::vector<int32_t>& GetGrid() const { return m_grid; }
    iVector2 GetGridSize() const { return iVector2(m_outer.w, m_outer.h); }
    // kEmptyCell outside the grid.
    int32_t GetCell(int32_t x, int32_t y) const;
    iRect GetInnerArea() const { return m_inner; }

    // Whether the loop counters gave up: the number of failed placements per loop, for
    // tools and tests.
    struct Failures
    {
        int32_t mainRoute = 0;
        int32_t connectors = 0;
        int32_t annexes = 0;
    };
    const Failures& GetFailures() const { return m_failures; }

private:
    bool InitRoom(mapped_const_string_ref name, int32_t type, GeneratedRoom& room);
    bool PlaceStartRoom(GeneratedRoom& room);
    bool PlaceMainRouteRoom(mapped_const_string_ref name);
    bool PlaceInstanceRoom(int32_t maxParents, int32_t maxScore, const GeneratorDefinition::InstanceRoom& instance,
                           bool ignoreDepth);
    bool PlaceConnector(mapped_const_string_ref name);
    bool PlaceAnnex(mapped_const_string_ref name);
    bool PlaceFiller(iVector2 cell);
    bool TryAttach(GeneratedRoom& room, int32_t minNeighbours, const iRect& area);
    int32_t CollectCandidates(const GeneratedRoom& room, int32_t minNeighbours, const iRect& area, int32_t maxCount);
    void AddRoom(GeneratedRoom& room, iVector2 position, uint64_t portalId);
    void StampRoom(const GeneratedRoom& room);
    void FillRect(const iRect& rect, int32_t value);
    bool Fits(const RoomTemplate& roomTemplate, iVector2 position, const iRect& area) const;
    int32_t CountConnectableNeighbours(const GeneratedRoom& room, iVector2 position);
    void AddSideConnections(GeneratedRoom& room, float chance);
    bool IsRoomCell(int32_t x, int32_t y) const;
    void MarkParentPortal(const RoomCandidate& candidate);
    void ShuffleIndices(std::vector<int32_t>& indices);

    const GeneratorDefinition& m_definition;
    Random& m_random;
    std::vector<int32_t> m_grid;
    iRect m_inner;
    iRect m_outer;
    std::vector<RoomCandidate> m_candidates;
    std::unordered_set<int32_t> m_neighbourScratch;
    std::vector<GeneratedRoom>* m_rooms = nullptr;
    Failures m_failures;
};

} // namespace zov
