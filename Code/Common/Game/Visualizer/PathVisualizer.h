#pragma once

#include "Event.h"
#include "HashMapRH.h"
#include "Path.h"
#include "PathTree.h"
#include "Sprite.h"
#include "TexturedPath.h"
#include "Texture.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

class Actor;
class AssetHandler;
class GameObject;
class IColorTextureOverlay;
class SpriteManager;
class WorldState;
struct RenderContext;

// Keys of the marker table: what the end of a planned route shows. The run bit is added
// for a destination reached only by running; forbidden has no run variant.
enum PathMarkerKind : uint32_t
{
    PathMarker_Forbidden = 0,
    PathMarker_Run = 1,
    PathMarker_Plain = 2,
    PathMarker_Cover = 4,
    PathMarker_Interaction = 8,
    PathMarker_Melee = 16,
};

// The current actor's move display over the world during the player's turn: the outline
// of every reachable tile, the line of the planned route, the marker at its end, the
// no-shoot warning, boxes around reachable doors and cover, the slots of evacuation and
// trigger zones, and the aim handle of mouse aiming.
//
// The reach outline is rebuilt only when the world announces a new move range, the route
// line only then or when the walk action's planned nodes or target change; drawing only
// walks what was stored. Each reached tile keeps the 3 x 3 lattice of sub-points its
// floor and slope strokes run through; the route inside a tile is searched on that
// lattice, always taking the open sub-point of lowest (column, row), so the same tree
// draws the same line in every run.
//
// Neither the handler (may be null: no sprites, no textures) nor the world is owned;
// both outlive it. Main thread, except construction, which runs with the Visualizer on
// the worker; it writes nothing to the world but one sound request.
class PathVisualizer
{
public:
    // Sub-point (column, row) of tile (x, y) lies at (120 x + 60 column, 60 y + 30 row);
    // row 2 is the floor line.
    struct SubPoint
    {
        int32_t column = 0;
        int32_t row = 0;
        bool operator==(const SubPoint&) const = default;
    };

    // One tile of the reach area: its strokes as links between lattice sub-points.
    struct ReachTile
    {
        iVector2 tile;
        bool run = false;
        uint32_t nodeShape = 0;
        int32_t arrivalKind = 0;
        std::optional<iVector2> previousTile;
        // Bit (3 column + row) per sub-point on a stroke; links[i] holds the bits of the
        // neighbours of sub-point i along the strokes.
        uint16_t subPoints = 0;
        std::array<uint16_t, 9> links{};
    };

    // The slot and crew sprites of one shown zone.
    struct ZoneSlotSprites
    {
        std::vector<SpritePtr> slots;
        std::vector<SpritePtr> crew; // never shrinks
        bool seen = false;
    };

    // Shape bits of a walk-graph node: each draws one stroke across the tile.
    static constexpr uint32_t kShapeFloor = 4;
    static constexpr uint32_t kShapeRising = 8;
    static constexpr uint32_t kShapeFalling = 16;
    // Range flags of a move-range entry.
    static constexpr uint32_t kEntryInteraction = 1;
    static constexpr uint32_t kEntryForbidden = 2;
    static constexpr uint32_t kEntryRun = 8;
    static constexpr uint32_t kEntryHidden = 16;
    static constexpr uint32_t kEntryMelee = 32;

    // The marker sprites of each PathMarkerKind key, in the sprite set "UI/ui".
    static const std::vector<std::pair<uint32_t, const char*>>& GetMarkerTable();

    PathVisualizer(AssetHandler* handler, WorldState& world);
    ~PathVisualizer();

    PathVisualizer(const PathVisualizer&) = delete;
    PathVisualizer& operator=(const PathVisualizer&) = delete;

    // Once on the main thread before the first render: the overlay effect of the lines.
    void CreateRenderResources();
    // Once per fixed step; a step of dt <= 0 changes nothing.
    void Update(float dt);
    // Into the context's quad batch, which the caller has begun; leaves it begun.
    void Render(RenderContext& context);
    // Raised by the world's move-range event.
    void OnPathTreeChanged() { m_dirty = true; }

    // The marker kind a reached destination asks for.
    uint32_t GetMarkerKind(const PathTree::Entry& entry) const;
    // Where the end marker of a route that ends on the tile stands: its shadow on the
    // tile's floor line, where the actor's feet will be.
    static fpVector2 GetMarkerPosition(const iVector2& tile);

    // What the last rebuild made, for tests and the benchmark.
    const std::vector<ReachTile>& GetReachTiles() const { return m_reachTiles; }
    const ReachTile* FindReachTile(const iVector2& tile) const;
    const std::vector<PathPoint>& GetWalkLine() const { return m_walkLine; }
    const std::vector<PathPoint>& GetRunLine() const { return m_runLine; }
    const std::vector<PathPoint>& GetStartStroke() const { return m_startStroke; }
    const std::vector<PathPoint>& GetGoalStroke() const { return m_goalStroke; }
    const Sprite* GetEndMarker() const { return m_endMarker.get(); }
    const Sprite* GetNoShootIcon() const { return m_noShootShown ? m_noShootIcon.get() : nullptr; }
    const Sprite* GetAimHandle() const { return m_aimHandle.get(); }
    float GetAimHandleAlpha() const { return m_aimAlpha; }
    const std::unordered_map<uint32_t, ZoneSlotSprites>& GetZoneSlots() const { return m_zoneSlots; }
    const std::unordered_set<uint32_t>& GetWalkBoxes() const { return m_walkBoxes; }
    const std::unordered_set<uint32_t>& GetSprintBoxes() const { return m_sprintBoxes; }
    bool IsStartRun() const { return m_startRun; }
    bool IsGoalRun() const { return m_goalRun; }

