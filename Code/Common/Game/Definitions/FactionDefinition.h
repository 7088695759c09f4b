#pragma once

#include "Color4.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

namespace zov {

// One side of the fight: its name and icon, how its health bars and talk boxes look, and
// the ship that evacuates from its encounters.
class FactionDefinition : public DefinitionBase_AutoDecl<FactionDefinition>
{
public:
    // Definitions/factions.xml, entries Faction keyed by their Name child, group 3.
    static DefinitionTable<FactionDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    mapped_const_string_ref m_localizedNameId;
    mapped_const_string_ref m_icon;
    bool m_iconFade = false;
    mapped_const_string_ref m_healthTextureEmpty;
    mapped_const_string_ref m_healthTextureFilled;
    Color4 m_healthTextColor;
    mapped_const_string_ref m_evacPatchset;
    mapped_const_string_ref m_evacPatch;
    // A HullDefinition name.
    mapped_const_string_ref m_evacHull;
    mapped_const_string_ref m_conversationBackground;
    mapped_const_string_ref m_conversationPointer;
    Color4 m_conversationTextColor;
    Color4 m_conversationNameColor;
    Color4 m_conversationReadMoreColor;
};

} // namespace zov
