// The queue lookups every rule simulator makes each update, on a queue of 100 mixed
// steps whose front half is finished (the walks pass over it), and the save and load of
// 1,000 mixed steps against a plain memcpy of the same bytes.

#include "ArchiveIO.h"
#include "MessageQueue.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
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

MessageQueue MixedQueue(size_t count, size_t finished)
{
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

std::vector<uint8_t> Record(const MessageQueue& queue)
{
    OutputArchive archive(1 << 16);
    queue.Write(archive);
    return std::vector<uint8_t>(archive.GetBuffer().Data(), archive.GetBuffer().Data() + archive.GetBuffer().Size());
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
        benchmark::DoNotOptimize(PendingSequence<SequenceSelfDestruct>(queue));
    }
}

void BM_HasUnfinishedSequence(benchmark::State& state)
{
    const MessageQueue queue = MixedQueue(100, 50);
    for (auto _ : state) {
        benchmark::DoNotOptimize(HasUnfinishedSequence(queue));
    }
}

void BM_SequenceQueueWrite(benchmark::State& state)
{
    const MessageQueue queue = MixedQueue(1000, 0);
    const size_t size = Record(queue).size();
    for (auto _ : state) {
        OutputArchive archive(size);
        WriteSequenceQueue(queue, archive);
        benchmark::DoNotOptimize(archive.GetBuffer().Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_SequenceQueueRead(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Record(MixedQueue(1000, 0));
    SharedByteArray shared(new uint8_t[bytes.size()]);
    std::memcpy(shared.get(), bytes.data(), bytes.size());
    MessageQueue queue;
    for (auto _ : state) {
        InputArchive archive(shared, bytes.size());
        ReadSequenceQueue(queue, archive);
        benchmark::DoNotOptimize(queue.m_sequences.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_SequenceQueueMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = Record(MixedQueue(1000, 0));
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_CurrentSequence);
BENCHMARK(BM_PendingSequenceMissing);
BENCHMARK(BM_HasUnfinishedSequence);
BENCHMARK(BM_SequenceQueueWrite);
BENCHMARK(BM_SequenceQueueRead);
BENCHMARK(BM_SequenceQueueMemcpy);

} // namespace

BENCHMARK_MAIN();
