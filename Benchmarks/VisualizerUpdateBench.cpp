// The world renderer's fixed update on a busy ship: the 85 x 85-tile deck ship with 30
// actors, 200 game objects, 20 projectiles in flight with their two trails each and
// 2,000 layer decorations, over the sample bundle (trail images, the lamp character and
// the decoration textures). Four cases tell the parts apart: the base world without
// decorations and with the trails left unmade, then decorations only, trails only, and
// everything. Each reports its share of a frame in instructions (callgrind, goal below
// 1 ms, that is 0.06 of a frame) and its heap allocations per update once its records
// and pools are warm (a replaced operator new counts them). The projectiles fired while
// the world warms up cross the ship in about 11 s, longer than the measured updates, so
// those run without births; a projectile born among them (one that hit something) makes
// its trails and the particles of its glow grow, so the update right after a birth is
// counted apart.
//
// Run from the source tree, or with ZOV_SOURCE_DIR naming it.

#include "DeckShipWorld.h"

#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "CallgrindCount.h"
#include "CountingNew.h"
#include "EntitySimulator.h"
#include "EntityVisuals.h"
#include "FrameTime.h"
#include "GameObjectDefinition.h"
#include "NullTextureDevice.h"
#include "Patchset.h"
#include "Projectile.h"
#include "Random.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "VisualizerAccess.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

using namespace zov;

constexpr int kWarmUpdates = 120;
constexpr int kCountedUpdates = 50;
// 5 s of play after the warm-up, within the first projectiles' flight.
constexpr int kTimedUpdates = 300;
constexpr int kActors = 30;
constexpr int kObjects = 200;
constexpr size_t kProjectiles = 20;
constexpr int kDecorations = 2000;
// One decoration in this many is an animated lamp; the rest are textures.
constexpr int kCharacterEvery = 4;
constexpr float kDecorationDepth = 30.0f;
constexpr float kTileW = 120.0f;
constexpr float kTileH = 60.0f;

struct BusyCase
{
    const char* name;
    bool decorations;
    bool trails;
};

// The decorations of one patch layer behind the play plane stamped over the whole ship:
// a grid of pipes and vents with a flickering lamp among them.
std::shared_ptr<Patchset::Layer> MakeDecorationLayer()
{
    auto layer = std::make_shared<Patchset::Layer>();
    layer->depth = kDecorationDepth;
    const int columns = 50;
    const float stepX = kTileW * static_cast<float>(bench::kDeckShipSize) / static_cast<float>(columns);
    const float stepY = kTileH * static_cast<float>(bench::kDeckShipSize) / static_cast<float>(kDecorations / columns);
    for (int i = 0; i < kDecorations; ++i) {
        Patchset::Decal decal;
        decal.id = -i;
        decal.position = fpVector2(stepX * (static_cast<float>(i % columns) + 0.5f),
                                   stepY * (static_cast<float>(i / columns) + 0.5f));
        if (i % kCharacterEvery == 0) {
            decal.kind = Patchset::Decal::Kind_Character;
            decal.name = InternString("Characters/Decor/hanging_lamp.irc");
            decal.animation = InternString("Flicker");
        } else {
            decal.kind = Patchset::Decal::Kind_Texture;
            decal.name = InternString(i % 2 == 0 ? "Textures/Decor/pipe_run" : "Textures/Decor/vent_grille");
        }
        layer->decals.push_back(decal);
    }
    return layer;
}

