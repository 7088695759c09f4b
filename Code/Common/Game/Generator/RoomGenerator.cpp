/*
 * Grows a ship layout on a grid by hanging new rooms on free portals of rooms already placed.
 * InitRoom prepares a room from its template, CollectCandidates finds positions where two portals
 * of the same name meet, and AddRoom stamps the cells and appends the room. The grid and the room
 * list depend on each other: a cell that is neither empty nor reserved holds an index into the
 * list, so rooms may be appended but not removed or reordered. The used masks of the rooms keep a
 * portal from being connected twice. Generate runs the stages in order, since later ones attach to
 * what earlier ones left.
 */
#include "RoomGenerator.h"

#include "Assert.h"
#include "Random.h"
#include "ShuffleDeck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace zov {

namespace {

// Counts failures over a whole placement loop, not in a row: a success does not reset the counter,
// and the tenth failed draw ends the loop.
constexpr int32_t kRoomGeneratorMaxFailures = 10;
constexpr int32_t kRoomGeneratorNoLimit = 2147483647;

const mapped_const_string_ref& RoomGeneratorFillerName()
{
    static const mapped_const_string_ref name = InternString("filler");
    return name;
}

const mapped_const_string_ref& RoomGeneratorShipName()
{
    static const mapped_const_string_ref name = InternString("player_ship");
    return name;
}

iVector2 RoomGeneratorAdd(iVector2 a, iVector2 b)
{
    return iVector2(a.x + b.x, a.y + b.y);
}

iVector2 RoomGeneratorSub(iVector2 a, iVector2 b)
{
    return iVector2(a.x - b.x, a.y - b.y);
}

// The compartment across a portal's wall from the room. A slot lies on the grid line
// before its compartment: a wall facing left or up has the outside compartment one step
// along the normal, a wall facing right or down has it on the line itself (one step
// further would skip it, and a one-compartment room could not find its right or lower
// neighbour).
iVector2 RoomGeneratorOutside(iVector2 wall, iVector2 normal)
{
    // For a wall at (4, 2), normal (-1, 0) gives (3, 2), while normal (1, 0) gives (4, 2).
    return iVector2(wall.x + std::min(normal.x, 0), wall.y + std::min(normal.y, 0));
}

// A portal overlapping a connected one is taken too: their slots are shared.
bool RoomGeneratorPortalFree(const RoomPortal& portal, uint64_t usedMask)
{
    return (portal.m_ids & usedMask) == 0;
}

} // namespace

RoomGenerator::RoomGenerator(const GeneratorDefinition& definition, Random& random)
    : m_definition(definition), m_random(random)
{
    // Negative sizes become 0 before the cast to size_t below, which would otherwise ask for an
    // enormous grid.
    m_outer = iRect(0, 0, std::max(0, definition.m_outerSize.x), std::max(0, definition.m_outerSize.y));
    m_inner = definition.GetInnerAreaOffset();
    m_grid.assign(static_cast<size_t>(m_outer.w) * static_cast<size_t>(m_outer.h), kEmptyCell);
}

int32_t RoomGenerator::GetCell(int32_t x, int32_t y) const
{
    // Cells beyond the edge read as empty, so neighbour look-ups need no bounds checks of their
    // own. Keeping rooms inside the grid is therefore up to the area test in Fits.
    if (x < 0 || y < 0 || x >= m_outer.w || y >= m_outer.h) {
        return kEmptyCell;
    }
    return m_grid[static_cast<size_t>(x + y * m_outer.w)];
}

bool RoomGenerator::IsRoomCell(int32_t x, int32_t y) const
{
    const int32_t cell = GetCell(x, y);
    // The reserved value is positive too, so the sign alone is not enough: without the second test
    // it would be used as an index into the room list.
    return cell >= 0 && cell != kReservedCell;
}

