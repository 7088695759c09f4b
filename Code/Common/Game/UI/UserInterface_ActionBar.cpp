/*
 * Stores the callbacks, refresh request and prompt lines handed to the interface, so callers may
 * set them before the widgets exist. Widgets already present get some of them pushed at once. The
 * refresh and prompt-change flags instead wait until a Take call reads and clears them.
 */
#include "UserInterface.h"

#include "ActionsUI.h"
#include "ButtonsUI.h"
#include "TacticsUI.h"

#include <utility>

namespace zov {

void UserInterface::SetSelectActionCallback(SelectActionCallback callback)
{
    m_selectAction = std::move(callback);
    if (m_tacticsBar) {
        m_tacticsBar->SetSelectActionCallback(m_selectAction);
    }
}

void UserInterface::SetDeselectActionCallback(DeselectActionCallback callback)
{
    m_deselectAction = std::move(callback);
}

void UserInterface::SetActionButtonCallback(ActionButtonCallback callback)
{
    m_actionButton = std::move(callback);
}

void UserInterface::AttachActionsUI(ActionsUI* bar)
{
    m_actionsBar = bar;
    // The highlight may have been asked for before the bar was built.
    bar->SetEndTurnHighlighted(m_endTurnHighlight);
}

void UserInterface::DetachActionsUI(const ActionsUI* bar)
{
    // A bar that leaves after another has attached must not clear the newer pointer.
    if (m_actionsBar == bar) {
        m_actionsBar = nullptr;
    }
}

void UserInterface::RefreshActionBar(bool forced)
{
    m_actionBarRefresh = true;
    // Forced is sticky: a forced request followed by an unforced one before the take still reports
    // forced.
    m_actionBarForced = m_actionBarForced || forced;
}

bool UserInterface::TakeActionBarRefresh(bool& forced)
{
    forced = m_actionBarForced;
    const bool requested = m_actionBarRefresh;
    m_actionBarRefresh = false;
    m_actionBarForced = false;
    return requested;
}

// True means only that a callback was set and ran; its outcome is not reported.
bool UserInterface::SelectAction(uint32_t actorId, const ActionHandle& action) const
{
    if (!m_selectAction) {
        return false;
    }
    m_selectAction(actorId, action);
    return true;
}

bool UserInterface::DeselectAction(uint32_t actorId) const
{
    if (!m_deselectAction) {
        return false;
    }
    m_deselectAction(actorId);
    return true;
}

bool UserInterface::PressActionButton(uint32_t actorId, const ActionHandle& action) const
{
    if (!m_actionButton) {
        return false;
    }
    m_actionButton(actorId, action);
    return true;
}

void UserInterface::SetButtonPrompts(const std::vector<PromptLine>& lines, uint8_t mode, bool fade)
{
    // The strip rebuilds only when the list changed.
    if (lines != m_promptLines || mode != m_promptMode) {
        m_promptLines = lines;
        m_promptMode = mode;
        m_promptsChanged = true;
    }
    // Fade is stored outside the comparison, so changing it alone never raises the changed flag.
    m_promptFade = fade;
    if (m_buttons) {
        m_buttons->SetPromptsAndFade(lines, mode, fade ? 1 : 0);
    }
}

void UserInterface::SetButtonPromptsAt(const std::vector<PromptLine>& lines, const fpVector2& anchor, bool fade)
{
    m_promptAnchor = anchor;
    if (m_buttons) {
        m_buttons->SetPosition(anchor);
    }
    // Mode 4 takes part in the comparison, so the same lines coming from mode 0 count as a change,
    // while a moved anchor alone does not.
    SetButtonPrompts(lines, 4, fade);
}

bool UserInterface::TakePromptsChanged()
{
    const bool changed = m_promptsChanged;
    m_promptsChanged = false;
    return changed;
}

} // namespace zov
