// Perk records of all perk classes (a crew's worth, each with some state), written and
// read through the archive, against a plain memcpy of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "PerkData.h"
#include "PerkDataCamper.h"
#include "PerkDataChargebeam.h"
#include "PerkDataKiller.h"
#include "PerkDataLeader.h"
#include "PerkDataQuicklooter.h"
#include "PerkDataSoaker.h"
#include "PerkDefinition.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace zov;

// Creates a fixed set of perks from a small embedded definition document and times writing them to
// an archive and reading them back. One static Perks object loads the definitions, registers the
// classes and owns the perks that get written. The read benchmark needs it first, both for the
// bytes and because its own perks are created by the same names. The copy benchmark moves the same
// bytes and serves as the lower bound to compare with.
constexpr size_t kPerkCount = 440; // 40 of each of the eleven classes

constexpr const char* kPerks = R"(<PerkDefinitions>
    <Perk><Name>bench_plain</Name></Perk>
    <Perk><Name>bench_berserker</Name><Class>berserker</Class></Perk>
    <Perk><Name>bench_camper</Name><Class>camper</Class></Perk>
    <Perk><Name>bench_chargebeam</Name><Class>chargebeam</Class><Property ChargeStepDamage="10;20;40"/></Perk>
    <Perk><Name>bench_chargeheal</Name><Class>chargeheal</Class><Property ChargeStepHeal="2;4"/></Perk>
    <Perk><Name>bench_flanker</Name><Class>flanker</Class></Perk>
    <Perk><Name>bench_guts</Name><Class>guts</Class></Perk>
    <Perk><Name>bench_killer</Name><Class>killer</Class></Perk>
    <Perk><Name>bench_leader</Name><Class>leader</Class></Perk>
    <Perk><Name>bench_quicklooter</Name><Class>quicklooter</Class></Perk>
    <Perk><Name>bench_soaker</Name><Class>soaker</Class></Perk>
</PerkDefinitions>)";

// These must match the names in the definitions above. The index modulo 11 picks the class, so the
// perks cycle through this order.
constexpr std::array<const char*, 11> kNames = {
    "bench_plain", "bench_berserker", "bench_camper", "bench_chargebeam", "bench_chargeheal", "bench_flanker",
    "bench_guts",  "bench_killer",    "bench_leader", "bench_quicklooter", "bench_soaker"};

struct Perks
{
    Perks()
    {
        document.load_string(kPerks);
        // The definitions and the class registration come before the first Create call, which
        // looks a perk up by its name.
        LoadDefinitionEntries(PerkDefinition::GetTable(), document.document_element(), "bench.xml");
        RegisterPerkDataClasses();
        for (size_t i = 0; i < kPerkCount; ++i) {
            perks.push_back(PerkData::Create(kNames[i % kNames.size()]));
            PerkData& perk = *perks.back();
            const int32_t value = static_cast<int32_t>(i);
            // Gives the perks varied state. Perks of one class are 11 apart, so the remainders
            // change between them: campers at 2, 13 and 24 alternate between off and on, and beams
            // at 3, 14, 25 and 36 get 3, 2, 1 and 0 charges. A perk that matches no branch keeps
            // the state it was created with.
            if (auto* camper = dynamic_cast<PerkDataCamper*>(&perk)) {
                camper->m_active = (i % 2) != 0;
            } else if (auto* beam = dynamic_cast<PerkDataChargebeam*>(&perk)) {
                beam->m_charges = value % 4;
            } else if (auto* killer = dynamic_cast<PerkDataKiller*>(&perk)) {
                killer->m_kills = value % 3;
            } else if (auto* leader = dynamic_cast<PerkDataLeader*>(&perk)) {
                leader->m_followers = {static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)};
            } else if (auto* looter = dynamic_cast<PerkDataQuicklooter*>(&perk)) {
                looter->m_uses = 1;
            } else if (auto* soaker = dynamic_cast<PerkDataSoaker*>(&perk)) {
                soaker->m_lastAttackerId = static_cast<uint32_t>(i);
                soaker->m_soakSourceId = static_cast<uint32_t>(i + 2);
            }
        }
    }

    // Writes the records back to back and adds no count or separator, so a reader must hold perks
    // of the same classes in the same order.
    void WriteAll(OutputArchive& archive) const
    {
        for (const auto& perk : perks) {
            perk->Write(archive);
        }
    }

    pugi::xml_document document;
    std::vector<std::unique_ptr<PerkData>> perks;
};

// Built on the first call and kept for the whole run, so the definitions are loaded into the
// shared table once, whichever benchmark runs first.
const Perks& GetPerks()
{
    static const Perks perks;
    return perks;
}

std::vector<uint8_t> PerkBytes()
{
    return bench::RecordBytes([](OutputArchive& archive) { GetPerks().WriteAll(archive); });
}

void BM_PerkWrite(benchmark::State& state)
{
    const Perks& perks = GetPerks();
    bench::WriteLoop(state, [&perks](OutputArchive& archive) { perks.WriteAll(archive); });
}

void BM_PerkRead(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = PerkBytes(); // first: it loads the definitions
    std::vector<std::unique_ptr<PerkData>> loaded;
    for (size_t i = 0; i < kPerkCount; ++i) {
        // The same cycle of names as in Perks, so each perk reads the record of its own class.
        loaded.push_back(PerkData::Create(kNames[i % kNames.size()]));
    }
    // The same perks are overwritten on each pass, so the time covers reading and not creating
    // them.
    bench::ReadLoop(state, bytes, [&loaded](InputArchive& archive) {
        for (const auto& perk : loaded) {
            perk->Read(archive);
        }
        benchmark::DoNotOptimize(loaded.data());
    });
}

void BM_PerkMemcpy(benchmark::State& state)
{
    bench::MemcpyLoop(state, PerkBytes());
}

BENCHMARK(BM_PerkWrite);
BENCHMARK(BM_PerkRead);
BENCHMARK(BM_PerkMemcpy);

} // namespace
