#pragma once

// The sample's first encounter in a whole Game on the engine's back ends, made as busy
// as a full ship gets: 30 actors, 200 game objects and 20 projectiles fired per update
// over the boarded ship, its layers' texture decorations copied out to 2,000, and the fog of
// rooms nobody has seen. For the world renderer's frame benchmark and the render tool.
// Header-only; the program links Game and TestSupport.

#include "Actor.h"
#include "AssetHandler.h"
#include "AssetSet.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "EntityVisuals.h"
#include "FrameTime.h"
#include "Game.h"
#include "LayerDecorations.h"
#include "Random.h"
#include "RenderContext.h"
#include "SampleGameHost.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "VisualizerAccess.h"
#include "WorldState.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov::test {

class BusySampleMission
{
public:
    static constexpr int32_t kActors = 30;
    static constexpr int32_t kObjects = 200;
    static constexpr size_t kProjectiles = 20;
    static constexpr size_t kDecorations = 2000;
    static constexpr const char* kEncounter = "encounter_first";

    // The encounter built with the program-wide generator seeded first; IsReady tells
    // whether it stands. Without busy it stays as the sample made it.
    BusySampleMission(SampleGameHost& host, uint32_t seed, bool busy = true)
        : m_assets(LoadIngameAssets(host)), m_game(host.Build(false))
    {
        if (GetGlobalRandom() != nullptr) {
            GetGlobalRandom()->SetState(seed | 1u, 362436069u ^ seed);
        }
        EncounterSimulator& encounters = m_game->GetSimulator().GetEncounterSimulator();
        encounters.EndEncounter(true);
        m_ship = encounters.StartEncounterNow(kEncounter, "node_bench", false);
        if (m_ship == nullptr || !m_ship->HasCurrentLayer()) {
            m_ship = nullptr;
            return;
        }
        m_game->FinishOnMainThread();
        m_busy = busy;
        if (busy) {
            Populate();
        }
        for (int i = 0; i < 30; ++i) {
            Step();
        }
        if (busy) {
            CopyDecorations();
        }
    }

    ~BusySampleMission() { m_game.reset(); }

    BusySampleMission(const BusySampleMission&) = delete;
    BusySampleMission& operator=(const BusySampleMission&) = delete;

    bool IsReady() const { return m_ship != nullptr; }
    Game& GetGame() { return *m_game; }
    Visualizer& GetVisualizer() { return m_game->GetVisualizer(); }
    WorldState& GetWorld() { return m_game->GetWorld(); }
    TileMap& GetShip() { return *m_ship; }

    // One fixed update of the Game, the projectiles in flight topped up first.
    void Step()
    {
        KeepProjectilesInFlight();
        m_time.m_totalTime += m_time.m_step;
        m_game->Update(m_time);
    }

    // What the program does per frame for the world: late update, then render.
    void Frame(RenderContext& context)
    {
        m_game->PreRender(context, 0.5f);
        m_game->Render(context);
    }

    // Centres the camera's view (1920 x 1080 world units) on the ship.
    void ViewShip()
    {
        const TileMapLayer& layer = m_ship->GetCurrentLayer();
        const fpVector2 centre = m_ship->GetCellPosition(iVector2(layer.m_width / 2, layer.m_height / 2));
        GetWorld().m_tacticsCamera.m_view.m_visibleRect =
            fpRect(centre.x - 960.0f, centre.y - 540.0f, 1920.0f, 1080.0f);
    }

    size_t CountEntities(EntityType type) { return GetWorld().GetRegistry().GetView(type).size(); }

    size_t CountDecorations()
    {
        size_t count = 0;
        if (const TileMapVisual* visual = test::VisualizerAccess::FindTileMapVisual(GetVisualizer(), m_ship->m_id)) {
            for (const TileLayerVisual& layer : visual->layers) {
                count += layer.textureDecorations.size();
            }
        }
        return count;
    }

private:
    // What the in-game state loads before it builds its game: the world renderer looks
    // its textures, sprite set and particle file up among the loaded assets.
    static std::shared_ptr<AssetSet> LoadIngameAssets(SampleGameHost& host)
    {
        AssetHandler* assets = host.components->m_assetHandler;
        return assets != nullptr ? assets->Get<AssetSet>(InternString("ingame")) : nullptr;
    }

