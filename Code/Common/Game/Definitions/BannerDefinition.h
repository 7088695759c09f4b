#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <string>

namespace zov {

// A message shown across the HUD through its banner queue; entries are named by the
// code that shows them.
class BannerDefinition : public DefinitionBase_AutoDecl<BannerDefinition>
{
public:
    // Definitions/banners.xml, entries Banner keyed by their Name child, group 3.
    static DefinitionTable<BannerDefinition>& GetTable();

    // The texts change only for a child that has text; an empty child keeps them.
    void Read(const pugi::xml_node& node) override;

    std::string m_sprite;
    std::string m_channel;
    std::string m_sound;
    std::string m_particleEffect;
    float m_life = 0.0f;
};

} // namespace zov
