// Script graphs of generic nodes: one tick of ScriptSystem::Evaluate on random acyclic
// networks of 100, 1,000 and 10,000 gates, against a hand-written loop over the same
// boolean network in topological order; a counting allocator reports allocations per
// tick once the worklists are warm. Then Write and Read of a 10,000-node graph against
// memcpy of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "CountingNew.h"
#include "FrameTime.h"
#include "RegisterScriptNodes.h"
#include "ScriptNode.h"
#include "ScriptSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace zov;

// MakeNetwork draws a random network into flat arrays, and MakeGraph rebuilds it node for node as
// a ScriptSystem. One benchmark ticks that graph while another computes the gates straight from
// the arrays; both get the same network for a given count, because the count fixes the seed. The
// write, read and copy benchmarks share one such graph of 10,000 nodes. The order of the
// enumerators matters: their values index the node type names in MakeGraph, and the random choice
// of a gate relies on Source being 0.
enum class GateKind : uint8_t
{
    Source,
    And,
    Or,
    Not,
    Xor,
};

// The same network twice: as a script graph and as plain arrays for the loop.
struct GateNetwork
{
    std::vector<GateKind> kinds;
    std::vector<uint32_t> firstInput; // into inputs; one extra entry at the end
    // Gate numbers, stored gate after gate. Those of gate i run from firstInput[i] up to, but not
    // including, firstInput[i + 1]; a source has none, so its two offsets are equal.
    std::vector<uint32_t> inputs;
};

GateNetwork MakeNetwork(int32_t count)
{
    std::mt19937 random(1234u + static_cast<uint32_t>(count));
    GateNetwork network;
    // A tenth of the gates, but at least one, so that gate 0 is a source and the modulo by i below
    // never divides by zero.
    const int32_t sources = std::max(1, count / 10);
    for (int32_t i = 0; i < count; ++i) {
        network.firstInput.push_back(static_cast<uint32_t>(network.inputs.size()));
        if (i < sources) {
            network.kinds.push_back(GateKind::Source);
            continue;
        }
        // Gives 1 to 4, which is And to Xor; Source is not drawn here.
        network.kinds.push_back(static_cast<GateKind>(1 + random() % 4));
        const uint32_t fanIn = 1 + random() % 3;
        for (uint32_t k = 0; k < fanIn; ++k) {
            // Inputs come from lower-numbered gates only. That rules out cycles and makes index
            // order a topological order, which the hand-written loop depends on. The same gate may
            // be drawn twice.
            network.inputs.push_back(random() % static_cast<uint32_t>(i));
        }
    }
    // Closes the range of the last gate, so that i + 1 is a valid index for it too.
    network.firstInput.push_back(static_cast<uint32_t>(network.inputs.size()));
    return network;
}

std::unique_ptr<ScriptSystem> MakeGraph(const GateNetwork& network)
{
    RegisterScriptNodes();
    // Indexed by the value of GateKind, so the two orders must stay the same.
    static const char* const kTypeNames[] = {"Always", "And", "Or", "Not", "Xor"};
    auto graph = std::make_unique<ScriptSystem>();
    std::vector<ScriptNode*> nodes;
    for (const GateKind kind : network.kinds) {
        nodes.push_back(graph->AddNode(kTypeNames[static_cast<int>(kind)]));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (uint32_t k = network.firstInput[i]; k < network.firstInput[i + 1]; ++k) {
            graph->Connect(*nodes[network.inputs[k]], *nodes[i]);
        }
        if (network.kinds[i] == GateKind::Source) {
            graph->MarkPolled(*nodes[i]);
        }
    }
    return graph;
}