void RoomGenerator::Generate(std::vector<GeneratedRoom>& rooms)
{
    rooms.clear();
    m_rooms = &rooms;
    m_failures = Failures();
    std::fill(m_grid.begin(), m_grid.end(), kEmptyCell);

    // Reserved areas are given relative to the inner area. They are marked before any room is
    // placed, so that Fits sees them as occupied.
    for (const iRect& area : m_definition.m_reservedAreas) {
        FillRect(iRect(m_inner.x + area.x, m_inner.y + area.y, area.w, area.h), kReservedCell);
    }

    if (!m_definition.m_mainRouteRooms.empty()) {
        // Without a start name the start room cannot be placed either.
        ASSERT_RELEASE(!m_definition.m_startRooms.empty(), "Could not fit starting template into tile map.");
        // Building the decks and shuffling the instances both draw random numbers, so swapping
        // these steps changes the layout produced from the same generator state.
        ShuffleDeck<mapped_const_string_ref> startDeck(m_definition.m_startRooms, m_random);
        ShuffleDeck<mapped_const_string_ref> mainDeck(m_definition.m_mainRouteRooms, m_random);
        std::vector<GeneratorDefinition::InstanceRoom> instances = m_definition.m_instanceRooms;
        const int32_t instanceCount = static_cast<int32_t>(instances.size());
        for (int32_t i = 0; i < instanceCount; ++i) {
            std::swap(instances[static_cast<size_t>(i)],
                      instances[static_cast<size_t>(m_random.NextIntRange(i, instanceCount))]);
        }

        // The start room is placed inside the assertion's condition, so this check has to be
        // evaluated in every build.
        ASSERT_RELEASE(PlaceMainRouteRoom(startDeck.Draw(m_random)), "Could not fit starting template into tile map.");

        int32_t placed = 0;
        int32_t nextInstance = 0;
        while (placed < m_definition.m_mainRouteCount) {
            // Before each main route draw the next instance room gets a try, but only on the
            // newest room deep enough for it and only with a perfect score of 0. Success does not
            // count towards the main route; on failure the same instance is tried again in the
            // next round.
            if (nextInstance < instanceCount &&
                PlaceInstanceRoom(1, 0, instances[static_cast<size_t>(nextInstance)], false)) {
                ++nextInstance;
                continue;
            }
            if (PlaceMainRouteRoom(mainDeck.Draw(m_random))) {
                ++placed;
            } else if (++m_failures.mainRoute >= kRoomGeneratorMaxFailures) {
                break;
            }
        }
        // Instances still left take the best spot anywhere, whatever its depth or score. The
        // result is ignored, so one that fits nowhere is left out of the layout.
        for (; nextInstance < instanceCount; ++nextInstance) {
            PlaceInstanceRoom(static_cast<int32_t>(rooms.size()), kRoomGeneratorNoLimit,
                              instances[static_cast<size_t>(nextInstance)], true);
        }
    }

    if (!m_definition.m_connectorRooms.empty()) {
        ShuffleDeck<mapped_const_string_ref> deck(m_definition.m_connectorRooms, m_random);
        int32_t placed = 0;
        while (placed < m_definition.m_connectorCount) {
            if (PlaceConnector(deck.Draw(m_random))) {
                ++placed;
            } else if (++m_failures.connectors >= kRoomGeneratorMaxFailures) {
                break;
            }
        }
    }

    if (!m_definition.m_annexRooms.empty()) {
        ShuffleDeck<mapped_const_string_ref> deck(m_definition.m_annexRooms, m_random);
        int32_t placed = 0;
        while (placed < m_definition.m_annexCount) {
            if (PlaceAnnex(deck.Draw(m_random))) {
                ++placed;
            } else if (++m_failures.annexes >= kRoomGeneratorMaxFailures) {
                break;
            }
        }
    }

    // Runs once the attached rooms are all in place. A pair of matching portals that fails its
    // roll from one room is rolled again from the other, so a chance of 0.5 connects a lone pair
    // about 0.75 of the time.
    for (size_t i = 0; i < rooms.size(); ++i) {
        AddSideConnections(rooms[i], m_definition.m_sideConnectionChance);
    }

    for (int32_t y = 0; y < m_outer.h; ++y) {
        for (int32_t x = 0; x < m_outer.w; ++x) {
            // A filler counts as a room cell at once, so one placed earlier in the scan can
            // complete the pair for the cell to its right or below it.
            if (!IsRoomCell(x, y) &&
                ((IsRoomCell(x - 1, y) && IsRoomCell(x + 1, y)) || (IsRoomCell(x, y - 1) && IsRoomCell(x, y + 1)))) {
                PlaceFiller(iVector2(x, y));
            }
        }
    }
    // The list belongs to the caller, so the pointer is dropped once the call is done; the grid
    // stays readable.
    m_rooms = nullptr;
}

