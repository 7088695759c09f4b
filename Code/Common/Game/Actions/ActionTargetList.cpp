#include "ActionTargetList.h"

#include "Action.h"

namespace zov {

ActionTargetList::ActionTargetList() = default;

ActionTargetList::~ActionTargetList() = default;

// UNFINISHED: bodies follow.
void ActionTargetList::BuildTargets(const std::vector<uint32_t>& ids, ActionContext&)
{
    if (&ids != &m_targetIds) {
        m_targetIds = ids;
    }
    m_targetTiles.clear();
    m_selectedId = 0;
    m_confirmed = false;
    m_surround = false;
}

bool ActionTargetList::HandleTargetInput(UserInput&, ActionContext&, const FrameTime&)
{
    return false;
}

void ActionTargetList::SelectUnderPointer(UserInput&, ActionContext&) {}

bool ActionTargetList::ConfirmAtCursor(ActionContext&)
{
    return false;
}

bool ActionTargetList::SelectAtTile(const iVector2&, ActionContext&)
{
    return false;
}

bool ActionTargetList::AutoSelect(ActionContext&)
{
    return false;
}

void ActionTargetList::SetSelection(uint32_t id, bool confirmed)
{
    m_surround = false;
    m_selectedId = id;
    m_confirmed = confirmed;
}

void ActionTargetList::SetMode(bool surround, bool confirmed)
{
    m_surround = surround;
    m_confirmed = confirmed;
}

void ActionTargetList::ResetCursor(ActionContext&) {}

} // namespace zov
