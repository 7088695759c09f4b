/*
 * Turns rarity keywords into RarityType values, and those values into menu colours and text
 * markup. Rarity::Read sends the Type text through ParseRarityType, while the other functions only
 * switch on the type. The tints are written twice, as Color4 numbers and as markup strings, so a
 * change to one must be repeated in the other.
 */
#include "Rarity.h"

#include "Assert.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

RarityType ParseRarityType(std::string_view text)
{
    if (text.empty() || text == "common") {
        return RarityType::Common;
    }
    if (text == "default") {
        return RarityType::Default;
    }
    if (text == "rare") {
        return RarityType::Rare;
    }
    if (text == "money") {
        return RarityType::Money;
    }
    ASSERT_RELEASE(false, "Invalid rarity type: " << text);
    return RarityType::Common;
}

const char* RarityTypeName(RarityType type)
{
    switch (type) {
    case RarityType::Common:
        return "common";
    case RarityType::Default:
        return "default";
    case RarityType::Rare:
        return "rare";
    case RarityType::Money:
        return "money";
    }
    return "";
}

Color4 GetRarityColor(RarityType type, const Color4& color)
{
    switch (type) {
    case RarityType::Default:
        return Color4(0.7f, 0.7f, 0.7f, 1.0f);
    case RarityType::Rare:
        return Color4(1.0f, 0.44f, 0.78f, 1.0f);
    case RarityType::Money:
        return Color4(1.0f, 1.0f, 1.0f, 1.0f);
    case RarityType::Common:
        // Leaves the switch so that the caller's own colour is returned.
        break;
    }
    return color;
}

const char* GetRarityTextStart(RarityType type)
{
    switch (type) {
    case RarityType::Default:
        return "{color 0.7, 0.7, 0.7, 1}";
    case RarityType::Rare:
        return "{color 1, 0.44, 0.78, 1}";
    case RarityType::Money:
        return "{color 1, 1, 1, 1}";
    case RarityType::Common:
        break;
    }
    return "";
}

// Must give "" for the same types as GetRarityTextStart, or a reset would appear without an
// opening tag.
const char* GetRarityTextEnd(RarityType type)
{
    switch (type) {
    case RarityType::Default:
    case RarityType::Rare:
    case RarityType::Money:
        return "{color reset}";
    case RarityType::Common:
        break;
    }
    return "";
}

void Rarity::Read(const pugi::xml_node& element)
{
    m_tier = Xml::ReadAttributeInt(element, "Tier", m_tier);
    // Tests presence, not content: Type="" goes through the parser and sets Common, while a
    // missing Type keeps the old value.
    if (const pugi::xml_attribute type = element.attribute("Type")) {
        m_type = ParseRarityType(type.value());
    }
}

} // namespace zov
