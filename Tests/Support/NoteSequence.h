#pragma once

#include "ArchiveIO.h"
#include "Sequence.h"

#include <cstdint>
#include <memory>

namespace zov::test {

// A step kind of the tests' own, with a field of its own after the base part,
// for saving and reading queues before the game's kinds exist.
class NoteStep : public Sequence
{
public:
    static std::unique_ptr<Sequence> Create() { return std::make_unique<NoteStep>(); }

    void Write(OutputArchive& archive) const override
    {
        Sequence::Write(archive);
        ArchiveWriteVersion(archive, 0);
        ArchiveWriteInt32(archive, m_value);
    }
    void Read(InputArchive& archive) override
    {
        Sequence::Read(archive);
        ArchiveReadVersion(archive, 0);
        ArchiveReadInt32(archive, m_value);
    }

    int32_t m_value = 0;
};

} // namespace zov::test
