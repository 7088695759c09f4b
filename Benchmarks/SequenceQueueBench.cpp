// The queue lookups every rule simulator makes each update, on a queue of 100 mixed
// steps whose front half is finished (the walks pass over it), and the save and load of
// 1,000 mixed steps against a plain memcpy of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "MessageQueue.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Every kind but "selfDestruct", which the pending lookup then never finds.
const char* const kMixedKinds[] = {
    "wait",     "actorEffect", "turn",        "camera",       "enemyIntro", "evacIntro", "spawn",
    "evac",     "projectile",  "board",       "conversation", "objective",  "alarm",     "gameObjectEffect",
    "teleport", "triggerTrap", "newGamePlus", "event",        "hurt",       "victory",
};

// Step i gets kind i % 20 and the first `finished` steps are marked done. With (100, 50), "turn"
// falls on steps 2, 22, 42, 62 and 82, so the first unfinished one is step 62.
MessageQueue MixedQueue(size_t count, size_t finished)
{
    // The static initializer registers the kinds once per process, before the first CreateSequence
    // below, however many benchmarks build a queue.
    static const bool registered = [] {
        RegisterSequenceKinds();
        return true;
    }();
    (void)registered;
    MessageQueue queue;
    for (size_t i = 0; i < count; ++i) {
        SequencePtr step = CreateSequence(kMixedKinds[i % std::size(kMixedKinds)]);
        step->m_name = "step " + std::to_string(i);
        step->m_finished = i < finished;
        queue.m_sequences.push_back(step);
    }
    return queue;
}

// The read benchmark feeds these bytes to ReadSequenceQueue, so MessageQueue::Write must keep to
// the layout that function expects.
std::vector<uint8_t> Record(const MessageQueue& queue)
{
    return bench::RecordBytes([&queue](OutputArchive& archive) { queue.Write(archive); });
}

void BM_CurrentSequence(benchmark::State& state)
{
    const MessageQueue queue = MixedQueue(100, 50);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CurrentSequence<SequenceTurn>(queue));
    }
}

void BM_PendingSequenceMissing(benchmark::State& state)
{
    const MessageQueue queue = MixedQueue(100, 50);
    for (auto _ : state) {
        // With no match to stop at, the lookup cannot end early on a hit.
        benchmark::DoNotOptimize(PendingSequence<SequenceSelfDestruct>(queue));
    }
}

void BM_HasUnfinishedSequence(benchmark::State& state)
{
    // Steps 0 to 49 are finished, so step 50 is the first that can make the answer true.
    const MessageQueue queue = MixedQueue(100, 50);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HasUnfinishedSequence(queue));
    }
}

void BM_SequenceQueueWrite(benchmark::State& state)
{
    const MessageQueue queue = MixedQueue(1000, 0);
    bench::WriteLoop(state, [&queue](OutputArchive& archive) { WriteSequenceQueue(queue, archive); });
}

void BM_SequenceQueueRead(benchmark::State& state)
{
    // Declared outside the lambda, so each read goes into the same queue, which still holds what
    // the previous read left.
    MessageQueue queue;
    // The recording is made as an argument, before ReadLoop starts, and its source queue is a
    // temporary.
    bench::ReadLoop(state, Record(MixedQueue(1000, 0)), [&queue](InputArchive& archive) {
        ReadSequenceQueue(queue, archive);
        benchmark::DoNotOptimize(queue.m_sequences.data());
    });
}

void BM_SequenceQueueMemcpy(benchmark::State& state)
{
    // Copies the same recording that the read benchmark parses, so the two times compare directly.
    bench::MemcpyLoop(state, Record(MixedQueue(1000, 0)));
}

BENCHMARK(BM_CurrentSequence);
BENCHMARK(BM_PendingSequenceMissing);
BENCHMARK(BM_HasUnfinishedSequence);
BENCHMARK(BM_SequenceQueueWrite);
BENCHMARK(BM_SequenceQueueRead);
BENCHMARK(BM_SequenceQueueMemcpy);

} // namespace

// Defines main, so no other source linked into this program may define one.
BENCHMARK_MAIN();
