// Entity records of a mission's worth of objects (game objects, doors, loose physical
// objects and effects), saved and loaded through the archive, against a plain memcpy
// of the same bytes.

#include "RecordLoops.h"

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "Door.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Random.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Three small definition tables are read from the XML below, and 500 entities are built from them
// by index. One constant World, made on the first GetWorld call, serves all the benchmarks: saving
// walks its entities, and the load and memcpy runs take their bytes from the same walk. Loading
// fills a second set of entities from the same Make, so index i has the same kind on both sides.
constexpr size_t kEntityCount = 500;

constexpr const char* kObjects = R"(<GameObjectDefinitions>
    <GameObject>
        <Name>cover_low</Name>
        <SpecialType>Cover</SpecialType>
        <HitPoints>5</HitPoints>
        <Faction>neutral</Faction>
    </GameObject>
    <GameObject>
        <Name>door_plain</Name>
        <SpecialType>Door</SpecialType>
    </GameObject>
</GameObjectDefinitions>)";

constexpr const char* kBodies = R"(<PhysicalObjectDefinitions>
    <PhysicalObject>
        <Name>debris_lamp</Name>
        <Fade Time="0.5" Delay="6"/>
    </PhysicalObject>
</PhysicalObjectDefinitions>)";

constexpr const char* kEffects = R"(<EffectDefinitions>
    <Effect><Name>upgrade_glow</Name></Effect>
</EffectDefinitions>)";

// Parses the text into the caller's document, fills the table from its root element, then finishes
// the entries. The document belongs to the caller and outlives this call.
template <class T>
void LoadTable(DefinitionTable<T>& table, pugi::xml_document& document, const char* xml)
{
    document.load_string(xml);
    LoadDefinitionEntries(table, document.document_element(), "bench.xml");
    // A separate pass, so that PostLoad starts only after the whole table has been filled.
    for (size_t i = 0; i < table.GetCount(); ++i) {
        table.GetAt(i).PostLoad();
    }
}

// The four kinds in turn, each with a few fields of its own set.
struct World
{
    World()
    {
        CreateGlobalRandom(5);
        // The tables must be filled before the loop below, since Make finds its definitions in
        // them by name.
        LoadTable(objects, objectDocument, kObjects);
        LoadTable(bodies, bodyDocument, kBodies);
        LoadTable(effects, effectDocument, kEffects);
        for (size_t i = 0; i < kEntityCount; ++i) {
            entities.push_back(Make(i));
            Entity& entity = *entities.back();
            // Ids run from 1 to 500, so no entity here gets id 0.
            entity.m_id = static_cast<uint32_t>(i + 1);
            // Columns advance with each entity while rows wrap after 30: entity 31 stands at
            // (3720, 60).
            entity.m_physics.SetPosition(fpVector2(static_cast<float>(i) * 120.0f, static_cast<float>(i % 30) * 60.0f));
            // Name and hit points are set through GameObject, so entities of other kinds skip
            // this. Entity 45 is a door (45 % 4 is 1) and becomes object_5 with 0 hit points.
            if (auto* object = dynamic_cast<GameObject*>(&entity)) {
                object->m_name = InternString("object_" + std::to_string(i % 40));
                object->m_hitPoints = static_cast<int32_t>(i % 9);
            }
        }
    }

    // The index alone picks the kind, so equal indices give equal kinds on every call; 500
    // entities make 125 of each. Id, position, name and hit points are left to the constructor's
    // loop.
    std::unique_ptr<Entity> Make(size_t i) const
    {
        switch (i % 4) {
        case 0:
            return CreateGameObject(objects.FindShared("cover_low"));
        case 1:
            return CreateGameObject(objects.FindShared("door_plain"));
        case 2:
            return std::make_unique<PhysicalObject>(bodies.FindShared("debris_lamp"));
        default: {
            auto effect = std::make_unique<Effect>(effects.FindShared("upgrade_glow"));
            effect->m_saved = true;
            return effect;
        }
        }
    }

    void SaveAll(OutputArchive& archive) const
    {
        for (const auto& entity : entities) {
            entity->Save(archive);
        }
    }

    // Members are destroyed in reverse order: the entities go first, then the tables, and the
    // documents last. Keep the documents above the tables that are loaded from them.
    pugi::xml_document objectDocument;
    pugi::xml_document bodyDocument;
    pugi::xml_document effectDocument;
    DefinitionTable<GameObjectDefinition> objects{"GameObjectDefinitions", "GameObject", "Name", "", 0};
    DefinitionTable<PhysicalObjectDefinition> bodies{"PhysicalObjectDefinitions", "PhysicalObject", "Name", "", 0};
    DefinitionTable<EffectDefinition> effects{"EffectDefinitions", "Effect", "Name", "", 0};
    std::vector<std::unique_ptr<Entity>> entities;
};

const World& GetWorld()
{
    // Built once, on first use, and constant afterwards, so one benchmark cannot change the
    // entities another one saves.
    static const World world;
    return world;
}

std::vector<uint8_t> EntityBytes()
{
    return bench::RecordBytes([](OutputArchive& archive) { GetWorld().SaveAll(archive); });
}

void BM_EntitySave(benchmark::State& state)
{
    const World& world = GetWorld();
    bench::WriteLoop(state, [&world](OutputArchive& archive) { world.SaveAll(archive); });
}

void BM_EntityLoad(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = EntityBytes(); // first: it loads the definitions
    std::vector<std::unique_ptr<Entity>> loaded;
    for (size_t i = 0; i < kEntityCount; ++i) {
        // Same order as the saved entities: the records are read one after another, and each must
        // meet an entity of its own kind.
        loaded.push_back(GetWorld().Make(i));
    }
    bench::ReadLoop(state, bytes, [&loaded](InputArchive& archive) {
        for (const auto& entity : loaded) {
            entity->Load(archive);
        }
        benchmark::DoNotOptimize(loaded.data());
    });
}

void BM_EntityMemcpy(benchmark::State& state)
{
    bench::MemcpyLoop(state, EntityBytes());
}

BENCHMARK(BM_EntitySave);
BENCHMARK(BM_EntityLoad);
BENCHMARK(BM_EntityMemcpy);

} // namespace
