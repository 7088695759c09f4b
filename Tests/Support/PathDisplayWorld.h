#pragma once

// A small mission world for the move display: one tile map of empty, revealed cells whose
// walk-graph nodes and edges a test lays by hand, a move range built by hand over them,
// and a current player actor with a selected walk action that shows the path.
// Header-only: the program links GameMission itself.

#include "ActionDefinition.h"
#include "ActionWalk.h"
#include "AssetHandler.h"
#include "AssetSet.h"
#include "AssetSetDefinition.h"
#include "AssetTypes.h"
#include "DefinitionLoader.h"
#include "ITextureDevice.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PathTree.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <memory>
#include <string>
#include <vector>

namespace zov::test {

// The repository's bundle mounted with its in-game asset set loaded through the texture
// device: the path art, the UI sprite set and the particle file, as a mission finds them.
// Asset types must be registered and the definition tables scoped by the caller.
class BundleIngameAssets
{
public:
    BundleIngameAssets(const char* userFolder, std::shared_ptr<ITextureDevice> device)
    {
        TempBundle::MountFolder(SourceDir() / "Resources", FreshTempDir(userFolder) / "User");
        RegisterAssetTypes();
        SetTextureDevice(std::move(device));
        m_assets = std::make_unique<AssetHandler>();
        LoadDefinitionFile(AssetSetDefinition::GetTable(), "Definitions/assetsets.xml");
        m_set = m_assets->Get<AssetSet>(InternString("ingame"));
    }

    ~BundleIngameAssets()
    {
        m_set.reset();
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    BundleIngameAssets(const BundleIngameAssets&) = delete;
    BundleIngameAssets& operator=(const BundleIngameAssets&) = delete;

    bool IsLoaded() const { return m_set != nullptr && m_set->IsLoaded(); }
    AssetHandler& Assets() { return *m_assets; }

private:
    std::unique_ptr<AssetHandler> m_assets;
    std::shared_ptr<AssetSet> m_set;
};

class PathDisplayWorld
{
public:
    // Shape bits of a walk-graph node and the edge kinds the display tells apart.
    static constexpr uint32_t kFloor = 4;
    static constexpr uint32_t kRising = 8;
    static constexpr uint32_t kFalling = 16;
    static constexpr int32_t kWalkEdge = 0;
    static constexpr int32_t kLadderEdge = 1;
    static constexpr int32_t kClimbEdge = 3;
    static constexpr int32_t kJumpEdge = 4;
    // Range flags of a move-range entry.
    static constexpr uint32_t kInteraction = 1;
    static constexpr uint32_t kForbidden = 2;
    static constexpr uint32_t kRun = 8;
    static constexpr uint32_t kHidden = 16;
    static constexpr uint32_t kMelee = 32;

    explicit PathDisplayWorld(int32_t width = 16, int32_t height = 6)
    {
        LoadTestMissionDefinitions();
        m_campaign = std::make_shared<Persistent>();
        m_context = std::make_unique<GameContext>(m_campaign);
        m_context->SetState(GameState::Tactics);
        m_world = std::make_unique<WorldState>(m_context.get());
        const std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
        m_map = Enter(MakeTestShip(TestWorldTileset(), {0, 0}, rows));
        for (uint32_t& word : m_map->m_layers[0]->m_cells) {
            word |= TileWord::kRevealed;
        }
        for (GraphNode& node : m_map->GetGraph().GetNodes()) {
            node.m_kind = 0;
            node.m_edges.clear();
        }
        TurnRecord& turns = Turns(*m_world);
        turns.m_turnOrder = {m_world->GetPlayerFaction(), "enemy"};
        turns.m_currentFactionIndex = 0;
        m_walkDefinition = std::make_shared<ActionDefinition>();
        m_walkDefinition->m_showPathUI = true;
    }

    ~PathDisplayWorld()
    {
        if (m_actor != nullptr) {
            m_actor->m_currentAction.reset();
        }
        for (const std::unique_ptr<Entity>& entity : m_entities) {
            m_world->GetRegistry().Erase(*entity);
        }
    }

    PathDisplayWorld(const PathDisplayWorld&) = delete;
    PathDisplayWorld& operator=(const PathDisplayWorld&) = delete;

    WorldState& World() { return *m_world; }
    GameContext& Context() { return *m_context; }
    TileMap& Map() { return *m_map; }
    GraphNode& Node(const iVector2& tile) { return *m_map->GetNodeAt(tile); }

    // Gives each tile the node shape.
    void Shape(std::initializer_list<iVector2> tiles, uint32_t shape)
    {
        for (const iVector2& tile : tiles) {
            Node(tile).m_kind = shape;
        }
    }

