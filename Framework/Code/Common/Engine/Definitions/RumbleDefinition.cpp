/*
 * Reads a rumble from XML, taking the pulses from a packed text of strength,duration pairs and the
 * waveform from its own element. Both parts are optional and independent, and what is absent
 * leaves the held values alone.
 */
#include "RumbleDefinition.h"

#include "DefinitionReaders.h"
#include "StringHelpers.h"
#include "TextParse.h"
#include "Xml.h"

#include <algorithm>
#include <string>

namespace zov {

DefinitionTable<RumbleDefinition>& RumbleDefinition::GetTable()
{
    static DefinitionTable<RumbleDefinition> table("RumbleDefinitions", "Rumble", "@Name", "Definitions/rumbles.xml",
                                                   1);
    return table;
}

void RumbleDefinition::Read(const pugi::xml_node& node)
{
    const pugi::xml_node pulses = node.child("Pulses");
    if (pulses) {
        m_strength = Xml::ReadAttributeFloat(pulses, "Strength", m_strength);
        const char* text = pulses.child_value();
        const_string_range range(text, std::char_traits<char>::length(text));
        while (!range.empty()) {
            const const_string_range token = NextToken(range, ";|", " \t");
            // The token is a slice of a longer text, so it is copied to give ParseFloat a
            // terminated string.
            const std::string pair(token.data(), token.size());
            const size_t comma = pair.find(',');
            if (comma == std::string::npos) {
                continue;
            }
            const float strength = static_cast<float>(ParseFloat(pair.substr(0, comma).c_str()));
            const float duration = static_cast<float>(ParseFloat(pair.c_str() + comma + 1));
            // Out-of-range numbers are pulled in rather than rejected: 1.5,-2 is stored as
            // strength 1, duration 0.
            m_pulses.push_back({std::clamp(strength, 0.0f, 1.0f), std::max(duration, 0.0f)});
        }
    }
    const pugi::xml_node waveform = node.child("Waveform");
    if (waveform) {
        m_waveform = waveform.child_value();
        m_waveformStrength = Xml::ReadAttributeFloat(waveform, "Strength", m_waveformStrength);
    }
    m_panMultiplier = Xml::ReadChildFloat(node, "PanMultiplier", m_panMultiplier);
    // Clamped outside the branches, so the range holds for values that were not read here too.
    m_strength = std::clamp(m_strength, 0.0f, 1.0f);
    m_waveformStrength = std::clamp(m_waveformStrength, 0.0f, 1.0f);
}

} // namespace zov
