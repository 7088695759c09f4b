#pragma once

#include "Action.h"
#include "Path.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

// The tactical move: while selected for a player actor it plans a path to the tile under
// the tactics cursor (or to an object there the actor can use by walking); a
// confirmation hands the path to the actor's movement, and performing waits until the
// path is walked and the object used.
class ActionWalk : public Action
{
public:
    explicit ActionWalk(std::shared_ptr<const ActionDefinition> definition);
    ~ActionWalk() override;

    // The planned route; its node entries run from the destination back to the actor.
    Path m_path;
    // Set by the action bar: commit the plan with the next input.
    bool m_confirmRequested = false;
    // The cursor's snapped area (corner, size) at the last input.
    iVector2 m_lastSnap[2] = {{0, 0}, {0, 0}};
    iVector2 m_lastCursorTile{-1, -1};
    // The object used on arrival; 0 = none.
    uint32_t m_interactTargetId = 0;
    iVector2 m_coverClickTile{-1, -1};
    bool m_coverClick = false;
};

} // namespace zov
