#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>

namespace zov {

// How an actor's spoken reaction to one event plays; the entry is named after the
// event. The bark logic treats an event without an entry as a default-constructed
// BarkDefinition, so the defaults here are the game's behaviour for unlisted events.
class BarkDefinition : public DefinitionBase_AutoDecl<BarkDefinition>
{
public:
    // Definitions/barks.xml, entries Bark keyed by their Name child, group 3.
    static DefinitionTable<BarkDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // Chance in [0, 1] that the bark plays when its event happens.
    float m_probability = 0.5f;
    // Time between the event and the bark; 0 or less plays it at once.
    float m_delay = 0.2f;
    // A pending bark is replaced only by one of higher priority.
    int32_t m_priority = 0;
};

} // namespace zov
