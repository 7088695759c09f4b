/*
 * Stores a flag word, a value and a repeat timer for each action name, together with the axis
 * readings, the step's text and the pointer. During a step the writers (Press, SetDown,
 * HoldAction, RaiseValue and the like) add to this state, AdvanceTime produces key repeats, and
 * readers then query it. The Is/Was trigger queries consume what they read, while the Peek
 * variants leave it in place. EndStep drops what belonged to the step and turns a hold that was no
 * longer reported into a release.
 */
#include "UserInput.h"

#include <algorithm>

namespace zov {
namespace {

// The bits that make an action count as active (IsIdle, CollectActive).
constexpr uint32_t kActiveBits = kInputTriggerBits | kInputHeld | kInputRefreshed;

bool IsActive(const UserInput::ActionState& state)
{
    // The available and digital bits do not count, so an action that is merely bound stays
    // inactive.
    return (state.m_flags & kActiveBits) != 0 || state.m_value > 0.0f;
}

} // namespace

UserInput::UserInput() : m_deviceType(GetDefaultInputDeviceType()) {}

const UserInput::ActionState* UserInput::FindAction(std::string_view action) const
{
    const auto found = m_actions.find(action);
    return found == m_actions.end() ? nullptr : &found->second;
}

UserInput::ActionState& UserInput::Touch(std::string_view action)
{
    // Writers create a missing entry here; queries go through find and never add one.
    auto found = m_actions.find(action);
    if (found == m_actions.end()) {
        found = m_actions.emplace(std::string(action), ActionState()).first;
    }
    return found->second;
}

uint32_t UserInput::TestTriggers(std::string_view action, uint32_t mask, bool consume)
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end()) {
        return 0;
    }
    // The result is taken before consuming. The mask limits only the answer: consuming clears all
    // four trigger bits, whichever was asked for. With flags 3 (down and pressed), WasReleased
    // returns false and still leaves 0. To test several triggers of one action, use GetTriggers or
    // the Peek methods.
    const uint32_t result = found->second.m_flags & mask;
    if (consume) {
        found->second.m_flags &= ~kInputTriggerBits;
    }
    return result;
}

bool UserInput::IsDown(std::string_view action)
{
    return TestTriggers(action, kInputDown, true) != 0;
}

bool UserInput::WasPressed(std::string_view action)
{
    return TestTriggers(action, kInputPressed, true) != 0;
}

bool UserInput::WasReleased(std::string_view action)
{
    return TestTriggers(action, kInputReleased, true) != 0;
}

bool UserInput::IsRepeat(std::string_view action)
{
    return TestTriggers(action, kInputRepeat, true) != 0;
}

bool UserInput::GetTriggers(std::string_view action, uint32_t& triggers)
{
    triggers = TestTriggers(action, kInputTriggerBits, true);
    return triggers != 0;
}

bool UserInput::PeekDown(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputDown) != 0;
}

bool UserInput::PeekPressed(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputPressed) != 0;
}

bool UserInput::PeekReleased(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputReleased) != 0;
}

bool UserInput::PeekRepeat(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputRepeat) != 0;
}

bool UserInput::PeekTriggers(std::string_view action, uint32_t& triggers) const
{
    const ActionState* state = FindAction(action);
    triggers = state ? (state->m_flags & kInputTriggerBits) : 0;
    return triggers != 0;
}

float UserInput::GetValue(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state ? state->m_value : 0.0f;
}

bool UserInput::IsDigital(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputDigital) != 0;
}

bool UserInput::IsAnalogue(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    // An action without an entry is neither digital nor analogue, so this is not the plain
    // opposite of IsDigital.
    return state && (state->m_flags & kInputDigital) == 0;
}

bool UserInput::IsAvailable(std::string_view action) const
{
    const ActionState* state = FindAction(action);
    return state && (state->m_flags & kInputAvailable) != 0;
}

void UserInput::ClearTriggers()
{
    for (auto& [name, state] : m_actions) {
        // The held bit survives, so a source that keeps reporting its hold does not cause a second
        // press in the next step.
        state.m_flags &= ~kInputTriggerBits;
    }
    m_pointer.ClearTriggers();
    m_text.clear();
}

bool UserInput::IsIdle() const
{
    return std::none_of(m_actions.begin(), m_actions.end(), [](const auto& entry) { return IsActive(entry.second); });
}

bool UserInput::NothingPressed() const
{
    return std::none_of(m_actions.begin(), m_actions.end(),
                        [](const auto& entry) { return (entry.second.m_flags & kInputPressed) != 0; });
}

