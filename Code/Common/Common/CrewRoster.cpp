/*
 * Keeps one crew member per persona, keyed by the persona's name. The persona table has to be
 * loaded before a roster is built, or Fill must be called again afterwards. Pointers from Find
 * stay valid while Fill adds members, but Load replaces the whole map and invalidates them.
 */
#include "CrewRoster.h"

#include "ArchiveIO.h"
#include "PersonaDefinition.h"

#include <utility>

namespace zov {

CrewRoster::CrewRoster()
{
    Fill();
}

// Members already present are skipped, so their experience survives repeated calls.
void CrewRoster::Fill()
{
    const DefinitionTable<PersonaDefinition>& table = PersonaDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const PersonaDefinition& persona = table.GetAt(i);
        const std::string name = persona.GetName().c_str();
        if (m_members.find(name) == m_members.end()) {
            m_members.emplace(name, CrewMember(&persona));
        }
    }
}

CrewMember* CrewRoster::Find(std::string_view personaName)
{
    const auto found = m_members.find(personaName);
    return found == m_members.end() ? nullptr : &found->second;
}

const CrewMember* CrewRoster::Find(std::string_view personaName) const
{
    const auto found = m_members.find(personaName);
    return found == m_members.end() ? nullptr : &found->second;
}

void CrewRoster::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteMap(
        archive, m_members, [](OutputArchive& out, const std::string& name) { ArchiveWriteString(out, name); },
        [](OutputArchive& out, const CrewMember& member) { member.Save(out); });
}

void CrewRoster::Load(InputArchive& archive)
{
    // A damaged record leaves the roster as it was.
    MemberMap members;
    ArchiveReadVersion(archive, 0);
    ArchiveReadMap(
        archive, members, [](InputArchive& in, std::string& name) { ArchiveReadStdString(in, name); },
        [](InputArchive& in, CrewMember& member) { member.Load(in); });
    m_members = std::move(members);
    // Adds the personas of the table that the archive did not contain, which would otherwise be
    // missing from Find.
    Fill();
}

} // namespace zov
