/*
 * Loads popup definitions from XML and validates their money requirements. Title, text and type
 * fall back to their current values, while replies, arguments and response items add to what the
 * entry already holds. Replies and arguments can opt out of that through an attribute on their
 * container. Once everything is merged, Read checks the Money requirements with the same parser
 * that callers use to get the amount.
 */
#include "ModalDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

namespace {

void ReadModalText(const pugi::xml_node& node, const char* name, std::string& value)
{
    value = Xml::ReadChildTextString(node, name, value);
}

void ReadModalTextList(const pugi::xml_node& node, const char* containerName, const char* itemName,
                       std::vector<std::string>& list)
{
    const pugi::xml_node container = Xml::Child(node, containerName);
    if (!container) {
        return;
    }
    // Inheriting is the default: a template with replies "Yes" and "No" plus one new Reply gives
    // three, the new one at index 2. With Inherit set to false the list holds only the new one, at
    // index 0, which also shifts the response numbers.
    if (!Xml::ReadAttributeBool(container, "Inherit", true)) {
        list.clear();
    }
    for (const pugi::xml_node item : container.children(itemName)) {
        list.emplace_back(item.child_value());
    }
}

// From the first child called itemName on, every element of the container is a group
// of items for the response its OnResponse attribute names. Nothing is cleared: a
// template's items stay ahead of these.
void ReadModalResponses(const pugi::xml_node& node, const char* containerName, const char* itemName,
                        std::map<int32_t, std::vector<ModalResponseItem>>& responses)
{
    const pugi::xml_node container = Xml::Child(node, containerName);
    for (pugi::xml_node group = container.child(itemName); group; group = group.next_sibling()) {
        // The unnamed next_sibling also returns text nodes; skipping them before the map is
        // touched keeps them from creating an empty entry for response 0.
        if (group.type() != pugi::node_element) {
            continue;
        }
        // Creates the list on first use, so several groups naming the same response pool their
        // items. A group without OnResponse belongs to response 0, the first reply.
        std::vector<ModalResponseItem>& items = responses[Xml::ReadAttributeInt(group, "OnResponse", 0)];
        for (const pugi::xml_node child : group.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            ModalResponseItem item;
            item.m_name = child.name();
            for (const pugi::xml_attribute attribute : child.attributes()) {
                item.m_attributes[attribute.name()] = attribute.value();
            }
            items.push_back(std::move(item));
        }
    }
}

} // namespace

DefinitionTable<ModalDefinition>& ModalDefinition::GetTable()
{
    static DefinitionTable<ModalDefinition> table("ModalDefinitions", "Modal", "Name", "Definitions/modals.xml", 3);
    return table;
}

std::optional<int32_t> ModalDefinition::ParseMoneyValue(std::string_view text)
{
    int32_t value = 0;
    // The optional keeps a valid amount of 0 apart from text that does not parse.
    if (!ParseWholeInt(text, value)) {
        return std::nullopt;
    }
    return value;
}

void ModalDefinition::Read(const pugi::xml_node& node)
{
    ReadModalText(node, "Title", m_title);
    ReadModalText(node, "Text", m_text);
    ReadModalText(node, "Type", m_type);
    ReadModalTextList(node, "Replies", "Reply", m_replies);
    ReadModalTextList(node, "Arguments", "Argument", m_arguments);
    ReadModalResponses(node, "ResponseEffects", "Effects", m_responseEffects);
    ReadModalResponses(node, "ResponseRequirements", "Requirements", m_responseRequirements);

    // Walks the merged map, so inherited requirements are checked again along with the new ones.
    // Money items among the effects are not looked at.
    for (const auto& [response, items] : m_responseRequirements) {
        for (const ModalResponseItem& item : items) {
            if (item.m_name != "Money") {
                continue;
            }
            const auto value = item.m_attributes.find("Value");
            // A missing Value attribute is treated as empty text and goes through the same check
            // as a written one.
            const std::string text = value == item.m_attributes.end() ? std::string() : value->second;
            ASSERT_RELEASE(ParseMoneyValue(text).has_value(), "Invalid Money requirement '"
                                                                  << text << "' for response " << response
                                                                  << " of modal '" << GetName().c_str() << "'");
        }
    }
}

} // namespace zov
