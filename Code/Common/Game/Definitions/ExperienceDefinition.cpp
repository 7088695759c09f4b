/*
 * Builds an upgrade track by cutting the text of its Amounts element into tokens, left to right,
 * and appending each parsed integer to m_amounts.
 */
#include "ExperienceDefinition.h"

#include "DefinitionReaders.h"
#include "Assert.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <string_view>

namespace zov {
namespace {

// Tabs and line breaks do not separate, so they would end up inside a token and make it invalid.
bool IsAmountSeparator(char c)
{
    return c == ';' || c == ':' || c == ',' || c == ' ';
}

} // namespace

DefinitionTable<ExperienceDefinition>& ExperienceDefinition::GetTable()
{
    static DefinitionTable<ExperienceDefinition> table("ExperienceDefinitions", "Experience", "Name",
                                                       "Definitions/experience.xml", 3);
    return table;
}

void ExperienceDefinition::Read(const pugi::xml_node& node)
{
    const pugi::xml_node amounts = Xml::Child(node, "Amounts");
    if (!amounts) {
        return;
    }
    const std::string_view text = amounts.child_value();
    size_t i = 0;
    while (i < text.size()) {
        if (IsAmountSeparator(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !IsAmountSeparator(text[end])) {
            ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        int32_t value = 0;
        ASSERT_RELEASE(ParseWholeInt(token, value),
                       "Invalid integer '" << token << "' in " << node.path() << "/Amounts");
        m_amounts.push_back(value);
        // end is on a separator or at the end of the text. For "10;20" the first token ends at 2,
        // the loop skips the ';' there, and the next token starts at 3.
        i = end;
    }
}

} // namespace zov
