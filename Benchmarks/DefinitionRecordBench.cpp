// The binary records of scripted events and object appearances, saved and loaded through
// the archive, against a plain memcpy of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "EventDefinition.h"
#include "RigidCharacterAppearance.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Two fixed sets of records feed three measurements each: saving, loading and copying the saved
// bytes. The templates work with a record type that has Save and Load for the archives. SaveAll
// sets the record order for both the timed save and the bytes that the load and memcpy runs start
// from, so the three handle the same data. Each benchmark builds its records as an argument,
// before the loop helper is called, and shares no state with the others.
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
        // Names repeat every 32 records: 0 and 32 both use Objects/crate_0.
        look.m_rigidCharacter = InternString("Objects/crate_" + std::to_string(i % 32));
        look.m_offset = {static_cast<float>(i), -3.0f};
        look.m_renderPriority = static_cast<int32_t>(i % 7);
        look.m_animation = InternString("door");
        look.m_playOnce = (i & 1) != 0;
        for (int deck = 0; deck < 2; ++deck) {
            // The reference stays good through the inner loop, which grows this deck and not the
            // list of decks; the next deck takes a fresh one.
            RigidCharacterAppearance::TextureDeck& textureDeck = look.m_textureDecks.emplace_back();
            for (int set = 0; set < 3; ++set) {
                // The lid follows the set and the body follows the deck, so deck 1, set 2 pairs
                // lid with lid_2 and body with body_1.
                textureDeck.push_back({{InternString("lid"), InternString("lid_" + std::to_string(set))},
                                       {InternString("body"), InternString("body_" + std::to_string(deck))}});
            }
        }
    }
    return appearances;
}

template <class Record>
void SaveAll(const std::vector<Record>& records, OutputArchive& archive)
{
    // No count is written ahead of the records, so a reader must already know how many follow.
    for (const Record& record : records) {
        record.Save(archive);
    }
}

template <class Record>
std::vector<uint8_t> RecordsBytes(const std::vector<Record>& records)
{
    return bench::RecordBytes([&records](OutputArchive& archive) { SaveAll(records, archive); });
}

template <class Record>
void Save(benchmark::State& state, const std::vector<Record>& records)
{
    bench::WriteLoop(state, [&records](OutputArchive& archive) { SaveAll(records, archive); });
}

template <class Record>
void Load(benchmark::State& state, const std::vector<Record>& records)
{
    // Sized from the source records, because the bytes carry no count; one Load per slot then
    // reads back what SaveAll wrote, in the same order. The slots are reused, so a repeated pass
    // loads over records that are already filled.
    std::vector<Record> loaded(records.size());
    bench::ReadLoop(state, RecordsBytes(records), [&loaded](InputArchive& archive) {
        for (Record& record : loaded) {
            record.Load(archive);
        }
        benchmark::DoNotOptimize(loaded.data());
    });
}

template <class Record>
void Memcpy(benchmark::State& state, const std::vector<Record>& records)
{
    bench::MemcpyLoop(state, RecordsBytes(records));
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
