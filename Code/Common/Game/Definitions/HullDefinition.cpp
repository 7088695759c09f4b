/*
 * Reads a hull's textures and split length and resolves its decal names to pointers into the
 * hull-decal table. That table must therefore be filled before any hull is read, which the load
 * groups arrange: 2 for decals, 3 for hulls.
 */
#include "HullDefinition.h"

#include "DefinitionReaders.h"
#include "HullDecalDefinition.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<HullDefinition>& HullDefinition::GetTable()
{
    static DefinitionTable<HullDefinition> table("HullDefinitions", "Hull", "Name", "Definitions/hulls.xml", 3);
    return table;
}

void HullDefinition::Read(const pugi::xml_node& node)
{
    m_lineSplitLength = Xml::ReadChildFloat(node, "LineSplitLength", m_lineSplitLength);
    m_borderTexture = Xml::ReadChildName(node, "BorderTexture", m_borderTexture);
    m_borderEndTexture = Xml::ReadChildName(node, "BorderEndTexture", m_borderEndTexture);
    m_cornerInTexture = Xml::ReadChildName(node, "CornerInTexture", m_cornerInTexture);
    m_cornerOutTexture = Xml::ReadChildName(node, "CornerOutTexture", m_cornerOutTexture);
    m_diagonalSwNeTexture = Xml::ReadChildName(node, "Diagonal_SW_NE_Texture", m_diagonalSwNeTexture);
    m_diagonalSeNwTexture = Xml::ReadChildName(node, "Diagonal_SE_NW_Texture", m_diagonalSeNwTexture);
    // Without a Decals child the node is null and has no children, so the loop does nothing. A
    // decal named twice is added twice, and order follows the XML.
    for (const pugi::xml_node decal : Xml::Child(node, "Decals").children("Decal")) {
        if (const HullDecalDefinition* found = HullDecalDefinition::GetTable().Find(decal.child_value())) {
            m_decals.push_back(found);
        }
    }
}

} // namespace zov
