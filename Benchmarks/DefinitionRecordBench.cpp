// The binary records of scripted events and object appearances, saved and loaded through
// the archive, against a plain memcpy of the same bytes.

#include "ArchiveIO.h"
#include "EventDefinition.h"
#include "RigidCharacterAppearance.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace zov;

std::vector<EventDefinition> MakeEvents()
{
    std::vector<EventDefinition> events(20000);
    for (size_t i = 0; i < events.size(); ++i) {
        EventDefinition& event = events[i];
        event.m_type = static_cast<EventType>(i % kEventTypeCount);
        event.m_floatValue = static_cast<float>(i) * 0.5f;
        event.m_intValue = static_cast<int32_t>(i);
        event.m_text1 = InternString("spawn_position_" + std::to_string(i % 64));
        event.m_text2 = InternString(i % 3 == 0 ? "" : "guard_heavy");
        event.m_text3 = InternString(i % 5 == 0 ? "effect_teleport_in" : "");
        event.m_instant = (i & 1) != 0;
    }
    return events;
}

std::vector<RigidCharacterAppearance> MakeAppearances()
{
    std::vector<RigidCharacterAppearance> appearances(5000);
    for (size_t i = 0; i < appearances.size(); ++i) {
        RigidCharacterAppearance& look = appearances[i];
        look.m_rigidCharacter = InternString("Objects/crate_" + std::to_string(i % 32));
        look.m_offset = {static_cast<float>(i), -3.0f};
        look.m_renderPriority = static_cast<int32_t>(i % 7);
        look.m_animation = InternString("door");
        look.m_playOnce = (i & 1) != 0;
        for (int deck = 0; deck < 2; ++deck) {
            RigidCharacterAppearance::TextureDeck& textureDeck = look.m_textureDecks.emplace_back();
            for (int set = 0; set < 3; ++set) {
                textureDeck.push_back({{InternString("lid"), InternString("lid_" + std::to_string(set))},
                                       {InternString("body"), InternString("body_" + std::to_string(deck))}});
            }
        }
    }
    return appearances;
}

template <class Record>
std::vector<uint8_t> SaveAll(const std::vector<Record>& records)
{
    OutputArchive archive(1 << 20);
    for (const Record& record : records) {
        record.Save(archive);
    }
    return std::vector<uint8_t>(archive.GetBuffer().Data(), archive.GetBuffer().Data() + archive.GetBuffer().Size());
}

template <class Record>
void Save(benchmark::State& state, const std::vector<Record>& records)
{
    const size_t size = SaveAll(records).size();
    for (auto _ : state) {
        OutputArchive archive(size);
        for (const Record& record : records) {
            record.Save(archive);
        }
        benchmark::DoNotOptimize(archive.GetBuffer().Data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

template <class Record>
void Load(benchmark::State& state, const std::vector<Record>& records)
{
    const std::vector<uint8_t> bytes = SaveAll(records);
    SharedByteArray shared(new uint8_t[bytes.size()]);
    std::memcpy(shared.get(), bytes.data(), bytes.size());
    std::vector<Record> loaded(records.size());
    for (auto _ : state) {
        InputArchive archive(shared, bytes.size());
        for (Record& record : loaded) {
            record.Load(archive);
        }
        benchmark::DoNotOptimize(loaded.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

template <class Record>
void Memcpy(benchmark::State& state, const std::vector<Record>& records)
{
    const std::vector<uint8_t> bytes = SaveAll(records);
    std::vector<uint8_t> target(bytes.size());
    for (auto _ : state) {
        std::memcpy(target.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_EventSave(benchmark::State& state)
{
    Save(state, MakeEvents());
}
void BM_EventLoad(benchmark::State& state)
{
    Load(state, MakeEvents());
}
void BM_EventMemcpy(benchmark::State& state)
{
    Memcpy(state, MakeEvents());
}
void BM_AppearanceSave(benchmark::State& state)
{
    Save(state, MakeAppearances());
}
void BM_AppearanceLoad(benchmark::State& state)
{
    Load(state, MakeAppearances());
}
void BM_AppearanceMemcpy(benchmark::State& state)
{
    Memcpy(state, MakeAppearances());
}

BENCHMARK(BM_EventSave);
BENCHMARK(BM_EventLoad);
BENCHMARK(BM_EventMemcpy);
BENCHMARK(BM_AppearanceSave);
BENCHMARK(BM_AppearanceLoad);
BENCHMARK(BM_AppearanceMemcpy);

} // namespace
