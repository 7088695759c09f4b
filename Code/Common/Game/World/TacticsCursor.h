#pragma once

#include "fpVector2.h"
#include "TileSize.h"
#include "iRect.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Actor;
class PathTree;
class UserInput;
class WorldState;
enum class GameState : int32_t;
struct FrameTime;
struct GraphNode;
struct PathEdge;

// The tile cursor of the tactical input: where to walk, which target to pick. It moves
// tile by tile with the move actions, following the current actor's move range or a
// list of highlighted tiles, or follows the pointer.
//
// An action that wants the cursor calls Activate in every step; an input step without
// that call switches it off. The next activation centres it on the current actor again
// unless that actor is still the centred one. Main thread only.
class TacticsCursor
{
public:
    // Mode bits of Activate.
    static constexpr uint32_t kModeNoPointer = 1;    // the pointer never moves it
    static constexpr uint32_t kModeFree = 2;         // steps add the direction without snapping
    static constexpr uint32_t kModePathTree = 4;     // candidates from the current actor's move range
    static constexpr uint32_t kModeSkipNoTarget = 8; // range tiles marked "not a walk target" are passed through
    static constexpr uint32_t kModeFlag4 = 16;       // kept for the actions
    static constexpr uint32_t kModeNarrowCone = 32;  // two-pass search with a narrow cone
    // The walk action's mode (bits 2 to 5).
    static constexpr uint32_t kModeWalk = 60;

    // world owns the cursor and outlives it.
    explicit TacticsCursor(WorldState* world);

    TacticsCursor(const TacticsCursor&) = delete;
    TacticsCursor& operator=(const TacticsCursor&) = delete;

    // Clears the held flag and counts the step delay down.
    void Tick(const FrameTime& time);
    // Keeps the cursor on for this step with the given mode bits; the first activation
    // centres it on the current actor.
    void Activate(uint32_t mode);
    void SetHighlightTiles(const std::vector<iVector2>& tiles);
    // Moves the cursor by key steps or the pointer. Never consumes the input as
    // handled: returns false always.
    bool HandleInput(UserInput& input);

    // The node an actor would stand on for the tile: the tile's own when standable, else
    // (unless its second flags meet mask) the first of the reach tiles above it that is
    // standable or meets mask, else the nearest standable node within the search depth.
    GraphNode* FindStandTile(const iVector2& tile, uint32_t mask) const;
    // The area the cursor highlights: from the stand node up by the search depth, or the
    // target tile alone.
    iRect GetSnappedTile() const;

    WorldState* GetWorld() const { return m_world; }

    // Stops the cursor and forgets what it was doing (turn changes, scripted camera
    // flights): inactive, no target flags, list mode, no highlight tiles, no centred actor.
    void Reset();

    static fpVector2 GetTileCentre(const iVector2& tile);

    iVector2 m_currentTile{0, 0};
    iVector2 m_targetTile{0, 0};
    fpVector2 m_position{0.0f, 0.0f};
    bool m_atTarget = false;
    bool m_clicked = false;
    bool m_freeMovement = false;
    bool m_modeFlag4 = false;
    bool m_held = false;
    float m_stepDelay = 0.0f;
    int32_t m_searchDepth = 4;
    int32_t m_reach = 1;
    uint32_t m_centredActor = 0;
    int32_t m_pointerDriven = 0;
    uint32_t m_mode = 0;
    bool m_active = false;
    bool m_activatedThisStep = false;
    bool m_listMode = true;
    std::vector<iVector2> m_highlightTiles;

private:
    void Step(const iVector2& direction, bool repeated);
    iVector2 FindNextTile(const iVector2& direction, bool repeated) const;
    // Walks the graph out of the target tile's node; updates best and bestScore when it
    // finds a better tile.
    void FindPathStep(const iVector2& direction, const PathTree& tree, const Actor& actor, float& bestScore,
                      iVector2& best) const;
    void HandlePointer(UserInput& input);

    WorldState* m_world;
};

// The four move actions as {right - left, down - up}.
iVector2 GetMoveDirectionHeld(const UserInput& input);
iVector2 GetMoveDirectionHeldConsume(UserInput& input);
iVector2 GetMoveDirectionPressed(const UserInput& input);
iVector2 GetMoveDirectionPressedConsume(UserInput& input);
// Key-repeat ticks (the press included), consumed.
iVector2 GetMoveDirectionRepeat(UserInput& input);

// The held direction of this input step while roaming, for the roam action. One for the
// process, like the input it snapshots; main thread only.
void ClearHeldMoveSnapshot();
// Stores the held direction (consuming it) when the state is roaming and the HUD menus
// declined the input.
void SnapshotHeldMove(UserInput& input, GameState state, bool menusDeclined);
iVector2 GetHeldMoveSnapshot();

} // namespace zov
