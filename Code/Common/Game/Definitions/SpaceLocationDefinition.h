#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>

namespace zov {

// A place on the space map: its character there, its bundle, its texts while locked and
// once unlocked, and the conversation that unlocks it. The space map looks it up by name.
class SpaceLocationDefinition : public DefinitionBase_AutoDecl<SpaceLocationDefinition>
{
public:
    // Definitions/space_locations.xml, entries Location keyed by their Name child, group 3.
    static DefinitionTable<SpaceLocationDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_spaceCharacter;
    mapped_const_string_ref m_bundle;
    mapped_const_string_ref m_lockedLocalizedNameId;
    mapped_const_string_ref m_lockedLocalizedDescId;
    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_localizedDescId;
    mapped_const_string_ref m_unlockConversation;
    // Corner of the marker where the label sits (Corner of MissionKeywords.h). Read anew
    // by every Read, so it is never inherited from a template.
    int32_t m_spaceMapUIOffset = 0;
};

} // namespace zov