    // A fresh move range starting at the tile: its entry is the start's. Entries live in
    // one vector: a reference to one lasts until the next is added.
    PathTree::Entry& StartRange(const iVector2& start)
    {
        PathRequest request;
        request.m_start = start;
        m_world->m_walkRange = std::make_shared<PathTree>(request, &m_map->GetGraph());
        PathTree::Entry& entry = m_world->m_walkRange->GetEntries().emplace_back();
        entry.m_node = &Node(start);
        return entry;
    }

    // Reaches the tile by a new edge of the kind from the tile before it.
    PathTree::Entry& Reach(const iVector2& tile, const iVector2& from, int32_t kind, uint32_t flags = 0)
    {
        GraphNode& source = Node(from);
        source.m_edges.push_back(PathEdge{&source, &Node(tile), kind, 0});
        PathTree::Entry& entry = m_world->m_walkRange->GetEntries().emplace_back();
        entry.m_node = &Node(tile);
        entry.m_backLink = PathCursor{&source.m_edges, int32_t(source.m_edges.size()) - 1};
        entry.m_rangeFlags = flags;
        return entry;
    }

    // Reaches each tile of the chain from the one before it by a walk edge.
    void ReachChain(const std::vector<iVector2>& chain, uint32_t flags = 0)
    {
        for (size_t i = 1; i < chain.size(); ++i) {
            Reach(chain[i], chain[i - 1], kWalkEdge, flags);
        }
    }

    // The player's current actor standing on the tile, with the walk action selected.
    Actor& AddCurrentActor(const iVector2& tile)
    {
        auto made = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("tm_ranger"));
        made->m_physics.SetPosition(fpVector2(120.0f * float(tile.x) + 60.0f, 60.0f * float(tile.y) + 60.0f));
        made->m_currentNode = &Node(tile);
        made->m_currentAction = ActionHandle(new ActionWalk(m_walkDefinition));
        made->m_actionState = Actor::kActionSelected;
        m_actor = Enter(std::move(made));
        TurnRecord& turns = Turns(*m_world);
        turns.m_activeActors = {m_actor->m_id};
        turns.m_currentActorIndex = 0;
        m_world->m_tacticsCamera.m_cursor.m_atTarget = true;
        return *m_actor;
    }

    // A crew member standing on the tile.
    Actor& AddCrew(const iVector2& tile)
    {
        auto made = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("tm_ranger"));
        made->m_currentNode = &Node(tile);
        Actor* crew = Enter(std::move(made));
        Roster(*m_world).m_crew.push_back(crew->m_id);
        return *crew;
    }

    ActionWalk& Walk() { return static_cast<ActionWalk&>(*m_actor->m_currentAction); }

    // Plans the walk along the tiles after the start, as the walk action stores it:
    // destination first.
    void Plan(const std::vector<iVector2>& tilesAfterStart)
    {
        Path& path = WorldRecordAccess::WalkPath(Walk());
        path.Clear();
        for (auto tile = tilesAfterStart.rbegin(); tile != tilesAfterStart.rend(); ++tile) {
            path.m_nodes.push_back(PathNode{&Node(*tile), 0, 0});
        }
    }

    // An object of its own definition, its bounding box the tile's lower half.
    GameObject& AddObject(const iVector2& tile, GameObjectType special, InteractableFunction function)
    {
        auto definition = std::make_shared<GameObjectDefinition>();
        definition->m_specialType = special;
        definition->m_interactable.m_function = function;
        auto object = std::make_unique<GameObject>(GameObject::kSubkindObject, std::move(definition));
        object->m_physics.SetPosition(fpVector2(120.0f * float(tile.x) + 60.0f, 60.0f * float(tile.y) + 60.0f));
        object->m_physics.m_bounds = fpRect(-40.0f, -50.0f, 80.0f, 50.0f);
        return *Enter(std::move(object));
    }

    // An entity the world finds by id, standing at the tile (a zone's entity).
    Entity& AddMarkerObject(const iVector2& tile)
    {
        return AddObject(tile, GameObjectType::None, InteractableFunction::None);
    }

    // Announces a new move range, as the movement rules do after rebuilding it.
    void AnnounceRange() { m_world->MoveRangeChanged.Emit(); }

private:
    template <typename T>
    T* Enter(std::unique_ptr<T> entity)
    {
        T* added = entity.get();
        added->m_id = ++EntityIds(*m_world).m_nextEntityId;
        if (added->GetType() != EntityType::TileMap && m_map != nullptr) {
            added->m_tileMap = m_map->m_id;
        }
        m_world->GetRegistry().Insert(*added);
        added->m_lifecycle = Entity::Lifecycle::Added;
        m_entities.push_back(std::move(entity));
        return added;
    }

    std::shared_ptr<Persistent> m_campaign;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::vector<std::unique_ptr<Entity>> m_entities;
    TileMap* m_map = nullptr;
    Actor* m_actor = nullptr;
    std::shared_ptr<ActionDefinition> m_walkDefinition;
};

} // namespace zov::test