// The deck ship over the sample bundle with a world renderer that has the assets. The
// camera looks at a 1920 x 1080 view in the middle of the ship, where the actors and
// objects stand; the projectiles cross the ship between its decks. The simulation runs
// once between renderer updates so the world changes as in play.
class BusyShip
{
public:
    explicit BusyShip(const BusyCase& c) : m_trails(c.trails)
    {
        CreateGlobalRandom(7);
        // The callgrind child runs beside this process: a folder of each one's own.
        m_userFolder = test::FreshTempDir("VisualizerUpdateBench" + std::to_string(getpid()));
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", m_userFolder / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        m_assets = std::make_unique<AssetHandler>();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          m_assets.get(), nullptr);
        m_deck = std::make_unique<bench::DeckShipWorld>();
        TileMap& ship = *m_deck->ship;
        if (c.decorations) {
            ship.m_layers[0]->m_sources.push_back(SourceLayer{MakeDecorationLayer(), 0, iVector2(0, 0), 0});
        }
        WorldState& world = m_deck->World();
        visualizer = std::make_unique<test::VisualizerAccess>(*m_components, world);
        // The ship entered before the renderer: announced again, as a loaded save does.
        visualizer->OnEntityAdded(ship);
        visualizer->OnTileMapChanged(ship);

        // The tactics camera derives the view from these at every step.
        const fpVector2 centre(kTileW * 38.0f, kTileH * 39.0f);
        world.m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        world.m_tacticsCamera.m_cameraTarget = centre;
        world.m_tacticsCamera.m_focus = centre;
        Random random(2026, 12);
        std::set<std::pair<int32_t, int32_t>> taken;
        while (static_cast<int>(taken.size()) < kActors) {
            // Deck cells under the view and a little beyond it.
            const iVector2 cell(28 + random.NextInt(20), 33 + 5 * random.NextInt(4));
            if (!m_deck->IsDeckCell(cell) || !taken.emplace(cell.x, cell.y).second) {
                continue;
            }
            Actor& actor = m_deck->AddActor("ats_captain", cell);
            m_deck->simulator.GetActorSimulator().GetMovement().PlaceActor(actor, actor.m_physics.GetPosition());
        }
        const GameObjectDefinition* plain = nullptr;
        const auto& table = GameObjectDefinition::GetTable();
        for (size_t i = 0; i < table.GetCount() && plain == nullptr; ++i) {
            if (table.GetAt(i).m_specialType == GameObjectType::None) {
                plain = &table.GetAt(i);
            }
        }
        EntitySimulator& entities = m_deck->simulator.GetEntitySimulator();
        for (int i = 0; plain != nullptr && i < kObjects; ++i) {
            const iVector2 cell(25 + (i % 25), 33 + 5 * (i / 25 % 4));
            entities.SpawnGameObject(
                fpVector2(static_cast<float>(cell.x) * kTileW + 60.0f, static_cast<float>(cell.y) * kTileH + 59.0f),
                plain->GetName().c_str(), false);
        }
        m_frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < kWarmUpdates; ++i) {
            Step();
            UpdateVisuals();
        }
    }

    ~BusyShip()
    {
        visualizer.reset();
        m_deck->simulator.GetEntitySimulator().Clear();
        m_deck.reset();
        m_components.reset();
        m_assets.reset();
        SetTextureDevice(nullptr);
        DestroyGlobalRandom();
        std::error_code ignored;
        std::filesystem::remove_all(m_userFolder, ignored);
    }

    BusyShip(const BusyShip&) = delete;
    BusyShip& operator=(const BusyShip&) = delete;

    // Tops the projectiles up to 20, fired from the left wall along the open rows between
    // the decks, then runs the simulation once. The number fired.
    size_t Step()
    {
        const size_t fired = KeepProjectilesInFlight();
        m_frame.m_totalTime += m_frame.m_step;
        m_deck->simulator.Update(m_frame);
        return fired;
    }

    void UpdateVisuals() { visualizer->Update(m_frame); }

    size_t CountTrails() const { return visualizer->GetTrails().size(); }
    size_t CountDecorations() const
    {
        size_t count = 0;
        for (const TileLayerVisual& layer : visualizer->FindTileMapVisual(m_deck->ship->m_id)->layers) {
            count += layer.textureDecorations.size() + layer.characterDecorations.size();
        }
        return count;
    }
    // The lamps the update animates: those whose boxes meet the query rectangle.
    size_t CountLampsInView() const
    {
        const fpRect q = visualizer->GetQueryRect();
        size_t count = 0;
        for (const TileLayerVisual& layer : visualizer->FindTileMapVisual(m_deck->ship->m_id)->layers) {
            for (const CharacterDecoration& lamp : layer.characterDecorations) {
                const fpRect& b = lamp.bounds;
                count += b.x < q.x + q.w && q.x < b.x + b.w && b.y < q.y + q.h && q.y < b.y + b.h ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<test::VisualizerAccess> visualizer;

private:
    size_t KeepProjectilesInFlight()
    {
        WorldState& world = m_deck->World();
        size_t fired = 0;
        for (size_t i = world.GetRegistry().GetView(EntityType::Projectile).size(); i < kProjectiles; ++i) {
            const int32_t row = 1 + 5 * static_cast<int32_t>(m_nextRow++ % 16);
            const fpVector2 muzzle(kTileW * 1.5f, static_cast<float>(row) * kTileH + 15.0f);
            Projectile* shot = m_deck->simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", muzzle,
                                                                                      fpVector2(1.0f, 0.0f), false);
            if (shot == nullptr) {
                continue;
            }
            ++fired;
            // Without trails the visual is told its trails are made already, so it makes none.
            if (VisualProjectile* visual = visualizer->FindProjectileVisual(shot->m_id);
                visual != nullptr && !m_trails) {
                visual->trailsCreated = true;
            }
        }
        return fired;
    }

    bool m_trails;
    size_t m_nextRow = 0;
    std::filesystem::path m_userFolder;
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<bench::DeckShipWorld> m_deck;
    FrameTime m_frame;
};

void BM_VisualizerUpdateBusyShip(benchmark::State& state, const BusyCase& c)
{
    // The full name the library gives the case, by which the callgrind child is picked.
    const std::string name = std::string(c.name) + "/iterations:" + std::to_string(kTimedUpdates);
    BusyShip ship(c);
    if (bench::CountedInChild(
            state, name.c_str(), kCountedUpdates, [&] { ship.UpdateVisuals(); }, [&] { ship.Step(); })) {
        return;
    }
    uint64_t steadyAllocations = 0;
    int64_t steadyUpdates = 0;
    uint64_t birthAllocations = 0;
    uint64_t births = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t fired = ship.Step();
        state.ResumeTiming();
        const uint64_t before = bench::AllocationCount();
        ship.UpdateVisuals();
        const uint64_t made = bench::AllocationCount() - before;
        if (fired == 0) {
            steadyAllocations += made;
            ++steadyUpdates;
        } else {
            birthAllocations += made;
            births += fired;
        }
    }
    state.counters["allocations_per_update"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(steadyUpdates > 0 ? steadyUpdates : 1);
    state.counters["allocations_per_new_projectile"] =
        static_cast<double>(birthAllocations) / static_cast<double>(births > 0 ? births : 1);
    state.counters["births"] = static_cast<double>(births);
    state.counters["records"] = static_cast<double>(ship.visualizer->CountVisuals());
    state.counters["trails"] = static_cast<double>(ship.CountTrails());
    state.counters["decorations"] = static_cast<double>(ship.CountDecorations());
    state.counters["lamps_in_view"] = static_cast<double>(ship.CountLampsInView());
    bench::ReportFrameFraction(state, name.c_str(), kCountedUpdates);
}

BENCHMARK_CAPTURE(BM_VisualizerUpdateBusyShip, base, BusyCase{"BM_VisualizerUpdateBusyShip/base", false, false})
    ->Iterations(kTimedUpdates);
BENCHMARK_CAPTURE(BM_VisualizerUpdateBusyShip, decorations,
                  BusyCase{"BM_VisualizerUpdateBusyShip/decorations", true, false})
    ->Iterations(kTimedUpdates);
BENCHMARK_CAPTURE(BM_VisualizerUpdateBusyShip, trails, BusyCase{"BM_VisualizerUpdateBusyShip/trails", false, true})
    ->Iterations(kTimedUpdates);
BENCHMARK_CAPTURE(BM_VisualizerUpdateBusyShip, all, BusyCase{"BM_VisualizerUpdateBusyShip/all", true, true})
    ->Iterations(kTimedUpdates);

} // namespace