// Prepares an unplaced room. An empty or unknown name returns false before any random number is
// drawn, and the placement loops count that as a failed try.
bool RoomGenerator::InitRoom(mapped_const_string_ref name, int32_t type, GeneratedRoom& room)
{
    const RoomTemplate* roomTemplate = name.empty() ? nullptr : RoomTemplate::GetTable().Find(name);
    if (roomTemplate == nullptr) {
        return false;
    }
    room = GeneratedRoom();
    // The index is the place the room will take in the list, so it holds only if no other room is
    // appended between this call and AddRoom.
    room.index = type == RoomType_Reserved ? GeneratedRoom::kReservedIndex : static_cast<int32_t>(m_rooms->size());
    room.roomTemplate = roomTemplate;
    room.type = type;
    // A copy, because the order is changed below and the template is shared by all rooms made from
    // it.
    room.portals = roomTemplate->m_portals;

    std::vector<RoomPortal>& portals = room.portals;
    const int32_t count = static_cast<int32_t>(portals.size());
    for (int32_t i = 0; i < count; ++i) {
        std::swap(portals[static_cast<size_t>(i)], portals[static_cast<size_t>(m_random.NextIntRange(i, count))]);
    }
    // A portal covering another's slots comes first, so the wider opening is tried first.
    for (size_t i = 0; i < portals.size(); ++i) {
        for (size_t j = i + 1; j < portals.size(); ++j) {
            const uint64_t a = portals[i].m_ids;
            const uint64_t b = portals[j].m_ids;
            // True when a's slots are a proper subset of b's. Portals with ids 1, 2 and 3 become
            // 3, 2, 1: 1 lies within 3 and swaps with it, while 1 and 2 share no slot and keep
            // their order.
            if (a != b && (a & b) == a) {
                std::swap(portals[i], portals[j]);
                // Starts the scan over for the portal now at i. This ends, because each swap
                // brings in a mask with more bits.
                j = i;
            }
        }
    }
    return true;
}

// The first call places the start room. Later calls try the newest room as parent first, so the
// route grows from its end and falls back towards the start only when blocked.
bool RoomGenerator::PlaceMainRouteRoom(mapped_const_string_ref name)
{
    GeneratedRoom room;
    if (!InitRoom(name, RoomType_MainRoute, room)) {
        return false;
    }
    if (m_rooms->empty()) {
        return PlaceStartRoom(room);
    }
    for (int32_t parent = static_cast<int32_t>(m_rooms->size()) - 1; parent >= 0; --parent) {
        room.parent = parent;
        if (TryAttach(room, 0, m_inner)) {
            return true;
        }
    }
    return false;
}

bool RoomGenerator::PlaceStartRoom(GeneratedRoom& room)
{
    const iVector2 size = room.roomTemplate->m_size;
    const fpVector2 alignment = m_definition.m_startAlignment;
    // Alignment 0 puts the room against the left or top edge, 1 against the right or bottom. With
    // an inner x of 4, width 10, room width 3 and alignment 0.5, 4 + 7 * 0.5 = 7.5 is cut to 7.
    iVector2 position(static_cast<int32_t>(std::trunc(static_cast<float>(m_inner.x) +
                                                      static_cast<float>(m_inner.w - size.x) * alignment.x)),
                      static_cast<int32_t>(std::trunc(static_cast<float>(m_inner.y) +
                                                      static_cast<float>(m_inner.h - size.y) * alignment.y)));
    // Clamp into the inner area: the far edge wins over the near one.
    position.x = std::max(position.x, m_inner.x);
    position.y = std::max(position.y, m_inner.y);
    // A room of width 12 in an inner area from 4 to 14 ends up at x 2, left of the area, and Fits
    // then rejects it.
    if (position.x + size.x > m_inner.x + m_inner.w) {
        position.x = m_inner.x + m_inner.w - size.x;
    }
    if (position.y + size.y > m_inner.y + m_inner.h) {
        position.y = m_inner.y + m_inner.h - size.y;
    }
    if (!Fits(*room.roomTemplate, position, m_inner)) {
        return false;
    }
    AddRoom(room, position, 0);

    // The ship is attached directly after the start room, while that room's portals are still
    // free, and its cells then block later rooms. It is optional: without a template or a matching
    // portal the layout goes on without it.
    GeneratedRoom ship;
    if (InitRoom(RoomGeneratorShipName(), RoomType_Reserved, ship)) {
        ship.parent = 0;
        TryAttach(ship, 0, m_outer);
    }
    return true;
}