    // Open cells over a solid one on the current layer, in world units at the floor.
    std::vector<fpVector2> FloorSpots() const
    {
        std::vector<fpVector2> spots;
        const TileMapLayer& layer = m_ship->GetCurrentLayer();
        for (int32_t y = 0; y + 1 < layer.m_height; ++y) {
            for (int32_t x = 0; x < layer.m_width; ++x) {
                const uint32_t word = TileMap::GetTile(layer, x, y);
                const uint32_t below = TileMap::GetTile(layer, x, y + 1);
                if ((word & (TileWord::kSolid | TileWord::kOutside)) == 0 && (below & TileWord::kSolid) != 0 &&
                    (below >> 29) == 0) {
                    spots.push_back(m_ship->GetCellPosition(iVector2(x, y)) + fpVector2(60.0f, 59.0f));
                }
            }
        }
        return spots;
    }

    void Populate()
    {
        m_spots = FloorSpots();
        if (m_spots.empty()) {
            m_ship = nullptr;
            return;
        }
        EntitySimulator& entities = m_game->GetSimulator().GetEntitySimulator();
        std::vector<bool> taken(m_spots.size(), false);
        const char* actors[] = {"enemy_gunner", "enemy_trooper", "enemy_brawler"};
        for (int32_t i = 0; i < kActors; ++i) {
            const size_t spot = (static_cast<size_t>(i) * 7) % m_spots.size();
            entities.SpawnActor(actors[i % 3], m_spots[spot], false);
            taken[spot] = true;
        }
        const char* objects[] = {"crate_loot", "cover_low", "button_plain", "crate_volatile"};
        for (int32_t i = 0; i < kObjects; ++i) {
            const size_t spot = (static_cast<size_t>(i) * 3 + 1) % m_spots.size();
            entities.SpawnGameObject(m_spots[spot], objects[i % 4], false);
            taken[spot] = true;
        }
        entities.FlushAdds();
        // Shots start where nothing stands, or they would end on their first step.
        for (size_t spot = 0; spot < m_spots.size(); ++spot) {
            if (!taken[spot]) {
                m_muzzles.push_back(m_spots[spot] - fpVector2(0.0f, 10.0f));
            }
        }
        if (m_muzzles.empty()) {
            m_muzzles.push_back(m_spots.front() - fpVector2(0.0f, 30.0f));
        }
    }

    // Shots from the floor up towards the ceiling where nobody stands, every other one
    // to the left, topped up to kProjectiles before every update. Most end within the
    // update that fires them; their trails stay and fade as in play.
    void KeepProjectilesInFlight()
    {
        if (!m_busy || m_ship == nullptr || m_muzzles.empty()) {
            return;
        }
        EntitySimulator& entities = m_game->GetSimulator().GetEntitySimulator();
        for (size_t i = CountEntities(EntityType::Projectile); i < kProjectiles; ++i) {
            const fpVector2& muzzle = m_muzzles[(i * 11) % m_muzzles.size()];
            entities.SpawnProjectile("bullet_plain", muzzle, fpVector2(i % 2 == 0 ? 0.6f : -0.6f, -0.8f), false);
        }
    }

    // The ship's texture decorations copied along its current layer until there are
    // kDecorations, each copy moved by whole tiles, and the layer's trees built again.
    void CopyDecorations()
    {
        TileMapVisual* visual =
            m_ship != nullptr ? test::VisualizerAccess::FindTileMapVisual(GetVisualizer(), m_ship->m_id) : nullptr;
        if (visual == nullptr) {
            return;
        }
        TileLayerVisual* target = nullptr;
        for (TileLayerVisual& layer : visual->layers) {
            if (!layer.textureDecorations.empty() && (target == nullptr || layer.currentLayer)) {
                target = &layer;
            }
        }
        if (target == nullptr) {
            return;
        }
        const TileMapLayer& grid = m_ship->GetCurrentLayer();
        const size_t originals = target->textureDecorations.size();
        size_t total = CountDecorations();
        for (size_t i = 0; total < kDecorations; ++i, ++total) {
            TextureDecoration copy = target->textureDecorations[i % originals];
            const float dx = static_cast<float>((i * 5) % static_cast<size_t>(std::max(1, grid.m_width))) * 120.0f;
            const float dy = static_cast<float>((i / 7) % 3) * 60.0f;
            for (auto& vertex : copy.quad.vertices) {
                vertex.x += dx;
                vertex.y += dy;
            }
            copy.bounds.x += dx;
            copy.bounds.y += dy;
            target->textureDecorations.push_back(std::move(copy));
        }
        RebuildLayerDecorationIndex(*target);
    }

    // Held while the game lives; the game goes first.
    std::shared_ptr<AssetSet> m_assets;
    std::unique_ptr<Game> m_game;
    TileMap* m_ship = nullptr;
    std::vector<fpVector2> m_spots;
    std::vector<fpVector2> m_muzzles;
    bool m_busy = true;
    FrameTime m_time{1.0f / 60.0f, 0.0, false};
};

} // namespace zov::test
