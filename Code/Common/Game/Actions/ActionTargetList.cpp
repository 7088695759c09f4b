/*
 * Turns a cursor tile, a pointer position or an AI cost into one selected id, with 0 meaning no
 * selection. BuildTargets comes first: it stores the tiles that SelectAtTile compares, while
 * SelectUnderPointer and AutoSelect look the targets up afresh. In HandleTargetInput the pointer
 * pick merely writes the cursor's tile and click, and the confirm and hover steps then read them
 * back from there, so that order matters.
 */
#include "ActionTargetList.h"

#include "Action.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "GameObject.h"
#include "PointerState.h"
#include "ScreenTable.h"
#include "Simulator.h"
#include "TacticsCursor.h"
#include "UserInput.h"
#include "WorldState.h"

#include <climits>
#include <cstdlib>
#include <limits>

namespace zov {

namespace {

// The tile of a target that is gone: no cursor tile can ever equal it.
constexpr iVector2 kTargetListNoTile{INT_MIN, INT_MIN};

// Where the target stands for the cursor: a walking actor at the end of its path.
iVector2 TargetListTile(const GameObject& target, const ActionContext& context)
{
    const Actor* actor = target.IsActor() ? static_cast<const Actor*>(&target) : nullptr;
    if (actor != nullptr && context.simulator != nullptr) {
        return context.simulator->GetActorSimulator().GetPathHeadTile(*actor);
    }
    return target.GetTile();
}

} // namespace

ActionTargetList::ActionTargetList() = default;

ActionTargetList::~ActionTargetList() = default;

void ActionTargetList::BuildTargets(const std::vector<uint32_t>& ids, ActionContext& context)
{
    // The list's own ids may be passed to refresh the tiles after targets moved or vanished; there
    // is nothing to copy then.
    if (&ids != &m_targetIds) {
        m_targetIds = ids;
    }
    m_targetTiles.clear();
    m_targetTiles.reserve(m_targetIds.size());
    // A lost target still gets an entry, which keeps both vectors index-aligned: ids 7 and 9 with
    // 9 gone give the tile of 7 followed by the no-tile value.
    for (const uint32_t id : m_targetIds) {
        const GameObject* target = context.world->FindGameObject(id);
        m_targetTiles.push_back(target != nullptr ? TargetListTile(*target, context) : kTargetListNoTile);
    }
    m_selectedId = 0;
    m_confirmed = false;
    m_surround = false;
}

bool ActionTargetList::HandleTargetInput(UserInput& input, ActionContext& context, const FrameTime& /*time*/)
{
    TacticsCursor& cursor = context.world->m_tacticsCamera.m_cursor;
    cursor.Activate(TacticsCursor::kModeNoPointer);
    std::vector<iVector2> highlight;
    for (const iVector2& tile : m_targetTiles) {
        if (tile != kTargetListNoTile) {
            highlight.push_back(tile);
        }
    }
    cursor.SetHighlightTiles(highlight);
    if (GetPointerScreenIndex() == 0) {
        SelectUnderPointer(input, context);
    }
    // The pointer pick may have replaced m_clicked, so this test has to follow it. The input
    // counts as used even when ConfirmAtCursor finds nothing to select or confirm.
    if (cursor.m_clicked || input.WasPressed("activate")) {
        ConfirmAtCursor(context);
        return true;
    }
    // Hovering moves the selection without confirming it, so a later click on the same target
    // finds it selected and confirms at once.
    if (cursor.m_pointerDriven != 0) {
        SelectAtTile(cursor.m_targetTile, context);
    }
    return false;
}

void ActionTargetList::SelectUnderPointer(UserInput& input, ActionContext& context)
{
    const PointerState& pointer = input.GetPointerState();
    if (!pointer.IsActive()) {
        return;
    }
    WorldState& world = *context.world;
    const fpVector2 p = world.m_tacticsCamera.m_view.ScreenToWorld(pointer.GetPosition());
    const GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const uint32_t id : m_targetIds) {
        const GameObject* target = world.FindGameObject(id);
        if (target == nullptr) {
            continue;
        }
        const fpRect& box = target->m_physics.m_bounds;
        const fpVector2 position = target->m_physics.GetPosition();
        // The bounds are relative to the position. Left and top edges count as inside, right and
        // bottom edges as outside.
        const float left = position.x + box.x;
        const float top = position.y + box.y;
        if (p.x < left || p.y < top || p.x >= left + box.w || p.y >= top + box.h) {
            continue;
        }
        const fpVector2 d = target->m_physics.GetBoundsCentre() - p;
        // The squared distance orders targets the same as the real one; on a tie the earlier id
        // stays.
        const float distance = d.x * d.x + d.y * d.y;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = target;
        }
    }
    if (best == nullptr) {
        return;
    }
    TacticsCursor& cursor = world.m_tacticsCamera.m_cursor;
    cursor.m_targetTile = TargetListTile(*best, context);
    cursor.m_currentTile = cursor.m_targetTile;
    // The cursor itself ignores the pointer in this mode; the pick is pointer control.
    cursor.m_pointerDriven = 1;
    cursor.m_clicked = pointer.WasPressed();
}

