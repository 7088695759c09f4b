#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

// One effect or requirement of a reply: the element's name and all its attributes.
struct ModalResponseItem
{
    std::string m_name;
    std::unordered_map<std::string, std::string> m_attributes;
};

// A popup the simulation can raise: title and text, its kind, the replies to pick from,
// and per reply (by its index, the response number) its effects and requirements.
class ModalDefinition : public DefinitionBase_AutoDecl<ModalDefinition>
{
public:
    // Definitions/modals.xml, entries Modal keyed by their Name child, group 3.
    static DefinitionTable<ModalDefinition>& GetTable();

    // The amount of a Money requirement's Value: an optional sign and decimal digits,
    // nothing else, within int32. The answer's check and the load's check share it.
    static std::optional<int32_t> ParseMoneyValue(std::string_view text);

    // A Money requirement whose Value is not an integer fails the file here, with
    // AssertReleaseError naming the modal, rather than when the player answers.
    void Read(const pugi::xml_node& node) override;

    bool IsQuestion() const { return m_type == "question"; }

    std::string m_title;
    std::string m_text;
    std::string m_type;
    std::vector<std::string> m_replies;
    std::vector<std::string> m_arguments;
    std::map<int32_t, std::vector<ModalResponseItem>> m_responseEffects;
    std::map<int32_t, std::vector<ModalResponseItem>> m_responseRequirements;
};

} // namespace zov