bool RoomGenerator::Fits(const RoomTemplate& roomTemplate, iVector2 position, const iRect& area) const
{
    const iVector2 size = roomTemplate.m_size;
    // The whole bounding box must lie inside the area, empty compartments included. The sums are
    // 64-bit so that large coordinates cannot overflow.
    if (position.x < area.x || position.y < area.y || int64_t(position.x) + size.x > int64_t(area.x) + area.w ||
        int64_t(position.y) + size.y > int64_t(area.y) + area.h) {
        return false;
    }
    for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x; ++x) {
            // Only real compartments are compared, so irregular rooms may interlock. Room indices
            // and the reserved value are both at least 0, so one test covers them.
            if (roomTemplate.HasCompartment(x, y) && GetCell(position.x + x, position.y + y) >= 0) {
                return false;
            }
        }
    }
    return true;
}

// Appends to m_candidates without clearing it, which lets PlaceInstanceRoom gather from several
// parents; callers clear it first. room.parent must already be a valid list index. Returns how
// many candidates this call added.
int32_t RoomGenerator::CollectCandidates(const GeneratedRoom& room, int32_t minNeighbours, const iRect& area,
                                         int32_t maxCount)
{
    const GeneratedRoom& parent = (*m_rooms)[static_cast<size_t>(room.parent)];
    const RoomTemplate& roomTemplate = *room.roomTemplate;
    int32_t added = 0;
    // The parent's portals are walked in their shuffled order, supersets first, which settles the
    // choice when maxCount is 1.
    for (const RoomPortal& parentPortal : parent.portals) {
        if ((parentPortal.m_connect & RoomPortal::Connect_Out) == 0 ||
            !RoomGeneratorPortalFree(parentPortal, parent.usedMask)) {
            continue;
        }
        for (const RoomPortal& portal : roomTemplate.m_portals) {
            if (!(portal.m_name == parentPortal.m_name) || (portal.m_connect & RoomPortal::Connect_In) == 0) {
                continue;
            }
            // Lines up the two portal starts: a parent at (5, 5) with its portal at (2, 0) and an
            // own portal at (0, 1) put the room at (7, 4).
            const iVector2 position =
                RoomGeneratorSub(RoomGeneratorAdd(parent.position, parentPortal.m_start), portal.m_start);
            // Reserved rooms skip this test and may reach past the grid; StampRoom drops the cells
            // outside.
            if (room.type != RoomType_Reserved && !Fits(roomTemplate, position, area)) {
                continue;
            }
            if (minNeighbours > 0 && CountConnectableNeighbours(room, position) < minNeighbours) {
                continue;
            }
            m_candidates.push_back(RoomCandidate{position, portal.m_ids, parentPortal.m_ids, room.parent});
            if (++added >= maxCount) {
                return added;
            }
        }
    }
    return added;
}

void RoomGenerator::MarkParentPortal(const RoomCandidate& candidate)
{
    // The mask answers whether slots are taken, the set remembers which portals were opened. The
    // mask alone could not tell ids 1 and 2 from a single portal with ids 3.
    GeneratedRoom& parent = (*m_rooms)[static_cast<size_t>(candidate.parentIndex)];
    parent.usedMask |= candidate.parentPortalId;
    parent.usedPortalIds.insert(candidate.parentPortalId);
}

