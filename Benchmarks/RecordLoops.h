#pragma once

// The timed loops of the record benchmarks: records written and read through the
// archive, and a plain memcpy of the same bytes beside them, all in bytes per second
// over the record's size. Header-only.

#include "ArchiveIO.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace zov::bench {

// The bytes write(archive) puts into a fresh archive.
template <class Write>
std::vector<uint8_t> RecordBytes(Write&& write)
{
    OutputArchive archive(1 << 16);
    write(archive);
    const ByteBuffer& buffer = archive.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// write(archive) each iteration, into an archive that already has the record's room.
template <class Write>
void WriteLoop(benchmark::State& state, Write&& write)
{
    const size_t size = RecordBytes(write).size();
    for (auto _ : state) {
        OutputArchive archive(size);
        write(archive);
        benchmark::DoNotOptimize(archive.GetBuffer().Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// read(archive) over bytes each iteration; read keeps what it loads observable.
template <class Read>
void ReadLoop(benchmark::State& state, const std::vector<uint8_t>& bytes, Read&& read)
{
    SharedByteArray shared(new uint8_t[bytes.size()]);
    std::memcpy(shared.get(), bytes.data(), bytes.size());
    for (auto _ : state) {
        InputArchive archive(shared, bytes.size());
        read(archive);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The yardstick: the same bytes copied.
inline void MemcpyLoop(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace zov::bench
