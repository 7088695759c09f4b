// The campaign's save and load beside memcpy of the same bytes: a large campaign (every
// set and list filled, 10,000 deck cards) written by Persistent::Save and read back by
// Persistent::Load. Each case reports its own MB/s and the ratio to memcpy's MB/s over
// the same byte count, measured in the same run.

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "EncounterTrigger.h"
#include "FilledCampaign.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace zov;

constexpr int kEntriesPerSet = 200;
constexpr int kDeckCards = 10000;

// The sample content's definitions, which the campaign's roster, quests and decks name.
void LoadDefinitionsOnce()
{
    static const bool loaded = [] {
        test::TempBundle::MountFolder(std::filesystem::path(ZOV_SOURCE_DIR) / "Resources",
                                      test::FreshTempDir("CampaignSaveBench") / "User");
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LootTableLookup::Get().Build();
        return true;
    }();
    (void)loaded;
}

struct LargeCampaign
{
    LargeCampaign()
    {
        test::FillCampaign(campaign, kEntriesPerSet, kDeckCards);
        OutputArchive out(336000);
        campaign.Save(out);
        size = out.GetBuffer().Size();
        bytes = out.GetBuffer().MakeShared().GetShared();
    }

    // Before the campaign, whose roster and quests read the tables.
    bool definitionsLoaded = (LoadDefinitionsOnce(), true);
    Persistent campaign;
    SharedByteArray bytes;
    uint64_t size = 0;
};

LargeCampaign& Large()
{
    static LargeCampaign large;
    return large;
}

// memcpy's bytes per second over size bytes, timed once per size.
double MemcpyBytesPerSecond(uint64_t size)
{
    static double rate = 0.0;
    if (rate == 0.0) {
        std::vector<uint8_t> from(size, 0x5a);
        std::vector<uint8_t> to(size);
        constexpr int kRounds = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            std::memcpy(to.data(), from.data(), size);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        rate = static_cast<double>(size) * kRounds / elapsed.count();
    }
    return rate;
}

// Sets the throughput counters of a case that handled size bytes per iteration.
void ReportRate(benchmark::State& state, uint64_t size, std::chrono::duration<double> elapsed)
{
    const double bytes = static_cast<double>(size) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["record_bytes"] = static_cast<double>(size);
    if (elapsed.count() > 0.0) {
        state.counters["ratio_to_memcpy"] = bytes / elapsed.count() / MemcpyBytesPerSecond(size);
    }
}

void BM_PersistentSave(benchmark::State& state)
{
    LargeCampaign& large = Large();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        OutputArchive out(336000);
        large.campaign.Save(out);
        benchmark::DoNotOptimize(out.GetBuffer().Size());
    }
    ReportRate(state, large.size, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_PersistentSave);

void BM_PersistentLoad(benchmark::State& state)
{
    LargeCampaign& large = Large();
    Persistent campaign;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        InputArchive in(large.bytes, large.size);
        campaign.Load(in);
        benchmark::DoNotOptimize(campaign.GetMoney());
    }
    ReportRate(state, large.size, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_PersistentLoad);

// The baseline: the same number of bytes copied with memcpy.
void BM_MemcpyCampaignBytes(benchmark::State& state)
{
    LargeCampaign& large = Large();
    std::vector<uint8_t> to(large.size);
    for (auto _ : state) {
        std::memcpy(to.data(), large.bytes.get(), large.size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(large.size) * state.iterations());
}
BENCHMARK(BM_MemcpyCampaignBytes);

// The campaign part of a world save: the large campaign, then the game context with an
// encounter trigger and a music request, in one archive.
struct LargeCampaignAndContext
{
    LargeCampaignAndContext()
    {
        test::FillCampaign(*campaign, kEntriesPerSet, kDeckCards);
        context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", "node_start");
        context.m_musicRequest.m_currentTrack = InternString("music_battle");
        context.m_gameClock = 1234.5;
        OutputArchive out(336000);
        Save(out);
        size = out.GetBuffer().Size();
        bytes = out.GetBuffer().MakeShared().GetShared();
    }

    void Save(OutputArchive& out) const
    {
        campaign->Save(out);
        context.Save(out);
    }

    bool definitionsLoaded = (LoadDefinitionsOnce(), true);
    std::shared_ptr<Persistent> campaign = std::make_shared<Persistent>();
    GameContext context{campaign};
    SharedByteArray bytes;
    uint64_t size = 0;
};

LargeCampaignAndContext& LargeWithContext()
{
    static LargeCampaignAndContext large;
    return large;
}

void BM_CampaignAndContextSave(benchmark::State& state)
{
    LargeCampaignAndContext& large = LargeWithContext();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        OutputArchive out(336000);
        large.Save(out);
        benchmark::DoNotOptimize(out.GetBuffer().Size());
    }
    ReportRate(state, large.size, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_CampaignAndContextSave);

void BM_CampaignAndContextLoad(benchmark::State& state)
{
    LargeCampaignAndContext& large = LargeWithContext();
    auto campaign = std::make_shared<Persistent>();
    GameContext context(campaign);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        InputArchive in(large.bytes, large.size);
        campaign->Load(in);
        context.Load(in);
        benchmark::DoNotOptimize(context.m_gameClock);
    }
    ReportRate(state, large.size, std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_CampaignAndContextLoad);

} // namespace
