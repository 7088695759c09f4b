/*
 * Holds the table of banners and reads each banner's texts and life time from its entry.
 */
#include "BannerDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<BannerDefinition>& BannerDefinition::GetTable()
{
    static DefinitionTable<BannerDefinition> table("Banners", "Banner", "Name", "Definitions/banners.xml", 3);
    return table;
}

// Each field is passed as its own fallback, so reading a second node over the same object changes
// only what that node supplies.
void BannerDefinition::Read(const pugi::xml_node& node)
{
    m_sprite = Xml::ReadChildTextString(node, "Sprite", m_sprite);
    m_channel = Xml::ReadChildTextString(node, "Channel", m_channel);
    m_sound = Xml::ReadChildTextString(node, "Sound", m_sound);
    m_particleEffect = Xml::ReadChildTextString(node, "ParticleEffect", m_particleEffect);
    m_life = Xml::ReadChildFloat(node, "Life", m_life);
}

} // namespace zov