// Takes the first position that qualifies on room.parent. On failure neither the room nor the list
// has changed, so callers can retry the same room with another parent.
bool RoomGenerator::TryAttach(GeneratedRoom& room, int32_t minNeighbours, const iRect& area)
{
    m_candidates.clear();
    if (CollectCandidates(room, minNeighbours, area, 1) == 0) {
        return false;
    }
    const RoomCandidate candidate = m_candidates.front();
    MarkParentPortal(candidate);
    AddRoom(room, candidate.position, candidate.portalId);
    return true;
}

// Commits a room at its final position. A portalId of 0 means it was not attached through a
// portal, as for the start room and fillers.
void RoomGenerator::AddRoom(GeneratedRoom& room, iVector2 position, uint64_t portalId)
{
    room.position = position;
    // Needs the position set above, and writes room.index into the grid before the list holds that
    // entry.
    StampRoom(room);
    if (portalId != 0) {
        room.usedMask |= portalId;
        room.usedPortalIds.insert(portalId);
    }
    if (room.parent >= 0) {
        room.depth = (*m_rooms)[static_cast<size_t>(room.parent)].depth + 1;
    }
    // Reserved rooms stay off the list, which keeps indices equal to list positions. The list
    // receives a copy and may reallocate, so later changes must go through the list, and
    // references into it do not survive this call.
    if (room.type != RoomType_Reserved) {
        m_rooms->push_back(room);
    }
}

void RoomGenerator::StampRoom(const GeneratedRoom& room)
{
    const RoomTemplate& roomTemplate = *room.roomTemplate;
    for (int32_t y = 0; y < roomTemplate.m_size.y; ++y) {
        for (int32_t x = 0; x < roomTemplate.m_size.x; ++x) {
            const int64_t cellX = int64_t(room.position.x) + x;
            const int64_t cellY = int64_t(room.position.y) + y;
            if (roomTemplate.HasCompartment(x, y) && cellX >= 0 && cellY >= 0 && cellX < m_outer.w &&
                cellY < m_outer.h) {
                m_grid[static_cast<size_t>(cellX + cellY * m_outer.w)] = room.index;
            }
        }
    }
}

// A rectangle that lies outside the grid or has no positive size leaves an empty range and marks
// nothing.
void RoomGenerator::FillRect(const iRect& rect, int32_t value)
{
    // Reserved areas come from data: only the part inside the grid is marked.
    const int64_t x0 = std::max<int64_t>(rect.x, 0);
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(rect.x) + rect.w, m_outer.w);
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.h, m_outer.h);
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            m_grid[static_cast<size_t>(x + y * m_outer.w)] = value;
        }
    }
}

