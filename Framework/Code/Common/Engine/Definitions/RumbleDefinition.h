#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <string>
#include <vector>

namespace zov {

// A controller rumble: a list of pulses, or a named waveform, with their strengths.
class RumbleDefinition : public DefinitionBase_AutoDecl<RumbleDefinition>
{
public:
    struct Pulse
    {
        float strength; // 0 to 1
        float duration; // seconds, never negative
    };

    // Definitions/rumbles.xml, entries Rumble keyed by their Name attribute, group 1.
    static DefinitionTable<RumbleDefinition>& GetTable();

    // Pulses append to the inherited ones; both strengths end up within [0, 1].
    void Read(const pugi::xml_node& node) override;

    const std::vector<Pulse>& GetPulses() const { return m_pulses; }
    float GetStrength() const { return m_strength; }
    const std::string& GetWaveform() const { return m_waveform; }
    float GetWaveformStrength() const { return m_waveformStrength; }
    float GetPanMultiplier() const { return m_panMultiplier; }

private:
    std::vector<Pulse> m_pulses;
    float m_strength = 1.0f;
    std::string m_waveform;
    float m_waveformStrength = 1.0f;
    float m_panMultiplier = 1.0f;
};

} // namespace zov
