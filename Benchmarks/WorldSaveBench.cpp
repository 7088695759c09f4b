// The world save's own cost on a file of the typical size (336000 bytes): the wrapper
// (version, checksum over the records) written and checked, and the crash-safe write
// into an in-memory user folder, side by side with memcpy of the same bytes; our
// Crc32 against zlib's on them. The records' own serialisation is measured by their
// benchmarks.

#include "Crc32.h"
#include "FakeSaveFileStore.h"
#include "ArchiveIO.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "WorldSaveFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace zov;

const std::vector<uint8_t>& RecordBytes()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(WorldSaveFile::kInitialCapacity - WorldSaveFile::kRecordsOffset);
        uint32_t x = 2463534242u;
        for (uint8_t& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            // Records are mostly small varints and zeroes.
            b = static_cast<uint8_t>((x & 0x300) == 0 ? x : 0);
        }
        return bytes;
    }();
    return data;
}

void SetFileBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(WorldSaveFile::kInitialCapacity));
}

void BM_WorldSaveWrite(benchmark::State& state)
{
    const std::vector<uint8_t>& records = RecordBytes();
    test::FakeSaveFileStore store;
    for (auto _ : state) {
        OutputArchive archive(WorldSaveFile::kInitialCapacity);
        WorldSaveFile::Begin(archive);
        archive.WriteBytes(records.data(), records.size());
        WorldSaveFile::Seal(archive);
        const ByteBuffer& buffer = archive.GetBuffer();
        benchmark::DoNotOptimize(WriteSaveFileSafely(store, "savegame_000.dat", buffer.GetShared(), buffer.Size()));
    }
    SetFileBytes(state);
}
BENCHMARK(BM_WorldSaveWrite);

void BM_WorldSaveRead(benchmark::State& state)
{
    OutputArchive archive(WorldSaveFile::kInitialCapacity);
    WorldSaveFile::Begin(archive);
    archive.WriteBytes(RecordBytes().data(), RecordBytes().size());
    WorldSaveFile::Seal(archive);
    test::FakeSaveFileStore store;
    store.files["savegame_000.dat"].assign(archive.GetBuffer().Data(),
                                           archive.GetBuffer().Data() + archive.GetBuffer().Size());
    for (auto _ : state) {
        const std::shared_ptr<InputArchive> input = WorldSaveFile::Read(store, "savegame_000.dat");
        std::vector<uint8_t> records(input->Remaining());
        ArchiveReadBytes(*input, records.data(), records.size());
        benchmark::DoNotOptimize(records.data());
    }
    SetFileBytes(state);
}
BENCHMARK(BM_WorldSaveRead);

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& records = RecordBytes();
    std::vector<uint8_t> target(records.size());
    for (auto _ : state) {
        std::memcpy(target.data(), records.data(), records.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetFileBytes(state);
}
BENCHMARK(BM_Memcpy);

void BM_Crc32(benchmark::State& state)
{
    const std::vector<uint8_t>& records = RecordBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Crc32(records.data(), records.size()));
    }
    SetFileBytes(state);
}
BENCHMARK(BM_Crc32);

void BM_ZlibCrc32(benchmark::State& state)
{
    const std::vector<uint8_t>& records = RecordBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0L, records.data(), static_cast<uInt>(records.size())));
    }
    SetFileBytes(state);
}
BENCHMARK(BM_ZlibCrc32);

} // namespace
