#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <string>
#include <vector>

namespace zov {

// One cutscene of the intro: its sprite and music, and named entries of audio with timed
// texts. Entries append to those a template gives.
class CutsceneDefinition : public DefinitionBase_AutoDecl<CutsceneDefinition>
{
public:
    struct Text
    {
        // Localization key.
        std::string m_name;
        float m_duration = 0.0f;
    };

    struct Entry
    {
        std::string m_name;
        std::vector<Text> m_texts;
        std::string m_audio;
        float m_startOffset = 0.0f;
    };

    // Definitions/cutscenes.xml, entries CutsceneDefinition keyed by their Name child, group 1.
    static DefinitionTable<CutsceneDefinition>& GetTable();

    void Read(const pugi::xml_node& node) override;

    // The first entry of exactly that name, or null. Valid as long as the definition.
    const Entry* FindEntry(const std::string& name) const;

    mapped_const_string_ref m_localizedNameId;
    // These three change only when their child has text.
    std::string m_spriteSet;
    std::string m_sprite;
    std::string m_music;
    std::vector<Entry> m_entries;
};

} // namespace zov
