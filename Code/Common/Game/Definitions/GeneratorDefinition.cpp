/*
 * Loads a level generator's settings from XML over whatever values the object already holds,
 * rejects inconsistent ones, and computes where the inner area sits inside the outer grid. Read
 * first takes the settings shared by both kinds of generator, then stops if a fixed patch is
 * named; otherwise it goes on to sizes, alignments and room lists. The layout checks run inside
 * Read for concrete elements, while abstract ones may leave with unchecked values. Code that uses
 * such values must therefore call CheckLayout before it relies on the sizes.
 */
#include "GeneratorDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace zov {

namespace {

// Also sends NaN to 0.
float Clamp01(float value)
{
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

fpVector2 Clamp01(const fpVector2& value)
{
    return {Clamp01(value.x), Clamp01(value.y)};
}

// Both ends are included.
bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

// Returns a view into the given text, not a copy, so the text must outlive the result. For "
// max_distance " the first kept index is 1 and the last is 12, giving a length of 12 - 1 + 1 = 12.
// Text made only of blanks gives an empty view.
std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Truncated toward zero; values outside the int range (only in unchecked layouts) saturate.
int32_t TruncateToInt(float value)
{
    if (!(value > static_cast<float>(std::numeric_limits<int32_t>::min()))) {
        return value != value ? 0 : std::numeric_limits<int32_t>::min();
    }
    // The largest int32_t has no exact float and rounds up to 2147483648, so the strict comparison
    // lets through only values that fit the cast below.
    if (!(value < static_cast<float>(std::numeric_limits<int32_t>::max()))) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(std::trunc(value));
}

// Appends in document order and keeps duplicates, so rooms already taken from a template stay in
// front of the new ones.
void AppendRooms(const pugi::xml_node& container, std::vector<mapped_const_string_ref>& rooms)
{
    for (const pugi::xml_node room : container.children("Room")) {
        rooms.push_back(InternString(room.child_value()));
    }
}

// A missing element leaves the list and both numbers untouched; a present one without an attribute
// keeps that number's current value.
void ReadSpawn(const pugi::xml_node& node, const char* name, SpawnEntryList& list, float& baseUnits,
               float& shipSizeScale)
{
    const pugi::xml_node spawn = Xml::Child(node, name);
    if (!spawn) {
        return;
    }
    list.Read(spawn);
    baseUnits = Xml::ReadAttributeFloat(spawn, "BaseUnits", baseUnits);
    shipSizeScale = Xml::ReadAttributeFloat(spawn, "ShipSizeScale", shipSizeScale);
}

} // namespace

// Read does not set m_name, so a generator filled only from XML keeps the name it had before.
GeneratorDefinition::GeneratorDefinition(std::string name, mapped_const_string_ref specificPatchset,
                                         mapped_const_string_ref specificPatch, mapped_const_string_ref hullType,
                                         bool fowIgnoresDoorMask)
    : m_name(std::move(name))
    , m_specificPatchset(specificPatchset)
    , m_specificPatch(specificPatch)
    , m_hullType(hullType)
    , m_fowIgnoresDoorMask(fowIgnoresDoorMask)
{
}

// Each scalar passes its current value as the fallback, which is how an element overrides only
// what it gives. Values are stored as they are read, so a throw part way through leaves the object
// partly updated.
void GeneratorDefinition::Read(const pugi::xml_node& node)
{
    const bool isAbstract = Xml::ReadAttributeBool(node, "Abstract", false);

    m_specificPatchset = Xml::ReadChildName(node, "SpecificPatchset", m_specificPatchset);
    m_specificPatch = Xml::ReadChildName(node, "SpecificPatch", m_specificPatch);
    m_hullType = Xml::ReadChildName(node, "HullType", m_hullType);
    m_lootTier = Xml::ReadChildFloat(node, "LootTier", m_lootTier);
    m_lootMultiplier = Xml::ReadChildFloat(node, "LootMultiplier", m_lootMultiplier);
    m_pickups = Xml::ReadChildName(node, "Pickups", m_pickups);
    m_fowIgnoresDoorMask = Xml::ReadChildBool(node, "FowIgnoresDoorMask", m_fowIgnoresDoorMask);

    ReadSpawn(node, "EnemySpawn", m_enemySpawn, m_enemyBaseUnits, m_enemyShipSizeScale);
    ReadSpawn(node, "BonusSpawn", m_bonusSpawn, m_bonusBaseUnits, m_bonusShipSizeScale);

    const pugi::xml_node lockedDoors = Xml::Child(node, "LockedDoors");
    m_lockedDoorsMin = Xml::ReadAttributeInt(lockedDoors, "Min", m_lockedDoorsMin);
    m_lockedDoorsMax = Xml::ReadAttributeInt(lockedDoors, "Max", m_lockedDoorsMax);
    m_directActorsTowardEntrance = Xml::ReadChildBool(node, "DirectActorsTowardEntrance", m_directActorsTowardEntrance);

    for (const pugi::xml_node deckNode : Xml::Child(node, "PlaceholderDecks").children("Deck")) {
        const mapped_const_string_ref deckName = InternString(Xml::RequireAttribute(deckNode, "Name").value());
        // Creates the deck on first mention, even if no entry ends up adding a name; a deck that
        // already exists is extended.
        std::vector<mapped_const_string_ref>& deck = m_placeholderDecks[deckName];
        for (const pugi::xml_node entry : deckNode.children("Entry")) {
            const mapped_const_string_ref name = InternString(Xml::RequireAttribute(entry, "Name").value());
            Xml::RequireAttribute(entry, "Count");
            const int32_t count = Xml::ReadAttributeInt(entry, "Count", 0);
            if (count <= 0) {
                continue;
            }
            // Comparing with the room left, rather than adding count to the size, cannot overflow
            // on a huge Count. With 65000 names in the deck, a count of 536 passes and 537 throws.
            ASSERT_RELEASE(count <= kMaxDeckNames - static_cast<int32_t>(deck.size()),
                           "Placeholder deck too large: " << deckName.c_str());
            deck.insert(deck.end(), static_cast<size_t>(count), name);
        }
    }

    for (const pugi::xml_node placeholder : Xml::Child(node, "Placeholders").children("Placeholder")) {
        const mapped_const_string_ref name = InternString(Xml::RequireAttribute(placeholder, "Name").value());
        // A repeated name replaces the earlier replacement, unlike spawn rates below, where a
        // repeat throws.
        m_placeholders[name] = InternString(Xml::RequireAttribute(placeholder, "ReplaceWith").value());
    }

    for (const pugi::xml_node rateNode : Xml::Child(node, "SpawnRates").children("SpawnRate")) {
        const mapped_const_string_ref group = Xml::ReadAttributeName(rateNode, "SpawnGroup", InternString(""));
        // The map may already hold groups from an earlier Read, so repeating a template's group
        // throws as well.
        ASSERT_RELEASE(m_spawnRates.find(group) == m_spawnRates.end(),
                       "Duplicate spawn rates specified: " << group.c_str());
        SpawnRate rate;
        rate.m_roomRate = Clamp01(Xml::ReadAttributeFloat(rateNode, "RoomRate", rate.m_roomRate));
        rate.m_roomMaxCount = Xml::ReadAttributeInt(rateNode, "RoomMaxCount", rate.m_roomMaxCount);
        rate.m_globalMaxCount = Xml::ReadAttributeInt(rateNode, "GlobalMaxCount", rate.m_globalMaxCount);
        // Only the exact, case-sensitive word selects max distance; a missing attribute or any
        // other text gives the default strategy.
        rate.m_strategy = Trimmed(rateNode.attribute("Strategy").value()) == "max_distance" ? SpawnStrategy_MaxDistance
                                                                                            : SpawnStrategy_Default;
        m_spawnRates.emplace(group, rate);
    }

    constexpr const char* kBothSpecific =
        "Both SpecificPatchset and SpecificPatch must be set if either of them are set.";
    // A fixed patch ends the read here, so layout elements in the same node are ignored and their
    // members keep their values.
    if (!m_specificPatchset.empty()) {
        ASSERT_RELEASE(!m_specificPatch.empty(), kBothSpecific);
        return;
    }
    ASSERT_RELEASE(m_specificPatch.empty(), kBothSpecific);

    m_patchsetGroup = Xml::ReadChildName(node, "PatchsetGroup", m_patchsetGroup);
    m_sideConnectionChance = Xml::ReadChildFloat(node, "SideConnectionChance", m_sideConnectionChance);
    m_innerSize = Xml::ReadChildIntVector2(node, "InnerSize", m_innerSize);
    m_outerSize = Xml::ReadChildIntVector2(node, "OuterSize", m_outerSize);
    m_innerAreaAlignment = ReadXmlVector2(node, "InnerAreaAlignment", m_innerAreaAlignment);
    m_startAlignment = ReadXmlVector2(node, "StartAlignment", m_startAlignment);
    for (const pugi::xml_node area : Xml::Child(node, "ReservedAreas").children("Area")) {
        const std::array<int32_t, 4> values = ParseFourInts(area.child_value());
        m_reservedAreas.emplace_back(values[0], values[1], values[2], values[3]);
    }
    // Clamping to 0..1, done for abstract generators too, keeps the inner area's corner between
    // zero and the spare space.
    m_innerAreaAlignment = Clamp01(m_innerAreaAlignment);
    m_startAlignment = Clamp01(m_startAlignment);
    if (const pugi::xml_node startRoom = Xml::Child(node, "StartRoom")) {
        m_startRooms.push_back(InternString(startRoom.child_value()));
    }
    // Runs once sizes and patchset group are read, so a size error is reported before any room
    // count error.
    if (!isAbstract) {
        CheckSizes();
    }

    AppendRooms(Xml::Child(node, "StartRooms"), m_startRooms);
    // The count is checked only at the end and not for abstract generators. It starts at 0, which
    // fails, so a concrete generator needs a count from here or from earlier values.
    if (const pugi::xml_node mainRoute = Xml::Child(node, "MainRoute")) {
        m_mainRouteCount = Xml::ReadAttributeInt(mainRoute, "Count", m_mainRouteCount);
        AppendRooms(mainRoute, m_mainRouteRooms);
    }
    // Optional: without the element the count may stay 0. Once the element is present the count
    // must be at least 1, even in an abstract generator, though it may be inherited. Annexes
    // follow the same rule.
    if (const pugi::xml_node connectors = Xml::Child(node, "Connectors")) {
        m_connectorCount = Xml::ReadAttributeInt(connectors, "Count", m_connectorCount);
        ASSERT_RELEASE(InRange(m_connectorCount, 1, kMaxRoomCount), "Connectors count out of bounds.");
        AppendRooms(connectors, m_connectorRooms);
    }
    if (const pugi::xml_node annexes = Xml::Child(node, "Annexes")) {
        m_annexCount = Xml::ReadAttributeInt(annexes, "Count", m_annexCount);
        ASSERT_RELEASE(InRange(m_annexCount, 1, kMaxRoomCount), "Annexes count out of bounds.");
        AppendRooms(annexes, m_annexRooms);
    }
    for (const pugi::xml_node roomNode : Xml::Child(node, "InstanceRooms").children("Room")) {
        InstanceRoom room;
        room.m_name = Xml::ReadAttributeName(roomNode, "Name", InternString(""));
        room.m_placementBias = Xml::ReadAttributeVector2(roomNode, "PlacementBias", room.m_placementBias);
        room.m_placementDepthMin = Xml::ReadAttributeInt(roomNode, "PlacementDepthMin", room.m_placementDepthMin);
        m_instanceRooms.push_back(room);
    }
    if (!isAbstract) {
        CheckMainRouteCount();
    }
}

void GeneratorDefinition::CheckSizes() const
{
    // This bound is looser than the outer one; the comparisons below tighten it. An inner width of
    // 40 with an outer width of 28 passes here and fails at the x comparison.
    ASSERT_RELEASE(InRange(m_innerSize.x, 1, kMaxInnerSize) && InRange(m_innerSize.y, 1, kMaxInnerSize),
                   "Level inner size out of bounds.");
    ASSERT_RELEASE(InRange(m_outerSize.x, 1, kMaxCompartmentsX) && InRange(m_outerSize.y, 1, kMaxCompartmentsY),
                   "Level outer size out of bounds.");
    ASSERT_RELEASE(m_innerSize.x <= m_outerSize.x,
                   "Level inner size is larger than outer size (x = " << m_outerSize.x << ")");
    ASSERT_RELEASE(m_innerSize.y <= m_outerSize.y,
                   "Level inner size is larger than outer size (y = " << m_outerSize.y << ")");
    ASSERT_RELEASE(!m_patchsetGroup.empty(), "Missing PatchsetGroup entry.");
}

void GeneratorDefinition::CheckMainRouteCount() const
{
    ASSERT_RELEASE(InRange(m_mainRouteCount, 1, kMaxRoomCount), "MainRoute count out of bounds.");
}

void GeneratorDefinition::CheckLayout() const
{
    if (!m_specificPatchset.empty()) {
        return;
    }
    // Connector and annex counts are not repeated here, since Read checks them whenever their
    // elements appear.
    CheckSizes();
    CheckMainRouteCount();
}

iRect GeneratorDefinition::GetInnerAreaOffset() const
{
    // The subtraction is done in 64 bits because unchecked sizes could overflow 32. For an outer
    // width of 28, an inner width of 9 and an alignment of 0.5, the spare 19 gives 9.5, so the
    // corner lands at 9.
    const float spareX = static_cast<float>(static_cast<int64_t>(m_outerSize.x) - m_innerSize.x);
    const float spareY = static_cast<float>(static_cast<int64_t>(m_outerSize.y) - m_innerSize.y);
    return {TruncateToInt(spareX * m_innerAreaAlignment.x), TruncateToInt(spareY * m_innerAreaAlignment.y),
            m_innerSize.x, m_innerSize.y};
}

} // namespace zov