void UserInput::CollectActive(std::vector<std::string>& names) const
{
    // Appends to the caller's list without emptying it first.
    for (const auto& [name, state] : m_actions) {
        if (IsActive(state)) {
            names.push_back(name);
        }
    }
}

void UserInput::SetAxis(InputAxis axis, float value)
{
    if (axis >= 0 && axis < kInputAxisCount) {
        m_axes[size_t(axis)] = value;
    }
}

float UserInput::GetAxis(InputAxis axis) const
{
    return axis >= 0 && axis < kInputAxisCount ? m_axes[size_t(axis)] : 0.0f;
}

void UserInput::Press(std::string_view action, bool digital)
{
    ActionState& state = Touch(action);
    // The repeat bit is set with the press, so a reader that waits for repeats reacts at once;
    // further ticks follow after kRepeatDelay.
    state.m_flags |= kInputDown | kInputPressed | kInputRepeat | (digital ? kInputDigital : 0u);
    state.m_repeatTimer = kRepeatDelay;
}

void UserInput::SetDown(std::string_view action, bool digital)
{
    // Leaves the repeat timer alone, because a button that stays down renews this bit each step
    // and must not restart the delay.
    Touch(action).m_flags |= kInputDown | (digital ? kInputDigital : 0u);
}

void UserInput::SetReleased(std::string_view action)
{
    // The down bit is not removed, so a button pressed and released within one step shows both.
    Touch(action).m_flags |= kInputReleased;
}

void UserInput::RaiseValue(std::string_view action, float amount)
{
    ActionState& state = Touch(action);
    // Several inputs may drive one action: the largest amount wins, capped at 1. Amounts 0.4 and
    // then 0.7 give 0.7; 1.5 gives 1.
    state.m_value = std::min(1.0f, std::max(state.m_value, amount));
}

void UserInput::HoldAction(std::string_view action, bool digital)
{
    ActionState& state = Touch(action);
    // No held bit means the hold starts now, so only this first report counts as a press. Later
    // reports just renew down and refreshed, which EndStep removes every time.
    if ((state.m_flags & kInputHeld) == 0) {
        state.m_flags |= kInputPressed | kInputRepeat;
        state.m_repeatTimer = kRepeatDelay;
    }
    state.m_flags |= kInputDown | kInputHeld | kInputRefreshed | (digital ? kInputDigital : 0u);
}

void UserInput::SetAvailableActions(const InputNameSet& actions)
{
    // Cleared everywhere first, so actions absent from the new set lose the bit.
    for (auto& [name, state] : m_actions) {
        state.m_flags &= ~kInputAvailable;
    }
    for (const std::string& name : actions) {
        Touch(name).m_flags |= kInputAvailable;
    }
}

void UserInput::AdvanceTime(float dt)
{
    for (auto& [name, state] : m_actions) {
        // EndStep removes the down bit, so the step's input has to be reported before this runs,
        // or no timer advances.
        if ((state.m_flags & kInputDown) == 0) {
            continue;
        }
        state.m_repeatTimer -= dt;
        if (state.m_repeatTimer <= 0.0f) {
            state.m_flags |= kInputRepeat;
            // Adding the interval instead of assigning it carries the overshoot over and keeps the
            // average rate steady: a timer of 0.01 with dt 0.03 reaches -0.02, and the next tick
            // comes 0.02 earlier. One call gives at most one tick per action.
            state.m_repeatTimer += kRepeatInterval;
        }
    }
    m_pointer.AdvanceTime(dt);
}

void UserInput::EndStep()
{
    m_text.clear();
    for (auto& [name, state] : m_actions) {
        if ((state.m_flags & kInputHeld) == 0) {
            // Without a hold nothing but availability outlives the step; a button still down has
            // to be reported again.
            state.m_flags &= kInputAvailable;
            state.m_value = 0.0f;
        } else if ((state.m_flags & kInputRefreshed) == 0) {
            // The source stopped reporting the hold: released, once.
            state.m_flags = (state.m_flags & kInputAvailable) | kInputReleased;
        } else {
            // The held bit stays as the memory of this step. Traced for a digital-free hold: the
            // first report gives 59 (1+2+8+16+32) and leaves 16 here; the second gives 49 and
            // leaves 16; a step without a report enters the branch above and leaves 4, which
            // readers see as released in the following step, after which the next EndStep clears
            // it.
            state.m_flags &= ~(kInputDown | kInputPressed | kInputRepeat | kInputRefreshed | kInputDigital);
        }
    }
}

} // namespace zov
