/*
 * Maps button and axis reports to actions through the context stack and collects the result in
 * m_input. Reports arrive between calls of Update, which then completes the step: it refreshes the
 * available actions, releases stick directions that were not reported again, emits the snapshot
 * and starts the next step. Real buttons are released by an explicit call, whereas stick and
 * trigger directions are tracked by comparing m_touchedButtons (this step) with m_heldButtons (the
 * step before). The lookups share m_scratch as their result list, so its contents last only until
 * the next lookup.
 */
#include "InputHandler.h"

#include "Assert.h"
#include "IDebugDraw.h"
#include "InputContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "fpRect.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace zov {
namespace {

// Sector bounds of the four stick directions (0.3 pi, 1.7 pi, ...) as single
// precision numbers. Each sector is 0.6 pi wide, so near a diagonal two
// neighbouring directions are down at once.
constexpr float kTwoPi = 6.2831855f;
// The right sector surrounds angle 0, so it is tested as two pieces, below 54 degrees or above
// 306; the other three are plain ranges.
constexpr float kRightBelow = 0.9424779f;
constexpr float kRightAbove = 5.340708f;
constexpr float kLeftFrom = 2.1991148f;
constexpr float kLeftTo = 4.0840707f;
constexpr float kDownFrom = 0.6283185f;
constexpr float kDownTo = 2.5132742f;
constexpr float kUpFrom = 3.769911f;
constexpr float kUpTo = 5.6548667f;

constexpr uint32_t kDebugTextColor = 0xFFFFFFFFu;
constexpr int32_t kDebugTextAnchor = 8;
constexpr float kDebugTextBoxSize = 1000.0f;

bool IsValidAxis(InputAxis axis)
{
    return axis >= 0 && axis < kInputAxisCount;
}

bool IsStickOrTriggerAxis(InputAxis axis)
{
    return axis >= kInputAxisLeftX && axis <= kInputAxisTriggerRight;
}

// Whether the context binds the action to an input of the family.
bool HasBindingOfFamily(const std::vector<std::string>& inputs, bool gamepad)
{
    // With gamepad false, a name without the gamepad prefix matches. An empty input list gives
    // false for both families.
    return std::any_of(inputs.begin(), inputs.end(), [gamepad](const std::string& input) {
        return std::string_view(input).starts_with(kGamepadInputPrefix) == gamepad;
    });
}

} // namespace

InputHandler::InputHandler() = default;
InputHandler::~InputHandler() = default;

void InputHandler::AddContext(const std::shared_ptr<InputContext>& context)
{
    if (!ASSERT_PROGRAMMER(context != nullptr, "AddContext given a null input context")) {
        return;
    }
    // Only the registry entry is replaced. Stack entries hold their own pointers, so an earlier
    // context of this name stays active until it is popped.
    m_contexts[context->GetName()] = context;
}

void InputHandler::PushContext(const std::string& name)
{
    const auto found = m_contexts.find(name);
    ASSERT_RELEASE(found != m_contexts.end(), "Unknown input context: " << name);
    m_stack.push_back(found->second);
    m_stackChanged = true;
}

void InputHandler::PopContext(const std::string& name)
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if ((*it)->GetName() == name) {
            // The base of a reverse iterator lies one element further on, hence the step before
            // converting. With A, B, A on the stack, popping A leaves A, B. The erase invalidates
            // the iterators, so the loop must end here.
            m_stack.erase(std::next(it).base());
            m_stackChanged = true;
            return;
        }
    }
}

std::shared_ptr<InputContext> InputHandler::GetContext(const std::string& name)
{
    const auto found = m_contexts.find(name);
    ASSERT_RELEASE(found != m_contexts.end(), "Unknown input context: " << name);
    return found->second;
}

std::shared_ptr<InputContext> InputHandler::FindContext(const std::string& name)
{
    const auto found = m_contexts.find(name);
    return found != m_contexts.end() ? found->second : nullptr;
}

bool InputHandler::GetKeyDisplayName(const std::string& input, std::string& text) const
{
    const auto found = m_keyDisplayNames.find(input);
    if (found == m_keyDisplayNames.end()) {
        return false;
    }
    text = found->second;
    return true;
}

void InputHandler::Update(float dt)
{
    bool changed = std::exchange(m_stackChanged, false);
    for (const auto& context : m_stack) {
        // TakeChanged stands left of the || so that it runs for each context; the other way round,
        // the first change would leave later flags set and cause another recompute next step.
        changed = context->TakeChanged() || changed;
    }
    if (changed) {
        RecomputeAvailableActions();
    }
    m_input.AdvanceTime(dt);
    // Drawn ahead of the loop below, so stick releases found there are not yet in this step's
    // text.
    if (m_debugOverlay) {
        DrawDebugText();
    }
    m_input.GetPointerState().Update(m_input);
    // A direction held in the last step but not reported in this one has been let go. A stick
    // therefore has to be reported in each step it is held.
    for (const InputButton button : m_heldButtons) {
        if (!m_touchedButtons.contains(button)) {
            ReleaseButton(button);
        }
    }
    // Listeners need the releases made above, and EndStep must wait until they have seen the
    // snapshot.
    m_inputEvent.Emit(m_input);
    m_input.EndStep();
    // A direction first touched in step 1 counts as held in step 2, so it is not pressed again; if
    // step 3 does not touch it, the loop above releases it.
    m_heldButtons.swap(m_touchedButtons);
    m_touchedButtons.clear();
}