void BM_ScriptEvaluate(benchmark::State& state)
{
    const GateNetwork network = MakeNetwork(static_cast<int32_t>(state.range(0)));
    const std::unique_ptr<ScriptSystem> graph = MakeGraph(network);
    FrameTime time;
    time.m_step = 1.0f / 60.0f;
    // These ticks run before the allocation count is read, so what they allocate is left out of
    // the result.
    for (int i = 0; i < 4; ++i) {
        graph->Evaluate(time);
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        graph->Evaluate(time);
    }
    // Read right after the loop, before the counters below are inserted and allocate memory of
    // their own.
    const uint64_t allocations = bench::AllocationCount() - before;
    // Every gate runs every tick, as every step of the loop does.
    int64_t ran = 0;
    for (const auto& node : graph->GetNodes()) {
        // After a tick the graph's counter stands one past the number its nodes recorded: with the
        // counter at 9, a node that ran last holds 8.
        ran += node->m_lastTick + 1 == graph->GetTick() ? 1 : 0;
    }
    state.counters["nodes_run"] = static_cast<double>(ran);
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // The inverted rate is seconds per node: 1,000 nodes in 10 microseconds give 1e-8, shown as
    // 10n.
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptEvaluate)->Arg(100)->Arg(1000)->Arg(10000);

void BM_HandWrittenGateLoop(benchmark::State& state)
{
    const GateNetwork network = MakeNetwork(static_cast<int32_t>(state.range(0)));
    std::vector<uint8_t> values(network.kinds.size());
    for (auto _ : state) {
        // Going up by index means each input already holds this pass's value when it is read.
        for (size_t i = 0; i < network.kinds.size(); ++i) {
            const uint32_t first = network.firstInput[i];
            const uint32_t last = network.firstInput[i + 1];
            bool result = false;
            switch (network.kinds[i]) {
            case GateKind::Source:
                result = true;
                break;
            case GateKind::And:
                result = true;
                for (uint32_t k = first; k < last; ++k) {
                    result = result && values[network.inputs[k]] != 0;
                }
                break;
            case GateKind::Or:
                for (uint32_t k = first; k < last; ++k) {
                    result = result || values[network.inputs[k]] != 0;
                }
                break;
            case GateKind::Not:
                // With several inputs this holds only while all of them are false.
                result = true;
                for (uint32_t k = first; k < last; ++k) {
                    result = result && values[network.inputs[k]] == 0;
                }
                break;
            case GateKind::Xor:
                for (uint32_t k = first; k < last; ++k) {
                    // Flips for each true input, so the result is true for an odd number of them:
                    // 1, 1, 1 gives true and 1, 1, 0 gives false.
                    result = result != (values[network.inputs[k]] != 0);
                }
                break;
            }
            values[i] = result ? 1 : 0;
        }
        // Together with the clobber this makes the compiler store the values in each pass, though
        // nothing reads them afterwards.
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandWrittenGateLoop)->Arg(100)->Arg(1000)->Arg(10000);

std::vector<uint8_t> WrittenGraph(const ScriptSystem& graph)
{
    return bench::RecordBytes([&graph](OutputArchive& out) { graph.Write(out); });
}

void BM_ScriptWrite(benchmark::State& state)
{
    const std::unique_ptr<ScriptSystem> graph = MakeGraph(MakeNetwork(10000));
    size_t bytes = 0;
    for (auto _ : state) {
        OutputArchive out(1 << 20);
        graph->Write(out);
        // The graph does not change between passes, so the last size stands for each of them in
        // the byte rate.
        bytes = out.GetBuffer().Size();
        benchmark::DoNotOptimize(out.GetBuffer().Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_ScriptWrite);

void BM_ScriptRead(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = WrittenGraph(*MakeGraph(MakeNetwork(10000)));
    for (auto _ : state) {
        // The archive takes a shared array, so each pass allocates and fills a new one. That copy
        // and the destruction of the graph are part of the measured time.
        SharedByteArray copy(new uint8_t[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        InputArchive in(copy, bytes.size());
        ScriptSystem graph;
        graph.Read(in);
        benchmark::DoNotOptimize(graph.GetNodes().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ScriptRead);

void BM_ScriptMemcpy(benchmark::State& state)
{
    bench::MemcpyLoop(state, WrittenGraph(*MakeGraph(MakeNetwork(10000))));
}
BENCHMARK(BM_ScriptMemcpy);

} // namespace
