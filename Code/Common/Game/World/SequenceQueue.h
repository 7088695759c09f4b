#pragma once

#include "MessageQueue.h"
#include "Sequence.h"

#include <string_view>

namespace zov {

// Lookups over the world's queue of steps. Kind is one of the step classes of
// SequenceKinds.h (anything with a kTypeName). The returned step lives as long as it
// stays queued: only the sequence simulator's update removes steps.

// The current step if it is of this kind, else null. Finished steps at the front are
// passed over; the first unfinished one blocks everything behind it.
template <typename Kind>
Kind* CurrentSequence(const MessageQueue& queue)
{
    for (const SequencePtr& step : queue.m_sequences) {
        if (!step->m_finished) {
            return step->m_type == std::string_view(Kind::kTypeName) ? static_cast<Kind*>(step.get()) : nullptr;
        }
    }
    return nullptr;
}

// The first unfinished step of this kind anywhere in the queue, or null.
template <typename Kind>
Kind* PendingSequence(const MessageQueue& queue)
{
    for (const SequencePtr& step : queue.m_sequences) {
        if (!step->m_finished && step->m_type == std::string_view(Kind::kTypeName)) {
            return static_cast<Kind*>(step.get());
        }
    }
    return nullptr;
}

inline bool HasUnfinishedSequence(const MessageQueue& queue)
{
    return queue.HasUnhandled();
}

inline void WriteSequenceQueue(const MessageQueue& queue, OutputArchive& archive)
{
    queue.Write(archive);
}

inline void ReadSequenceQueue(MessageQueue& queue, InputArchive& archive)
{
    queue.Read(archive);
}

} // namespace zov
