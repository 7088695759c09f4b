#pragma once

#include <string>

namespace zov {

class InputArchive;
class OutputArchive;

// An encounter the space map, the game or the encounter rules ask to start. The game
// context holds the pending one; the encounter rules read it and clear the pointer.
struct EncounterTrigger
{
    EncounterTrigger() = default;
    EncounterTrigger(std::string encounterName, std::string nodeName);

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; the trigger is unchanged then.
    void Load(InputArchive& archive);

    bool operator==(const EncounterTrigger&) const = default;

    // An EncounterDefinition name.
    std::string m_encounterName;
    // The space-map node the encounter was started from.
    std::string m_nodeName;
    bool m_restart = false;
    // Set by the encounter rules once the player was asked.
    bool m_asked = false;
};

} // namespace zov