// Gathers the candidates from up to maxParents rooms, newest first, and takes the one with the
// lowest score not above maxScore. Skipped parents do not use up maxParents, but a visited one
// does even if it yields no candidate.
bool RoomGenerator::PlaceInstanceRoom(int32_t maxParents, int32_t maxScore,
                                      const GeneratorDefinition::InstanceRoom& instance, bool ignoreDepth)
{
    GeneratedRoom room;
    if (!InitRoom(instance.m_name, RoomType_Instance, room)) {
        return false;
    }
    m_candidates.clear();
    int32_t visited = 0;
    for (int32_t parent = static_cast<int32_t>(m_rooms->size()) - 1; parent >= 0 && visited < maxParents; --parent) {
        // A child lies one deeper than its parent, so a minimum depth of 5 admits parents from
        // depth 4.
        if (!ignoreDepth && (*m_rooms)[static_cast<size_t>(parent)].depth < int64_t(instance.m_placementDepthMin) - 1) {
            continue;
        }
        room.parent = parent;
        CollectCandidates(room, 0, m_outer, kRoomGeneratorNoLimit);
        ++visited;
    }

    const iVector2 size = room.roomTemplate->m_size;
    const fpVector2 bias = instance.m_placementBias;
    const float threshold = static_cast<float>(maxScore);
    float best = FLT_MAX;
    const RoomCandidate* chosen = nullptr;
    for (const RoomCandidate& candidate : m_candidates) {
        // Distance from the bias point to the room's span per axis, and a penalty for
        // lying shallower than asked.
        int64_t score = 0;
        // A bias outside 0 to 1 leaves this axis out of the score.
        if (bias.x >= 0.0f && bias.x <= 1.0f) {
            const int64_t goal = static_cast<int64_t>(
                std::trunc(bias.x * static_cast<float>(m_inner.w) + static_cast<float>(m_inner.x)));
            // With an inner x of 4, width 10 and bias 0.5 the goal is 9. A room at 11 scores 2,
            // one covering 3 to 7 also scores 2, and one covering 6 to 10 scores 0.
            if (candidate.position.x > goal) {
                score += candidate.position.x - goal;
            }
            if (goal > int64_t(candidate.position.x) + size.x) {
                score += goal - (int64_t(candidate.position.x) + size.x);
            }
        }
        if (bias.y >= 0.0f && bias.y <= 1.0f) {
            const int64_t goal = static_cast<int64_t>(
                std::trunc(bias.y * static_cast<float>(m_inner.h) + static_cast<float>(m_inner.y)));
            if (candidate.position.y > goal) {
                score += candidate.position.y - goal;
            }
            if (goal > int64_t(candidate.position.y) + size.y) {
                score += goal - (int64_t(candidate.position.y) + size.y);
            }
        }
        // Can only be positive when ignoreDepth let shallow parents in. A minimum of 5 under a
        // parent of depth 2 falls short by 2 and adds 102, so depth outweighs ordinary distances.
        const int64_t shortfall =
            int64_t(instance.m_placementDepthMin) - ((*m_rooms)[static_cast<size_t>(candidate.parentIndex)].depth + 1);
        if (shortfall > 0) {
            score += shortfall + 100;
        }
        const float value = static_cast<float>(score);
        // The strict comparison keeps the earlier candidate on a tie, which favours the newer
        // parent.
        if (value <= threshold && value < best) {
            best = value;
            chosen = &candidate;
        }
    }
    if (chosen == nullptr) {
        return false;
    }
    const RoomCandidate candidate = *chosen;
    // The collecting loop left room.parent at the last room visited; AddRoom needs the chosen one
    // to work out the depth.
    room.parent = candidate.parentIndex;
    MarkParentPortal(candidate);
    AddRoom(room, candidate.position, candidate.portalId);
    return true;
}

void RoomGenerator::ShuffleIndices(std::vector<int32_t>& indices)
{
    const int32_t count = static_cast<int32_t>(indices.size());
    for (int32_t i = 0; i < count; ++i) {
        std::swap(indices[static_cast<size_t>(i)], indices[static_cast<size_t>(m_random.NextIntRange(i, count))]);
    }
}

bool RoomGenerator::PlaceConnector(mapped_const_string_ref name)
{
    if (m_rooms->empty()) {
        return false;
    }
    GeneratedRoom room;
    if (!InitRoom(name, RoomType_Connector, room)) {
        return false;
    }
    std::vector<int32_t> parents(m_rooms->size());
    for (size_t i = 0; i < parents.size(); ++i) {
        parents[i] = static_cast<int32_t>(i);
    }
    ShuffleIndices(parents);
    // Every parent is tried within the inner area before any position that needs the outer one.
    for (const iRect* area : {&m_inner, &m_outer}) {
        for (const int32_t parent : parents) {
            room.parent = parent;
            // Asks for two different rooms to connect to. The parent may be one of them, so the
            // connector has to touch another room as well.
            if (TryAttach(room, 2, *area)) {
                // Works on the list's copy, since the local room is no longer the one in the
                // layout. A chance of 1 passes for every draw below 1, so the neighbours that
                // qualified this spot are joined.
                AddSideConnections(m_rooms->back(), 1.0f);
                return true;
            }
        }
    }
    return false;
}