void InputHandler::RecomputeAvailableActions()
{
    const bool gamepad = IsGamepadDeviceType(m_input.GetDeviceType());
    InputNameSet available;
    // Collects from the whole stack. Shadowing applies to button lookups only, so an action of a
    // covered context still counts as available.
    for (const auto& context : m_stack) {
        for (const auto& [action, inputs] : context->GetActionInputs()) {
            if (HasBindingOfFamily(inputs, gamepad)) {
                available.insert(action);
            }
        }
    }
    m_input.SetAvailableActions(available);
}

// Searches from the top and leaves the found actions in m_scratch, which the caller reads at once
// and clears. A context with an empty entry for the button ends the search as well, with no
// actions.
InputContext* InputHandler::FindAnsweringContext(InputButton button)
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        m_scratch.clear();
        if ((*it)->GetActionsForButton(button, m_scratch)) {
            return it->get();
        }
    }
    m_scratch.clear();
    return nullptr;
}

void InputHandler::PressButton(InputButton button)
{
    // Emitted before the lookup, so unbound buttons reach the listeners too, and a listener that
    // causes another lookup cannot disturb m_scratch.
    m_buttonEvent.Emit(button);
    if (FindAnsweringContext(button)) {
        for (const std::string& action : m_scratch) {
            m_input.Press(action, true);
            m_input.RaiseValue(action, 1.0f);
        }
    }
    m_scratch.clear();
}

void InputHandler::ReleaseButton(InputButton button)
{
    // The stack is searched afresh, so the actions released are those bound at the moment of
    // release.
    if (FindAnsweringContext(button)) {
        for (const std::string& action : m_scratch) {
            m_input.SetReleased(action);
        }
    }
    m_scratch.clear();
}

void InputHandler::HoldButton(InputButton button, bool down)
{
    // Being up is not handled here; the release goes through ReleaseButton.
    if (!down) {
        return;
    }
    if (FindAnsweringContext(button)) {
        for (const std::string& action : m_scratch) {
            m_input.SetDown(action, true);
            m_input.RaiseValue(action, 1.0f);
        }
    }
    m_scratch.clear();
}

// Uses the context the caller chose from the analogue responses instead of searching the stack for
// the button. The amount is raised even when down is false, so a slight push gives the action a
// value without pressing it.
void InputHandler::SetStickButton(InputButton button, bool down, InputContext& context, float amount)
{
    if (button == kInputButtonNone) {
        return;
    }
    if (down) {
        m_buttonEvent.Emit(button);
    }
    m_scratch.clear();
    context.GetActionsForButton(button, m_scratch);
    for (const std::string& action : m_scratch) {
        m_input.RaiseValue(action, amount);
        if (down) {
            // m_heldButtons still describes the previous step, which makes this the test for a
            // fresh press.
            if (!m_heldButtons.contains(button)) {
                m_input.Press(action, false);
            }
            m_touchedButtons.insert(button);
            m_input.SetDown(action, false);
        }
    }
    m_scratch.clear();
}

bool InputHandler::SetAnalogue(InputAxis axis, float value)
{
    if (!IsValidAxis(axis)) {
        return false;
    }
    std::shared_ptr<InputContext> chosen;
    float result = value;
    const float magnitude = std::fabs(value);
    // The topmost context without a response for the axis takes the raw value. One whose dead zone
    // swallows the value passes it on to the context below. When all of them swallow it, nothing
    // is set and the result is false.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        AnalogueResponse response;
        if (!(*it)->GetAnalogueResponse(axis, response)) {
            chosen = *it;
            break;
        }
        if (!response.IsInsideDeadZone(magnitude)) {
            // The curve works on the magnitude, and value / magnitude restores the sign: if
            // Apply(0.5) gave 0.4, an input of -0.5 would become -0.4. Dividing by 1 at zero
            // avoids 0 / 0.
            result = value * response.Apply(magnitude) / (magnitude == 0.0f ? 1.0f : magnitude);
            chosen = *it;
            break;
        }
    }
    if (!chosen) {
        return false;
    }
    m_input.SetAxis(axis, result);
    if (IsStickOrTriggerAxis(axis)) {
        const float amount = std::fabs(result);
        SetStickButton(GetStickDirectionButton(axis, result), amount > kStickButtonThreshold, *chosen, amount);
    }
    return true;
}

