/*
 * Loads a cutscene with its entries and timed texts, and finds an entry by name. Read overwrites
 * the single values but only ever adds to the entry list, so reading twice into one object
 * accumulates entries in order.
 */
#include "CutsceneDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<CutsceneDefinition>& CutsceneDefinition::GetTable()
{
    static DefinitionTable<CutsceneDefinition> table("CutsceneDefinitions", "CutsceneDefinition", "Name",
                                                     "Definitions/cutscenes.xml", 1);
    return table;
}

void CutsceneDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_spriteSet = Xml::ReadChildTextString(node, "SpriteSet", m_spriteSet);
    m_sprite = Xml::ReadChildTextString(node, "Sprite", m_sprite);
    m_music = Xml::ReadChildTextString(node, "Music", m_music);
    for (const pugi::xml_node element : Xml::Child(node, "Entries").children("Entry")) {
        // The reference stays valid because the list does not grow again until the next pass of
        // the loop.
        Entry& entry = m_entries.emplace_back();
        Xml::ReadAttributeString(entry.m_name, element, "Name", "");
        Xml::ReadAttributeString(entry.m_audio, element, "Audio", "");
        const pugi::xml_node texts = Xml::Child(element, "Texts");
        entry.m_startOffset = Xml::ReadAttributeFloat(texts, "StartOffset", 0.0f);
        for (const pugi::xml_node text : texts.children("Text")) {
            Text& timed = entry.m_texts.emplace_back();
            Xml::ReadAttributeString(timed.m_name, text, "Name", "");
            timed.m_duration = Xml::ReadAttributeFloat(text, "Duration", 0.0f);
        }
    }
}

const CutsceneDefinition::Entry* CutsceneDefinition::FindEntry(const std::string& name) const
{
    // With duplicate names the earliest wins, so an inherited entry is found before one appended
    // later. The result points into the list, and reading more entries may invalidate it.
    for (const Entry& entry : m_entries) {
        if (entry.m_name == name) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace zov