bool ActionTargetList::ConfirmAtCursor(ActionContext& context)
{
    // False covers both an already selected target and a tile without one, so either leads on to
    // confirming the current selection. With 7 selected, a click on 9's tile switches to 9; the
    // next one there confirms 9.
    if (SelectAtTile(context.world->m_tacticsCamera.m_cursor.m_targetTile, context)) {
        return true;
    }
    if (m_selectedId != 0) {
        m_confirmed = true;
        return true;
    }
    return false;
}

bool ActionTargetList::SelectAtTile(const iVector2& tile, ActionContext& /*context*/)
{
    for (size_t i = 0; i < m_targetTiles.size() && i < m_targetIds.size(); ++i) {
        if (m_targetTiles[i] != tile) {
            continue;
        }
        if (m_targetIds[i] == m_selectedId) {
            return false;
        }
        m_selectedId = m_targetIds[i];
        return true;
    }
    return false;
}

bool ActionTargetList::AutoSelect(ActionContext& context)
{
    const Actor& actor = *context.actor;
    const iVector2 own = actor.GetTile();
    const GameObject* best = nullptr;
    iVector2 bestTile;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (const uint32_t id : m_targetIds) {
        const GameObject* target = context.world->FindGameObject(id);
        if (target == nullptr) {
            continue;
        }
        const iVector2 tile = TargetListTile(*target, context);
        // Widened before subtracting, so tiles far apart cannot overflow int.
        const int64_t dx = static_cast<int64_t>(tile.x) - own.x;
        const int64_t dy = static_cast<int64_t>(tile.y) - own.y;
        int64_t cost = std::llabs(dx) + std::llabs(dy);
        // A target behind the actor would make it turn round first.
        if (dx != 0 && (dx > 0) != (actor.m_facing.x > 0.0f)) {
            // Facing right, a target 2 tiles to the left costs 12 and loses to one 5 tiles to the
            // right; a target in the actor's own column never pays this.
            cost += 10;
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = target;
            bestTile = tile;
        }
    }
    if (best == nullptr) {
        return false;
    }
    m_selectedId = best->m_id;
    TacticsCursor& cursor = context.world->m_tacticsCamera.m_cursor;
    cursor.m_targetTile = bestTile;
    cursor.m_currentTile = bestTile;
    // An old click would otherwise make the next HandleTargetInput treat the automatic pick as
    // clicked.
    cursor.m_clicked = false;
    return true;
}

void ActionTargetList::SetSelection(uint32_t id, bool confirmed)
{
    m_surround = false;
    m_selectedId = id;
    m_confirmed = confirmed;
}

// Keeps the selected id, while SetSelection drops surround; confirming here makes GetConfirmedId
// return the id picked before.
void ActionTargetList::SetMode(bool surround, bool confirmed)
{
    m_surround = surround;
    m_confirmed = confirmed;
}

void ActionTargetList::ResetCursor(ActionContext& context)
{
    context.world->m_tacticsCamera.m_cursor.Reset();
}

} // namespace zov
