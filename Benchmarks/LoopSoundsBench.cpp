// The game's sound update (EntityLoopSounds::Update) with 300 sounding game objects
// spread around the camera, two thirds of them within hearing, against a bare loop
// doing the same distance and volume arithmetic over a plain vector. The sound player
// only counts the calls it gets ("sound_calls" per update); the update's instructions
// are counted under callgrind (CallgrindCount.h) and reported as "frame_fraction" of
// the frame's budget.

#include "CallgrindCount.h"

#include "DefinitionLoader.h"
#include "EntityLoopSounds.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ISoundPlayer.h"
#include "Persistent.h"
#include "Random.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zov;

constexpr int kSoundingObjects = 300;
constexpr float kRange = 1500.0f;
constexpr int kCountedUpdates = 20;

// Counts calls and keeps every started sound playing.
class CountingSoundPlayer : public ISoundPlayer
{
public:
    uint32_t Play(const std::string&, int32_t, const float*, float, float) override
    {
        ++calls;
        return ++lastHandle;
    }
    void Stop(uint32_t) override { ++calls; }
    void StopAll() override { ++calls; }
    void SetPitch(uint32_t, float) override { ++calls; }
    void SetPosition(uint32_t, const float*, float) override { ++calls; }
    bool IsPlaying(uint32_t) const override { return true; }

    int64_t calls = 0;
    uint32_t lastHandle = 0;
};

void LoadLoopDefinitions()
{
    static pugi::xml_document objects;
    if (GameObjectDefinition::GetTable().Find("lsb_humming") != nullptr) {
        return;
    }
    // The world and its context want the campaign's definitions.
    test::LoadTestWorldDefinitions();
    objects.load_string(R"(<GameObjectDefinitions><GameObject><Name>lsb_humming</Name>
        <ConstantSound Volume="0.8" Range="1500">lsb_hum</ConstantSound></GameObject></GameObjectDefinitions>)");
    LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "lsb_objects.xml");
}

class SoundingWorld
{
public:
    // The definitions must be loaded (LoadLoopDefinitions).
    SoundingWorld()
    {
        Random random(2026, 29);
        const auto definition = GameObjectDefinition::GetTable().FindShared("lsb_humming");
        for (int i = 0; i < kSoundingObjects; ++i) {
            std::unique_ptr<GameObject> object = CreateGameObject(definition);
            object->m_id = ++test::EntityIds(world).m_nextEntityId;
            // Within 2250 units of the camera: about two thirds inside the range.
            const fpVector2 direction = random.NextUnitVector();
            const float distance = 2250.0f * std::sqrt(random.NextFloat());
            object->m_physics.SetPosition(direction * distance);
            world.GetRegistry().Insert(*object);
            world.EntityAdded.Emit(*object);
            objects.push_back(std::move(object));
        }
    }
    ~SoundingWorld()
    {
        sounds.reset();
        for (const std::unique_ptr<GameObject>& object : objects) {
            world.GetRegistry().Erase(*object);
        }
    }

    void Update()
    {
        // The camera drifts, so loops keep moving and some cross the range each update.
        camera += 7.0f;
        world.m_tacticsCamera.m_view.m_centre = fpVector2(std::sin(camera * 0.01f) * 300.0f, 0.0f);
        sounds->Update(1.0f / 60.0f);
    }

    CountingSoundPlayer player;
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    std::unique_ptr<EntityLoopSounds> sounds = std::make_unique<EntityLoopSounds>(&player, nullptr, nullptr, world);
    std::vector<std::unique_ptr<GameObject>> objects;
    float camera = 0.0f;
};

void BM_LoopSoundsUpdate(benchmark::State& state)
{
    LoadLoopDefinitions();
    SoundingWorld sounding;
    sounding.Update();
    if (bench::CountedInChild(state, "BM_LoopSoundsUpdate", kCountedUpdates, [&] { sounding.Update(); })) {
        return;
    }
    const int64_t before = sounding.player.calls;
    int64_t updates = 0;
    for (auto _ : state) {
        sounding.Update();
        ++updates;
    }
    state.counters["sound_calls"] =
        static_cast<double>(sounding.player.calls - before) / static_cast<double>(std::max<int64_t>(updates, 1));
    bench::ReportFrameFraction(state, "BM_LoopSoundsUpdate", kCountedUpdates);
}
BENCHMARK(BM_LoopSoundsUpdate);

// The arithmetic alone: distance, clamp and falloff per loop over a plain vector.
void BM_BareLoopVolumes(benchmark::State& state)
{
    LoadLoopDefinitions();
    SoundingWorld sounding;
    std::vector<fpVector2> positions;
    for (const std::unique_ptr<GameObject>& object : sounding.objects) {
        positions.push_back(object->m_physics.GetPosition());
    }
    std::vector<float> volumes(positions.size());
    float camera = 0.0f;
    const auto update = [&] {
        camera += 7.0f;
        const fpVector2 centre(std::sin(camera * 0.01f) * 300.0f, 0.0f);
        for (size_t i = 0; i < positions.size(); ++i) {
            const fpVector2 offset = positions[i] - centre;
            const float d = std::clamp(std::sqrt(offset.x * offset.x + offset.y * offset.y) / kRange, 0.0f, 1.0f);
            volumes[i] = (1.0f - d * d) * 0.8f;
        }
        benchmark::DoNotOptimize(volumes.data());
    };
    if (bench::CountedInChild(state, "BM_BareLoopVolumes", kCountedUpdates, update)) {
        return;
    }
    for (auto _ : state) {
        update();
    }
    bench::ReportFrameFraction(state, "BM_BareLoopVolumes", kCountedUpdates);
}
BENCHMARK(BM_BareLoopVolumes);

} // namespace
