#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>
#include <string>

namespace zov {

// A hint for the player and when it may be shown.
class TipDefinition : public DefinitionBase_AutoDecl<TipDefinition>
{
public:
    // Definitions/tips.xml, entries Tip keyed by their Name child, group 3.
    static DefinitionTable<TipDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // The tip's localization key pattern: a '*' stands for the numbers 0, 1, 2 ...
    std::string m_name;
    int32_t m_priority = 0;
    // Encounter from which on the tip may be shown; "" for always.
    std::string m_startEncounter;
    // Character the crew must hold, at MinLevel or above; "" for none.
    std::string m_requiredCharacter;
    int32_t m_requiredCharacterMinLevel = 0;
    bool m_disabled = false;
};

} // namespace zov
