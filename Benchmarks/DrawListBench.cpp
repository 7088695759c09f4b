// The world renderer's draw list for a frame of 500, 2,000 and 8,000 items: the whole
// build (walking the visible records, making the items, sorting them) against a plain
// std::sort and std::stable_sort of the same items, shuffled, with the same order. The
// items are game objects with still characters on the test world's ships, at a few
// depths and render priorities so that every key of the order is reached. "speed" is
// the standard sort's time over the build's (below 1: the build costs more than the
// sort alone); "items" is the list's length.

#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "RigidCharacterSimulator.h"
#include "SettingsHandler.h"
#include "SideBySide.h"
#include "StillRig.h"
#include "SystemComponents.h"
#include "TestWorld.h"
#include "VisualizerAccess.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace zov;

struct Settings
{
    Settings() { SettingsHandler::CreateInstance(); }
    ~Settings() { SettingsHandler::DestroyInstance(); }
};

// A world with count objects in view, announced to a world renderer without assets.
class DrawListFrame
{
public:
    explicit DrawListFrame(int64_t count)
    {
        WorldState& world = m_base.World();
        world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(
            std::make_shared<test::StillRigFactory>(test::MakeStillRig({{"root", 0.0f, 0.0f}})), world, nullptr);
        world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-100.0f, -100.0f, 2800.0f, 900.0f);
        m_base.RegisterAll();
        for (TileMap* map : {m_base.playerShip, m_base.ship}) {
            m_visualizer->OnEntityAdded(*map);
        }
        std::mt19937 random(7);
        const int32_t priorities[] = {0, 10, 1030, 100000};
        const float depths[] = {0.0f, 0.0f, 0.0f, 150.0f, -40.0f};
        // The ships, their hulls and the light-map overlay are items too.
        for (int64_t i = 0; i + 5 < count; ++i) {
            auto definition = std::make_shared<GameObjectDefinition>();
            definition->m_hitPoints = 10;
            definition->m_visuals.m_rigidCharacter = InternString("still");
            definition->m_visuals.m_renderPriority = priorities[random() % std::size(priorities)];
            auto object = std::make_unique<GameObject>(GameObject::kSubkindObject, std::move(definition));
            object->m_physics.SetPosition(
                fpVector2(static_cast<float>(random() % 2600), static_cast<float>(random() % 700)));
            object->m_physics.m_bounds = fpRect(-20.0f, -90.0f, 40.0f, 90.0f);
            GameObject* added = m_base.AddEntity(std::move(object));
            world.GetRegistry().Insert(*added);
            world.m_characterSimulator->AddEntity(*added);
            world.m_characterSimulator->FindCharacterState(added->m_id)->character->position.z =
                depths[random() % std::size(depths)];
            m_visualizer->OnEntityAdded(*added);
        }
        m_visualizer->Update(FrameTime{.m_step = 1.0f / 60.0f});
        m_visualizer->BuildDrawList();
        m_items = m_visualizer->GetDrawList();
        std::shuffle(m_items.begin(), m_items.end(), random);
        m_scratch.reserve(m_items.size());
    }

    ~DrawListFrame()
    {
        m_visualizer.reset();
        m_base.World().m_characterSimulator.reset();
    }

    void Build() { m_visualizer->BuildDrawList(); }
    template <class Sort>
    void SortCopy(Sort sort)
    {
        m_scratch.assign(m_items.begin(), m_items.end());
        sort(m_scratch.begin(), m_scratch.end(), DrawItemLess);
    }
    size_t Size() const { return m_items.size(); }

private:
    test::TestWorld m_base;
    Settings m_settings;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<test::VisualizerAccess> m_visualizer =
        std::make_unique<test::VisualizerAccess>(m_components, m_base.World());
    std::vector<DrawItem> m_items;
    std::vector<DrawItem> m_scratch;
};

void BM_BuildAndSortVsStdSort(benchmark::State& state)
{
    DrawListFrame frame(state.range(0));
    zov::bench::SideBySide(
        state, [&] { frame.Build(); },
        [&] { frame.SortCopy([](auto first, auto last, auto less) { std::sort(first, last, less); }); });
    state.counters["items"] = static_cast<double>(frame.Size());
}
BENCHMARK(BM_BuildAndSortVsStdSort)->Arg(500)->Arg(2000)->Arg(8000);

void BM_BuildAndSortVsStdStableSort(benchmark::State& state)
{
    DrawListFrame frame(state.range(0));
    zov::bench::SideBySide(
        state, [&] { frame.Build(); },
        [&] { frame.SortCopy([](auto first, auto last, auto less) { std::stable_sort(first, last, less); }); });
    state.counters["items"] = static_cast<double>(frame.Size());
}
BENCHMARK(BM_BuildAndSortVsStdStableSort)->Arg(500)->Arg(2000)->Arg(8000);

} // namespace
