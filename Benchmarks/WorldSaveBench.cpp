// The world save's own cost on a file of the typical size (336000 bytes): the wrapper
// (version, checksum over the records) written and checked, and the crash-safe write
// into an in-memory user folder, side by side with memcpy of the same bytes; our
// Crc32 against zlib's on them. The records' own serialisation is measured by their
// benchmarks.
//
// Then the whole Game over the sample content: its world save written (SaveWorld,
// checksum included) and read back (ReadWorldSave with LoadWorld into a fresh Game),
// with memcpy of that file beside them; a new Game built headless; one update while
// roaming.

#include "ArchiveIO.h"
#include "Crc32.h"
#include "FakeSaveFileStore.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameEngineRun.h"
#include "InputArchive.h"
#include "LateDefinitionLoads.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "WorldSaveFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

// The bytes are made on the first call and shared by the benchmarks of the synthetic file, so they
// all work on the same data. The length leaves out the kRecordsOffset bytes that precede the
// records, so header and records together come to kInitialCapacity.
const std::vector<uint8_t>& RecordBytes()
{
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(WorldSaveFile::kInitialCapacity - WorldSaveFile::kRecordsOffset);
        // A xorshift generator with a fixed seed, so the bytes are the same in every run. The seed
        // must not be zero, since the three shifts would then give zero for ever.
        uint32_t x = 2463534242u;
        // Bits 8 and 9 decide whether the byte is kept and bits 0 to 7 are its value, so the two
        // don't depend on each other. About one byte in four survives: x ending in 0x2C7F has both
        // bits clear and gives 0x7F, while x ending in 0x2345 has them set and gives 0.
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

// Each synthetic case is credited with the whole file, even those that touch only the records, so
// their byte rates stand in the same proportion as their times.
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
        // A new archive in each iteration makes its allocation part of the measured cost, as the
        // store outside the loop is not.
        OutputArchive archive(WorldSaveFile::kInitialCapacity);
        WorldSaveFile::Begin(archive);
        archive.WriteBytes(records.data(), records.size());
        // Sealing comes last because the checksum covers the records written before it.
        WorldSaveFile::Seal(archive);
        const ByteBuffer& buffer = archive.GetBuffer();
        benchmark::DoNotOptimize(WriteSaveFileSafely(store, "savegame_000.dat", buffer.GetShared(), buffer.Size(),
                                                     WorldSaveFile::HeaderReads));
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
    // The sealed file goes straight into the store's map, which leaves the crash-safe write out of
    // this case.
    store.files["savegame_000.dat"].assign(archive.GetBuffer().Data(),
                                           archive.GetBuffer().Data() + archive.GetBuffer().Size());
    for (auto _ : state) {
        const std::shared_ptr<InputArchive> input = WorldSaveFile::Read(store, "savegame_000.dat");
        // The copy is allocated and zero-filled within the timed loop, so the figure is more than
        // the check of the file alone.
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
        // Together with the escaped pointer this makes the compiler assume the target is read, so
        // it can't drop the repeated copy.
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
        // Zero is the starting value zlib expects for a new checksum, and the cast matches its
        // 32-bit length parameter.
        benchmark::DoNotOptimize(crc32(0L, records.data(), static_cast<uInt>(records.size())));
    }
    SetFileBytes(state);
}
BENCHMARK(BM_ZlibCrc32);

// The engine on its null back ends over the repository's data, once for the run, and
// Games whose slot is an in-memory file.
struct BenchGameHost
{
    BenchGameHost()
    {
        // The last argument keeps a value already in the environment, so the path compiled in is
        // only a fallback.
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
        run.Start("WorldSaveBench", 64, MakeNullBackends());
        RequestDefinitionGroup(3);
        // Waits for the requested group to finish loading. Without the definitions no Game case
        // could measure anything, so the run ends here.
        if (!run.errors.empty() || LateDefinitionLoads::GetGame().Wait(3) != LateDefinitionLoads::Status::Loaded) {
            std::abort();
        }
        const SystemComponents& engine = *System::GetSystemComponents();
        // The engine's own components with one replaced: the slots, which lead to the in-memory
        // store. They can be gathered only once the engine has started.
        components = std::make_unique<SystemComponents>(
            engine.m_fontSet, &slots, engine.m_inputHandler, engine.m_soundPlayer, engine.m_firstMusicPlayer,
            engine.m_secondMusicPlayer, engine.m_assetHandler, engine.m_menuComponents);
        SettingsHandler::GetInstance()->SetValue("Session.CurrentProfile", int32_t{0});
        auto game = Build(false);
        // Building a new Game leaves its first save in the store. This is a copy, so later Games
        // that write the same slot don't change it; a missing file shows up as an empty one.
        saved = store->files[SaveSlots::GetSlotFileName(0)];
        if (saved.empty()) {
            std::abort();
        }
    }

