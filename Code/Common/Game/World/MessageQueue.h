#pragma once

#include "Sequence.h"

#include <memory>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// The world's first-in first-out queue of scripted steps.
class MessageQueue
{
public:
    // Whether any queued step is not finished yet; actions, sequences and the tactics
    // camera wait on it.
    bool HasUnhandled() const;

    // Version 0, the count, then per step its type name and its own record.
    void Write(OutputArchive& archive) const;
    // Empties the queue first (from the back), then reads each step through the sequence
    // registry. Throws InputArchive::CorruptData ("Invalid Sequence type." for a name
    // nobody registered), and then the queue is left empty: a damaged save never leaves
    // half a queue behind for the consumers to act on.
    void Read(InputArchive& archive);

    std::vector<SequencePtr> m_sequences;
};

} // namespace zov
