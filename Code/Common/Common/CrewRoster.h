#pragma once

#include "CrewMember.h"

#include <map>
#include <string>
#include <string_view>

namespace zov {

class InputArchive;
class OutputArchive;

// Every persona's crew member, by persona name. Covers the whole persona table:
// filled at construction and again after every load.
class CrewRoster
{
public:
    using MemberMap = std::map<std::string, CrewMember, std::less<>>;

    CrewRoster();

    // Adds an empty member for every persona of the table that has none.
    void Fill();

    // Null when none.
    CrewMember* Find(std::string_view personaName);
    const CrewMember* Find(std::string_view personaName) const;

    MemberMap& GetMembers() { return m_members; }
    const MemberMap& GetMembers() const { return m_members; }

    void Save(OutputArchive& archive) const;
    // Replaces the contents; throws InputArchive::CorruptData, leaving them unchanged.
    void Load(InputArchive& archive);

    bool operator==(const CrewRoster& other) const { return m_members == other.m_members; }

private:
    MemberMap m_members;
};

} // namespace zov
