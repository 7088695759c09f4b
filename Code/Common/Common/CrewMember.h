#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class PersonaDefinition;
struct PersonaLevel;
struct PersonaLevelCategory;

// One persona's experience per upgrade track (a level-category type of the
// persona). The persona definition is not owned and outlives the member.
class CrewMember
{
public:
    CrewMember() = default;
    explicit CrewMember(const PersonaDefinition* persona) : m_persona(persona) {}

    const PersonaDefinition* GetPersona() const { return m_persona; }

    // Null when the persona has no category of that type.
    const PersonaLevelCategory* GetLevelCategory(std::string_view track) const;
    // Null when index is outside the category's entries.
    const PersonaLevel* GetLevelEntry(std::string_view track, int32_t index) const;
    int32_t GetUpgradeLevel(std::string_view track) const;
    // The level a value reaches on a track: -1 under the first threshold, the
    // category's entry count when no threshold is above the value.
    int32_t LevelFromValue(std::string_view track, int32_t value) const;
    // The experience at which the track is complete (0 when it cannot be).
    int32_t GetUpgradeValue(std::string_view track) const;
    // Only for a track the persona has.
    void SetUpgradeValue(std::string_view track, int32_t value);
    // Appends the unlocked entries of a track (0 to level - 1).
    void CollectEntries(std::string_view track, std::vector<const PersonaLevel*>& entries) const;
    // CollectEntries for every level category, in the persona's order.
    void CollectAllEntries(std::vector<const PersonaLevel*>& entries) const;
    void Clear() { m_experience.clear(); }

    const std::map<std::string, int32_t, std::less<>>& GetExperience() const { return m_experience; }

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid persona definition", ...).
    void Load(InputArchive& archive);

    bool operator==(const CrewMember& other) const
    {
        return m_persona == other.m_persona && m_experience == other.m_experience;
    }

private:
    const PersonaDefinition* m_persona = nullptr;
    std::map<std::string, int32_t, std::less<>> m_experience;
};

} // namespace zov
