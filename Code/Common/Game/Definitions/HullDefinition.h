#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <vector>

namespace zov {

class HullDecalDefinition;

// The outer hull drawn around a ship's tile map: the textures of its borders, corners
// and diagonals, the length at which long borders are split, and the decals it may carry.
class HullDefinition : public DefinitionBase_AutoDecl<HullDefinition>
{
public:
    // Definitions/hulls.xml, entries Hull keyed by their Name child, group 3.
    static DefinitionTable<HullDefinition>& GetTable();

    // Decals are looked up while reading (their group loads first); an unknown decal
    // name is skipped. The list appends to a template's.
    void Read(const pugi::xml_node& node) override;

    float m_lineSplitLength = 1000.0f;
    mapped_const_string_ref m_borderTexture;
    mapped_const_string_ref m_borderEndTexture;
    mapped_const_string_ref m_cornerInTexture;
    mapped_const_string_ref m_cornerOutTexture;
    mapped_const_string_ref m_diagonalSwNeTexture;
    mapped_const_string_ref m_diagonalSeNwTexture;
    // Point into the hull-decal table, which outlives every hull.
    std::vector<const HullDecalDefinition*> m_decals;
};

} // namespace zov
