#pragma once

#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class UserInput;
class WorldState;
struct FrameTime;

// The tile cursor of the tactical input. Only its state and the back pointer to its
// world exist so far; the input and movement rules come with the game's tactics.
class TacticsCursor
{
public:
    // world owns the cursor and outlives it.
    explicit TacticsCursor(WorldState* world);

    TacticsCursor(const TacticsCursor&) = delete;
    TacticsCursor& operator=(const TacticsCursor&) = delete;

    // The cursor's input and movement come with the game's tactics.
    void Update(const FrameTime& time);
    void HandleInput(UserInput& input);

    WorldState* GetWorld() const { return m_world; }

    // Stops the cursor and forgets what it was doing (turn changes, scripted camera
    // flights): inactive, no target flags, list mode, no highlight tiles, no centred actor.
    void Reset();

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
    WorldState* m_world;
};

} // namespace zov