    std::unique_ptr<Game> Build(bool fromSlot)
    {
        // The scan comes before the Game is built so the slots reflect what a benchmark has just
        // put in the store.
        slots.Scan();
        SettingsHandler::GetInstance()->SetValue("Game.LoadSaveGame", int32_t{fromSlot ? 1 : 0});
        auto game = std::make_unique<Game>(*components, std::make_shared<Persistent>());
        UpdateNotifications(100.0f);
        return game;
    }

    // Members are destroyed in reverse order, so the engine outlives everything below it. The
    // slots need the store first, and the components point at the slots.
    test::GameEngineRun run;
    std::shared_ptr<test::FakeSaveFileStore> store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots slots{store};
    std::unique_ptr<SystemComponents> components;
    std::vector<uint8_t> saved;
};

// The engine starts on the first call, so a run filtered to the synthetic cases doesn't pay for
// it.
BenchGameHost& GameHost()
{
    static BenchGameHost host;
    return host;
}

void SetGameFileBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(GameHost().saved.size()));
    state.counters["file_bytes"] = static_cast<double>(GameHost().saved.size());
}

void BM_GameSaveWorld(benchmark::State& state)
{
    BenchGameHost& host = GameHost();
    auto game = host.Build(false);
    for (auto _ : state) {
        game->SaveWorld();
        benchmark::DoNotOptimize(game->GetPendingArchive().get());
    }
    SetGameFileBytes(state);
}
BENCHMARK(BM_GameSaveWorld)->Unit(benchmark::kMicrosecond);

void BM_GameLoadWorld(benchmark::State& state)
{
    BenchGameHost& host = GameHost();
    const std::string path = SaveSlots::GetSlotFileName(0);
    for (auto _ : state) {
        // A Game whose load failed holds an empty world, ready for the timed load.
        state.PauseTiming();
        // A one-byte file makes the load inside Build fail. The real save must return only after
        // that, or the world would already be filled before the timed load.
        host.store->files[path] = {2};
        auto game = host.Build(true);
        host.store->files[path] = host.saved;
        state.ResumeTiming();
        benchmark::DoNotOptimize(WorldSaveFile::Read(*host.store, path).get());
        game->LoadWorld();
        state.PauseTiming();
        // Teardown stays off the clock, and clearing the library keeps one round's patchsets from
        // shortening the next load.
        game.reset();
        PatchsetLibrary::Clear();
        state.ResumeTiming();
    }
    SetGameFileBytes(state);
}
BENCHMARK(BM_GameLoadWorld)->Unit(benchmark::kMicrosecond);

// The floor for the Game cases: the bytes of the real save rather than the synthetic ones.
void BM_GameFileMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& saved = GameHost().saved;
    std::vector<uint8_t> target(saved.size());
    for (auto _ : state) {
        std::memcpy(target.data(), saved.data(), saved.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetGameFileBytes(state);
}
BENCHMARK(BM_GameFileMemcpy);

void BM_GameFileCrc32(benchmark::State& state)
{
    const std::vector<uint8_t>& saved = GameHost().saved;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Crc32(saved.data(), saved.size()));
    }
    SetGameFileBytes(state);
}
BENCHMARK(BM_GameFileCrc32);

void BM_GameFileZlibCrc32(benchmark::State& state)
{
    const std::vector<uint8_t>& saved = GameHost().saved;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0L, saved.data(), static_cast<uInt>(saved.size())));
    }
    SetGameFileBytes(state);
}
BENCHMARK(BM_GameFileZlibCrc32);

// Tilesets, the player's ship, the captain and the first save.
void BM_NewGameHeadless(benchmark::State& state)
{
    BenchGameHost& host = GameHost();
    for (auto _ : state) {
        auto game = host.Build(false);
        state.PauseTiming();
        // Only the construction is timed. The Game is destroyed before the library is cleared, so
        // the next one starts without its patchsets.
        game.reset();
        PatchsetLibrary::Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewGameHeadless)->Unit(benchmark::kMillisecond);

// One update while roaming with nothing moving.
void BM_GameUpdateRoaming(benchmark::State& state)
{
    BenchGameHost& host = GameHost();
    auto game = host.Build(false);
    double time = 100.0;
    // Let the new world settle first.
    for (int i = 0; i < 120; ++i) {
        // The clock moves by the same step the Game is given: 120 updates take it from 100 to 102
        // seconds, and the timed loop goes on from there without a jump.
        time += 1.0 / 60.0;
        game->Update(FrameTime{1.0f / 60.0f, time, false});
    }
    for (auto _ : state) {
        time += 1.0 / 60.0;
        game->Update(FrameTime{1.0f / 60.0f, time, false});
    }
}
BENCHMARK(BM_GameUpdateRoaming)->Unit(benchmark::kMicrosecond);

} // namespace