    // Rebuilds the reach area from the world's move range now (the dirty path does this).
    void RebuildReachArea();
    // Builds the four point lists anew for tiles[0] = start ... tiles.back() = destination.
    void BuildPathLine(const std::vector<iVector2>& tiles);

private:
    // The world's selected actor while it is active; null otherwise.
    Actor* GetCurrentActor() const;
    const PathTree::Entry* FindTreeEntry(const iVector2& tile) const;

    // Reach area.
    void AddReachTile(const iVector2& tile);
    ReachTile& FindOrAddReachTile(const iVector2& tile);
    static void AddTileStroke(ReachTile& reach, const std::array<SubPoint, 3>& stroke);

    // Path line.
    void ClearLine();
    void AppendTileRoute(const ReachTile& reach, SubPoint goalSide, SubPoint startSide, bool nextRun);
    // The sub-points from `from` to `to` along the tile's strokes, `from` first; empty
    // when either is off the strokes or they are not linked.
    static bool FindSubPointRoute(const ReachTile& reach, SubPoint from, SubPoint to, std::vector<SubPoint>& route);
    static SubPoint GetFacingSubPoint(uint32_t shape, const iVector2& from, const iVector2& to);
    static SubPoint GetDepartureSubPoint(const ReachTile& reach, const iVector2& own, const iVector2& other);
    static SubPoint GetArrivalSubPoint(const ReachTile& reach, uint32_t previousShape, const iVector2& own,
                                       const iVector2& previous);
    static void AppendWholeStroke(const ReachTile& reach, std::vector<PathPoint>& list);
    static PathPoint PointOf(const iVector2& tile, SubPoint point);

    // Markers, aim handle, zone slots and boxes.
    void UpdateEndMarker(const Path& path, uint32_t targetId, const PathTree::Entry* entry);
    void UpdateNoShootIcon(const Actor& actor, const Path& path, const PathTree::Entry* entry);
    void UpdateNoShootPulse(float dt);
    void UpdateAimHandle(float dt);
    void UpdateZoneSlots(float dt);
    void CollectBoxTargets(const PathTree::Entry& entry);
    void AddCoverBox(const PathTree::Entry& entry, const GameObject& object);
    void DrawActionBoxes(RenderContext& context, const std::unordered_set<uint32_t>& set, const Texture& corner,
                         const Texture& box) const;

    // Render.
    bool ShowsPathLines(const Actor* actor) const;
    void BeginOverlayPass(RenderContext& context, const Texture& overlay);
    void DrawReachOutline(RenderContext& context) const;

    AssetHandler* m_handler;
    WorldState& m_world;
    EventConnections m_connections;
    double m_time = 0.0;
    std::shared_ptr<SpriteManager> m_uiSprites;
    std::unordered_map<uint32_t, SpritePtr> m_markerSprites;
    SpritePtr m_endMarker;
    SpritePtr m_noShootIcon;
    SpritePtr m_aimHandle;
    bool m_aimGrabbed = false;
    bool m_aimIntroStarted = false;
    fpVector2 m_aimPosition;
    float m_aimAlpha = 0.0f;
    bool m_dirty = false;
    Path m_cachedPath;
    bool m_startRun = false;
    bool m_goalRun = false;
    bool m_noShootShown = false;
    bool m_noShootPulse = false;
    std::unordered_map<uint32_t, ZoneSlotSprites> m_zoneSlots;
    // The reach tiles in the order they were added, and their index by tile.
    std::vector<ReachTile> m_reachTiles;
    struct TileKeyHash
    {
        uint64_t operator()(uint64_t key) const;
    };
    HashMapRH<uint64_t, uint32_t, TileKeyHash> m_reachIndex;
    std::vector<SubPoint> m_route; // scratch of the route search
    std::vector<PathPoint> m_walkLine;
    std::vector<PathPoint> m_runLine;
    std::vector<PathPoint> m_startStroke;
    std::vector<PathPoint> m_goalStroke;
    std::vector<iVector2> m_lineTiles; // scratch of the line rebuild
    Texture m_lineOverlayActive;
    Texture m_lineOverlayPassive;
    std::unique_ptr<IColorTextureOverlay> m_overlayEffect;
    Texture m_lineActiveWalk;
    Texture m_lineActiveRun;
    Texture m_linePassiveWalk;
    Texture m_linePassiveRun;
    uint32_t m_cachedTarget = 0;
    std::unordered_set<uint32_t> m_walkBoxes;
    std::unordered_set<uint32_t> m_sprintBoxes;
    Texture m_boxActionCorner;
    Texture m_boxSprintCorner;
    Texture m_boxAction;
    Texture m_boxSprint;
};

} // namespace zov