bool InputHandler::SetStick(InputAxis xAxis, InputAxis yAxis, float x, float y)
{
    if (!IsValidAxis(xAxis) || !IsValidAxis(yAxis)) {
        return false;
    }
    std::shared_ptr<InputContext> chosen;
    // The dead zone is tested against the length of the vector, so it is round and does not cut
    // each axis separately.
    const float r = std::sqrt(x * x + y * y);
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        AnalogueResponse response;
        if (!(*it)->GetAnalogueResponse(xAxis, response)) {
            chosen = *it;
            break;
        }
        if (!response.IsInsideDeadZone(r)) {
            // One factor for both axes keeps the direction: for (0.3, 0.4) the length is 0.5, and
            // if Apply gave 0.25 the result would be (0.15, 0.2).
            const float scale = response.Apply(r) / (r == 0.0f ? 1.0f : r);
            x *= scale;
            y *= scale;
            chosen = *it;
            break;
        }
    }
    if (!chosen) {
        return false;
    }
    m_input.SetAxis(xAxis, x);
    m_input.SetAxis(yAxis, y);

    // Measured again after shaping, so the threshold applies to the shaped length and not to the
    // raw one.
    const float length = std::sqrt(x * x + y * y);
    float angle = std::fmod(std::atan2(y, x), kTwoPi);
    // atan2 gives -pi to pi, while the sectors count from 0 to 2 pi. Straight up, (0, -1), is
    // -1.571 and becomes 4.712, inside the up sector.
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    const bool moved = length > kStickButtonThreshold;
    // All four directions are reported on each call, those facing away with amount 0. At (0.7,
    // 0.7) the angle is 0.785, which lies in both the right and the down sector, so past the
    // threshold both are down.
    SetStickButton(GetStickDirectionButton(xAxis, 1.0f), moved && (angle < kRightBelow || angle > kRightAbove), *chosen,
                   std::max(x, 0.0f));
    SetStickButton(GetStickDirectionButton(xAxis, -1.0f), moved && angle > kLeftFrom && angle < kLeftTo, *chosen,
                   std::max(-x, 0.0f));
    SetStickButton(GetStickDirectionButton(yAxis, 1.0f), moved && angle > kDownFrom && angle < kDownTo, *chosen,
                   std::max(y, 0.0f));
    SetStickButton(GetStickDirectionButton(yAxis, -1.0f), moved && angle > kUpFrom && angle < kUpTo, *chosen,
                   std::max(-y, 0.0f));
    return true;
}

void InputHandler::SetDeviceType(InputDeviceType type)
{
    if (type != m_input.GetDeviceType()) {
        m_input.SetDeviceType(type);
        // Availability depends on the device family, so a change of device borrows the stack flag
        // to get a recompute in the next Update.
        m_stackChanged = true;
    }
}

void InputHandler::SetRumbleCallback(RumbleCallback callback)
{
    m_rumble = std::move(callback);
}

void InputHandler::Rumble(bool force, float strength, float seconds)
{
    if (!m_rumble) {
        return;
    }
    // force bypasses only this device check; the player's rumble setting below still applies.
    if (!force && !IsGamepadDeviceType(m_input.GetDeviceType())) {
        return;
    }
    // Tools and input tests run without the settings store: no store, no rumble.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    if (!settings || !settings->GetBool("Game.Rumble")) {
        return;
    }
    // Written so that a NaN strength gives 0.
    const float clamped = strength > 0.0f ? std::min(strength, 1.0f) : 0.0f;
    m_rumble(clamped, seconds);
}

std::string InputHandler::GetDebugText() const
{
    std::ostringstream text;
    text << "-Contexts-\n";
    // Testing before the decrement lets the unsigned index reach 0 without wrapping, and lists the
    // top of the stack first.
    for (size_t i = m_stack.size(); i-- > 0;) {
        text << i << ". " << m_stack[i]->GetName() << "\n";
    }
    text << "\n\n-Actions-\n";
    std::vector<std::string> active;
    m_input.CollectActive(active);
    text << std::setprecision(2);
    for (const std::string& action : active) {
        // The columns are down, pressed, released and repeat, with "_" for a flag that is off: a
        // button pressed in this step may read "jump: d + _ _ 1".
        text << action << ": " << (m_input.PeekDown(action) ? "d " : "_ ")
             << (m_input.PeekPressed(action) ? "+ " : "_ ") << (m_input.PeekReleased(action) ? "- " : "_ ")
             << (m_input.PeekRepeat(action) ? "r " : "_ ") << m_input.GetValue(action) << "\n";
    }
    return text.str();
}

void InputHandler::DrawDebugText() const
{
    IDebugDraw* draw = GetCurrentDebugDraw();
    if (!draw) {
        return;
    }
    // The top-left corner of what the pointer's screen shows.
    fpRect box(0.0f, 0.0f, kDebugTextBoxSize, kDebugTextBoxSize);
    // The layout is only asked for when a screen exists; otherwise the box stays at the origin.
    if (GetScreenCount() > 0) {
        const fpRect& visible = GetCurrentScreenLayout().visibleRect;
        box.x = visible.x;
        box.y = visible.y;
    }
    draw->DrawMessage(GetDebugText(), box, kDebugTextAnchor, kDebugTextColor, 0.0f);
}

} // namespace zov
