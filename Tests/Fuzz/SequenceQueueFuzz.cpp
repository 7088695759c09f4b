// Drives the sequence queue reader over arbitrary bytes with every step kind registered.
// A damaged queue may only end in the archive's CorruptData and must leave the queue
// empty; a queue that loads must save and load again to the same bytes.

#include "ArchiveIO.h"
#include "FuzzInput.h"
#include "MessageQueue.h"
#include "RegisterMissionTypes.h"
#include "SequenceKinds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace SequenceQueueFuzzTarget {

namespace {

using namespace zov;

std::vector<uint8_t> SavedSequenceQueue(const MessageQueue& queue)
{
    OutputArchive out(256);
    queue.Write(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterMissionTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MessageQueue queue;
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        queue.Read(in);
    } catch (const InputArchive::CorruptData&) {
        if (!queue.m_sequences.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::vector<uint8_t> saved = SavedSequenceQueue(queue);
    MessageQueue again;
    InputArchive reread(fuzz::CopyInput(saved.data(), saved.size()), saved.size());
    again.Read(reread);
    if (SavedSequenceQueue(again) != saved) {
        std::abort();
    }
    return 0;
}

} // namespace SequenceQueueFuzzTarget
