// WorldState::FindEntity, the registry's hash lookup by id, against a
// std::unordered_map<uint32_t, Entity*> holding the same ids. The ids are the
// consecutive ones the entity simulation hands out; the lookups come in a fixed
// pseudo-random order, one in eight asking for an id that is not there. After
// the table, FindEntity's time over the plain map's.

#include "DefinitionLoader.h"
#include "GameContext.h"
#include "Ladder.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "RatioReporter.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using namespace zov;

constexpr int kLookups = 1024;

std::vector<uint32_t> LookupIds(uint32_t count)
{
    std::vector<uint32_t> ids;
    uint64_t state = 12345;
    for (int i = 0; i < kLookups; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const auto value = static_cast<uint32_t>(state >> 33);
        // Every eighth asks beyond the last id given.
        ids.push_back(i % 8 == 7 ? count + 1 + value % count : 1 + value % count);
    }
    return ids;
}

// A world whose registry holds count ladders with the ids 1 to count.
struct LookupWorld
{
    explicit LookupWorld(uint32_t count)
    {
        static const bool questLoaded = [] {
            // A campaign needs at least one quest.
            static pugi::xml_document quests;
            quests.load_string("<QuestDefinitions><Quest><Name>quest_bench</Name></Quest></QuestDefinitions>");
            LoadDefinitionEntries(QuestDefinition::GetTable(), quests.document_element(), "quests.xml");
            return true;
        }();
        (void)questLoaded;
        context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        world = std::make_unique<WorldState>(context.get());
        for (uint32_t id = 1; id <= count; ++id) {
            auto& entity = entities.emplace_back(std::make_unique<Ladder>());
            entity->m_id = id;
            world->GetRegistry().Insert(*entity);
            plain.emplace(id, entity.get());
        }
    }
    ~LookupWorld()
    {
        for (const auto& entity : entities) {
            world->GetRegistry().Erase(*entity);
        }
    }

    std::unique_ptr<GameContext> context;
    std::unique_ptr<WorldState> world;
    std::vector<std::unique_ptr<Ladder>> entities;
    std::unordered_map<uint32_t, Entity*> plain;
};

void BM_WorldStateFindEntity(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const LookupWorld setup(count);
    const std::vector<uint32_t> ids = LookupIds(count);
    int64_t found = 0;
    for (auto _ : state) {
        for (uint32_t id : ids) {
            Entity* entity = setup.world->FindEntity(id);
            benchmark::DoNotOptimize(entity);
            found += entity != nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    const auto count = static_cast<uint32_t>(state.range(0));
    const LookupWorld setup(count);
    const std::vector<uint32_t> ids = LookupIds(count);
    int64_t found = 0;
    for (auto _ : state) {
        for (uint32_t id : ids) {
            const auto it = setup.plain.find(id);
            Entity* entity = it != setup.plain.end() ? it->second : nullptr;
            benchmark::DoNotOptimize(entity);
            found += entity != nullptr;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_WorldStateFindEntity)->Arg(100)->Arg(2000)->Arg(20000);
BENCHMARK(BM_UnorderedMapFind)->Arg(100)->Arg(2000)->Arg(20000);

int main(int argc, char** argv)
{
    return zov::bench::RunWithRatios(argc, argv, {{"BM_WorldStateFindEntity", "BM_UnorderedMapFind"}});
}