bool RoomGenerator::PlaceAnnex(mapped_const_string_ref name)
{
    if (m_rooms->empty()) {
        return false;
    }
    GeneratedRoom room;
    if (!InitRoom(name, RoomType_Annex, room)) {
        return false;
    }
    std::vector<int32_t> parents;
    // Annexes are left out as parents, so they never form chains.
    for (const GeneratedRoom& other : *m_rooms) {
        if (other.type != RoomType_Annex) {
            parents.push_back(other.index);
        }
    }
    ShuffleIndices(parents);
    for (const int32_t parent : parents) {
        room.parent = parent;
        if (TryAttach(room, 0, m_outer)) {
            return true;
        }
    }
    return false;
}

bool RoomGenerator::PlaceFiller(iVector2 cell)
{
    if (m_rooms->empty()) {
        return false;
    }
    GeneratedRoom room;
    if (!InitRoom(RoomGeneratorFillerName(), RoomType_Filler, room)) {
        return false;
    }
    // No portal is spent and the parent stays -1. The side connection pass is already over, so
    // fillers stay unconnected.
    AddRoom(room, cell, 0);
    return true;
}

// Counts the different rooms that the room could connect to if it stood at position, without
// placing it. A room met through several portals counts once.
int32_t RoomGenerator::CountConnectableNeighbours(const GeneratedRoom& room, iVector2 position)
{
    m_neighbourScratch.clear();
    for (const RoomPortal& portal : room.portals) {
        if (!RoomGeneratorPortalFree(portal, room.usedMask)) {
            continue;
        }
        const iVector2 wall = RoomGeneratorAdd(position, portal.m_start);
        const iVector2 outside = RoomGeneratorOutside(wall, portal.m_normal);
        // Past this test the cell value is a valid list index, as empty and reserved cells are
        // turned away.
        if (!IsRoomCell(outside.x, outside.y)) {
            continue;
        }
        const int32_t index = GetCell(outside.x, outside.y);
        if (m_neighbourScratch.count(index) != 0) {
            continue;
        }
        const GeneratedRoom& neighbour = (*m_rooms)[static_cast<size_t>(index)];
        for (const RoomPortal& other : neighbour.portals) {
            // Two portals match when both are free, start at the same grid point and share a name.
            if (RoomGeneratorPortalFree(other, neighbour.usedMask) &&
                RoomGeneratorAdd(neighbour.position, other.m_start) == wall && other.m_name == portal.m_name) {
                m_neighbourScratch.insert(index);
                break;
            }
        }
    }
    return static_cast<int32_t>(m_neighbourScratch.size());
}

// The room must be an element of the room list, because the neighbour's half of a connection is
// written there as well. A chance of 0 or less returns without drawing, leaving the random
// sequence untouched.
void RoomGenerator::AddSideConnections(GeneratedRoom& room, float chance)
{
    if (chance <= 0.0f) {
        return;
    }
    for (const RoomPortal& portal : room.portals) {
        // Tested again for each portal because the mask grows in this loop: once a portal with ids
        // 3 is connected, those with ids 1 and 2 are passed over.
        if (!RoomGeneratorPortalFree(portal, room.usedMask)) {
            continue;
        }
        const iVector2 wall = RoomGeneratorAdd(room.position, portal.m_start);
        const iVector2 outside = RoomGeneratorOutside(wall, portal.m_normal);
        if (!IsRoomCell(outside.x, outside.y)) {
            continue;
        }
        GeneratedRoom& neighbour = (*m_rooms)[static_cast<size_t>(GetCell(outside.x, outside.y))];
        for (const RoomPortal& other : neighbour.portals) {
            if (!RoomGeneratorPortalFree(other, neighbour.usedMask) ||
                !(RoomGeneratorAdd(neighbour.position, other.m_start) == wall) || !(other.m_name == portal.m_name)) {
                continue;
            }
            // Each matching pair gets its own roll. Success marks both sides and moves on to the
            // next portal; failure goes on to the neighbour's next match.
            if (chance > m_random.NextFloat()) {
                neighbour.usedMask |= other.m_ids;
                neighbour.usedPortalIds.insert(other.m_ids);
                room.usedMask |= portal.m_ids;
                room.usedPortalIds.insert(portal.m_ids);
                break;
            }
        }
    }
}

} // namespace zov
