#include "MessageQueue.h"

#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"

namespace zov {

bool MessageQueue::HasUnhandled() const
{
    for (const SequencePtr& sequence : m_sequences) {
        if (!sequence->m_finished) {
            return true;
        }
    }
    return false;
}

void MessageQueue::Write(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteVarint(archive, m_sequences.size());
    for (const SequencePtr& sequence : m_sequences) {
        ArchiveWriteString(archive, sequence->m_type);
        sequence->Write(archive);
    }
}

void MessageQueue::Read(InputArchive& archive)
{
    // Emptied before anything is read, so any failure leaves no steps behind.
    while (!m_sequences.empty()) {
        m_sequences.pop_back();
    }
    ArchiveReadVersion(archive, 0);
    // Each step takes at least its type name's length byte and its base part.
    const uint64_t count = ArchiveReadCount(archive, 5);
    std::vector<SequencePtr> sequences;
    sequences.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        std::string type;
        ArchiveReadStdString(archive, type);
        std::unique_ptr<Sequence> sequence = CreateSequence(type);
        ArchiveCheck(archive, sequence != nullptr, "Invalid Sequence type.");
        sequence->Read(archive);
        sequences.push_back(std::move(sequence));
    }
    m_sequences = std::move(sequences);
}

} // namespace zov
