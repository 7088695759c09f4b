#pragma once

#include "Action.h"
#include "Path.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

namespace test {
struct WorldRecordAccess;
}

// The tactical move, class "Walk": while selected for a player actor it plans a path to
// the tile under the tactics cursor inside the actor's move range; a second click on
// the same tile (or the action bar's confirmation) hands the path to the actor's
// movement. For an AI actor, confirming walks to its chosen order's tile. Performing
// waits until the path is walked. Pointing at an object the actor may use plans the way
// to a tile it is used from (or no way at all beside it); the object is used on arrival.
class ActionWalk : public Action
{
public:
    explicit ActionWalk(std::shared_ptr<const ActionDefinition> definition);
    ~ActionWalk() override;

    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    bool HandleInput(UserInput& input, ActionContext& context) override;
    void Confirm(ActionContext& context) override;
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void OnEnd(ActionContext& context) override;
    // Nothing planned: no path steps and no use target.
    bool IsReady() const override;
    // Path steps are planned.
    bool HasPlannedPath() const override;
    // The use target and the cover click; a plan is made again from the cursor.
    void WriteState(OutputArchive& archive) const override;
    void ReadState(InputArchive& archive) override;

    // The planned route; its node entries run from the destination back to the actor.
    // The world presentation draws it.
    const Path& GetPath() const { return m_path; }
    // The object used on arrival; 0 = none.
    uint32_t GetInteractTargetId() const { return m_interactTargetId; }
    // A plan waits for its confirm: path steps or a use target.
    bool HasPlan() const { return !m_path.IsEmpty() || m_interactTargetId != 0; }
    // The action bar's confirm: the plan is committed with the next input.
    void RequestConfirm() { m_confirmRequested = true; }

    // The cursor's snapped area (corner, then width and height) at the last input.
    iVector2 m_lastSnap[2] = {{0, 0}, {0, 0}};
    iVector2 m_lastCursorTile{-1, -1};
    iVector2 m_coverClickTile{-1, -1};
    bool m_coverClick = false;

private:
    // Tests lay a plan without walking the cursor there.
    friend struct test::WorldRecordAccess;

    Path m_path;
    bool m_confirmRequested = false;
    uint32_t m_interactTargetId = 0;

    // Plans to a usable object at tile, else to the tile's stand tile, from the move
    // range; whether a plan (path steps or a use target) exists.
    bool PlanPath(ActionContext& context, const iVector2& tile);
    // Plans the use of the first object at tile the actor may use by walking: a path to
    // one of its use tiles, or an empty path when the actor already stands on one.
    // Whether it planned; the use target is set only then.
    bool PlanPathToObject(ActionContext& context, const iVector2& tile);
    // Uses the target; enemies learn of the actor once the walk graph changes.
    void UseTarget(ActionContext& context);
    // A node there and nobody standing on it.
    static bool IsFreeTile(ActionContext& context, const iVector2& tile);
    // The actor's path is set: performing starts and the movement is paid.
    static void StartWalking(ActionContext& context);
};

} // namespace zov
