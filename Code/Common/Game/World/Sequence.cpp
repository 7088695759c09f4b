/*
 * Maps type names to creator functions, makes queue steps through them, and saves and loads the
 * state the kinds share. A kind must be registered before CreateSequence is asked for it, and
 * after ClearSequenceTypes lookups give null until kinds are registered again.
 */
#include "Sequence.h"

#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"

#include <unordered_map>

namespace zov {

namespace {

std::unordered_map<std::string, SequenceCreator>& SequenceRegistry()
{
    // Built on the first call, so the table exists whichever code asks for it first.
    static std::unordered_map<std::string, SequenceCreator> registry;
    return registry;
}

} // namespace

Sequence::~Sequence() = default;

CameraMove* Sequence::GetCameraMove()
{
    return nullptr;
}

void Sequence::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, m_finished);
    ArchiveWriteBool(archive, m_skipped);
    ArchiveWriteString(archive, m_name);
}

void Sequence::Read(InputArchive& archive)
{
    ArchiveReadVersion(archive, 0);
    ArchiveReadBool(archive, m_finished);
    ArchiveReadBool(archive, m_skipped);
    ArchiveReadStdString(archive, m_name);
}

void RegisterSequenceType(const std::string& typeName, SequenceCreator creator)
{
    SequenceRegistry().emplace(typeName, creator);
}

void ClearSequenceTypes()
{
    SequenceRegistry().clear();
}

std::unique_ptr<Sequence> CreateSequence(const std::string& typeName)
{
    const auto& registry = SequenceRegistry();
    const auto found = registry.find(typeName);
    if (found == registry.end() || found->second == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Sequence> sequence = found->second();
    if (sequence != nullptr) {
        // The type is taken from the lookup key, because a creator is not told its registered
        // name.
        sequence->m_type = typeName;
    }
    return sequence;
}

} // namespace zov
