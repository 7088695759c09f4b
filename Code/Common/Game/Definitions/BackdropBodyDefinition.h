#pragma once

#include "BackdropTransform.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <string>

namespace zov {

// One animated rigid character of the backgrounds behind menus and missions. A backdrop
// places it again by name (BackdropDefinition's body transforms); m_outTransform is its
// own placement.
class BackdropBodyDefinition : public DefinitionBase_AutoDecl<BackdropBodyDefinition>
{
public:
    // Definitions/backdrop_bodies.xml, entries Body keyed by their Name child, group 2.
    static DefinitionTable<BackdropBodyDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // The rigid-character file of the body.
    std::string m_assetName;
    // Animation speed factor.
    float m_timeScale = 1.0f;
    // Drawn without depth, in the depthless pass.
    bool m_depthless = false;
    BackdropTransform m_outTransform;
};

} // namespace zov
