/*
 * Turns a hull decal's XML entry into placement data and refuses numbers the placement could not
 * work with. Read first fills the fields, the direction texts going through ParseHullDirections,
 * and then runs two checks over the finished result. Because the checks come last, they also cover
 * defaults and values taken over from a template, not just what the entry itself spells out. The
 * range check has to come before the size check, which does arithmetic on the same numbers.
 */
#include "HullDecalDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cmath>

namespace zov {

namespace {

// The match is exact and case-sensitive, so "NW" is not a direction. The diagonals have bits of
// their own: "nw" gives 0x10, not the 0x03 of "n" and "w" together.
constexpr Keyword kDirections[] = {
    {"w", HullDirection_W},   {"n", HullDirection_N},   {"e", HullDirection_E},   {"s", HullDirection_S},
    {"nw", HullDirection_NW}, {"ne", HullDirection_NE}, {"se", HullDirection_SE}, {"sw", HullDirection_SW},
};

// Returns 0 for an unknown or empty token, which ORs into a set without changing it, so a misspelt
// direction is dropped silently.
uint32_t DirectionBit(std::string_view token)
{
    for (const Keyword& keyword : kDirections) {
        if (token == keyword.word) {
            return static_cast<uint32_t>(keyword.value);
        }
    }
    return 0;
}

// Limits of the numbers a decal is placed with.
constexpr float kMaxFraction = 16.0f;
constexpr float kMaxScale = 64.0f;
constexpr float kMaxRotation = 360.0f;
constexpr float kMaxDepth = 1.0e6f;

bool Within(float value, float limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

} // namespace

uint32_t ParseHullDirections(std::string_view text)
{
    uint32_t directions = 0;
    size_t start = 0;
    // With <=, start may equal the length, where substr still gives a valid empty token; this
    // happens for empty text and after a trailing separator. For "n,sw" the first pass takes "n"
    // (0x02) and moves start to 2, the second takes "sw" (0x80) and moves it to 5, past the length
    // of 4, which ends the loop with 0x82.
    while (start <= text.size()) {
        const size_t end = text.find_first_of(",:;", start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        directions |= DirectionBit(text.substr(start, stop - start));
        start = stop + 1;
    }
    return directions;
}

DefinitionTable<HullDecalDefinition>& HullDecalDefinition::GetTable()
{
    static DefinitionTable<HullDecalDefinition> table("HullDecalDefinitions", "HullDecal", "Name",
                                                      "Definitions/hull_decals.xml", 2);
    return table;
}

void HullDecalDefinition::Read(const pugi::xml_node& node)
{
    // GetName() must already hold the entry's name when Read runs, since it is the fallback here
    // and is quoted in the messages below.
    m_texture = Xml::ReadChildName(node, "Texture", GetName());
    m_allowedDirections = ParseHullDirections(Xml::RequireChild(node, "AllowedDirections").child_value());
    const pugi::xml_node hug = Xml::Child(node, "HugDirection");
    // Tested for presence because, unlike AllowedDirections, this child may be missing; the set is
    // then cleared, not kept.
    m_hugDirection = hug ? ParseHullDirections(hug.child_value()) : 0;
    m_environment = Xml::ReadChildName(node, "Environment", m_environment);
    const pugi::xml_node rotation = Xml::Child(node, "Rotation");
    m_rotationMin = Xml::ReadAttributeFloat(rotation, "Min", m_rotationMin);
    m_rotationMax = Xml::ReadAttributeFloat(rotation, "Max", m_rotationMax);
    const pugi::xml_node scale = Xml::Child(node, "Scale");
    m_scaleMin = Xml::ReadAttributeFloat(scale, "Min", m_scaleMin);
    m_scaleMax = Xml::ReadAttributeFloat(scale, "Max", m_scaleMax);
    m_origin = ReadXmlVector2(node, "Origin", m_origin);
    // ParseColorBytes is given no fallback, so it is called only when the child exists; otherwise
    // the colour stays as it was.
    if (const pugi::xml_node color = Xml::Child(node, "Color")) {
        m_color = ParseColorBytes(color.child_value());
    }
    m_depth = Xml::ReadChildFloat(node, "Depth", m_depth);
    m_priority = Xml::ReadChildInt(node, "Priority", m_priority);
    m_maxAllowed = Xml::ReadChildInt(node, "MaxAllowed", m_maxAllowed);
    const pugi::xml_node horizontal = Xml::Child(node, "HorizontalRange");
    m_horizontalRangeMin = Xml::ReadAttributeFloat(horizontal, "Min", m_horizontalRangeMin);
    m_horizontalRangeMax = Xml::ReadAttributeFloat(horizontal, "Max", m_horizontalRangeMax);
    const pugi::xml_node vertical = Xml::Child(node, "VerticalRange");
    m_verticalRangeMin = Xml::ReadAttributeFloat(vertical, "Min", m_verticalRangeMin);
    m_verticalRangeMax = Xml::ReadAttributeFloat(vertical, "Max", m_verticalRangeMax);
    const pugi::xml_node bounds = Xml::Child(node, "CollisionBounds");
    m_collisionBoundsMin = Xml::ReadAttributeVector2(bounds, "Min", m_collisionBoundsMin);
    m_collisionBoundsMax = Xml::ReadAttributeVector2(bounds, "Max", m_collisionBoundsMax);
    m_sortBack = Xml::ReadChildBool(node, "SortBack", m_sortBack);
    m_flipX = Xml::ReadChildBool(node, "FlipX", m_flipX);
    m_flipY = Xml::ReadChildBool(node, "FlipY", m_flipY);
    m_ignoreCollision = Xml::ReadChildBool(node, "IgnoreCollision", m_ignoreCollision);
    m_fillEdge = Xml::ReadChildBool(node, "FillEdge", m_fillEdge);
    m_debugDrawExtra = Xml::ReadChildBool(node, "DebugDrawExtra", m_debugDrawExtra);
    // Origin, box and ranges are fractions of the texture or the ship, scales multiply
    // the texture and rotations are degrees: far beyond any of these, placing the decal
    // overflows to infinity.
    const char* const outOfRange = FirstValueOutOfRange();
    // Runs before the box is subtracted, so the extent below comes from finite corners of at most
    // 16 either way. The inner conditional keeps a null pointer out of the message stream.
    ASSERT_RELEASE(outOfRange == nullptr,
                   "Hull decal " << GetName().c_str() << " has " << (outOfRange != nullptr ? outOfRange : "")
                                 << " out of range or not finite");
    // A decal of no size has no scale that fits a slot, and splitting a slot around it
    // never ends.
    const fpVector2 extent = m_collisionBoundsMax - m_collisionBoundsMin;
    // Both sides must be strictly positive: a box from (0, 0) to (1, 0) has a height of 0 and is
    // refused, as is one whose Min lies beyond its Max.
    ASSERT_RELEASE(extent.x > 0.0f && extent.y > 0.0f && m_scaleMax > 0.0f,
                   "Hull decal " << GetName().c_str() << " has no size (CollisionBounds or Scale)");
}

// Walks a table of name, value and limit in the order written, so with several bad numbers only
// the first is reported. A new numeric field that affects placement needs a row here to be
// checked.
const char* HullDecalDefinition::FirstValueOutOfRange() const
{
    const struct
    {
        // Points at a string literal, so the name returned stays valid after the local table is
        // gone. The x and y of a vector share one name, and the message does not tell which axis
        // failed.
        const char* name;
        float value;
        float limit;
    } checks[] = {
        {"Rotation Min", m_rotationMin, kMaxRotation},
        {"Rotation Max", m_rotationMax, kMaxRotation},
        {"Scale Min", m_scaleMin, kMaxScale},
        {"Scale Max", m_scaleMax, kMaxScale},
        {"Origin", m_origin.x, kMaxFraction},
        {"Origin", m_origin.y, kMaxFraction},
        {"Depth", m_depth, kMaxDepth},
        {"HorizontalRange Min", m_horizontalRangeMin, kMaxFraction},
        {"HorizontalRange Max", m_horizontalRangeMax, kMaxFraction},
        {"VerticalRange Min", m_verticalRangeMin, kMaxFraction},
        {"VerticalRange Max", m_verticalRangeMax, kMaxFraction},
        {"CollisionBounds Min", m_collisionBoundsMin.x, kMaxFraction},
        {"CollisionBounds Min", m_collisionBoundsMin.y, kMaxFraction},
        {"CollisionBounds Max", m_collisionBoundsMax.x, kMaxFraction},
        {"CollisionBounds Max", m_collisionBoundsMax.y, kMaxFraction},
    };
    for (const auto& check : checks) {
        if (!Within(check.value, check.limit)) {
            return check.name;
        }
    }
    return nullptr;
}

} // namespace zov
