#pragma once

#include "IInputHandler.h"
#include "InputNames.h"
#include "UserInput.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class InputContext;

// Turns device reports into the per-step snapshot through the stacked binding
// contexts. The platform layer reports button presses and releases as they
// arrive, and once per fixed step the held state of every button and the
// analogue readings, then calls Update, which completes the snapshot, fires
// the input event and ends the step.
//
// A button drives the actions of the topmost stacked context that binds it.
// Stick directions and triggers (buttons 121-130) are derived from the
// analogue readings: the context whose dead zone the reading leaves answers,
// and the handler tracks which of them were held in the previous step to
// report presses and releases.
//
// Created once by the program entry; lives for the program. Main thread only:
// the two events lock only while they copy their listener lists.
class InputHandler : public IInputHandler
{
public:
    using RumbleCallback = std::function<void(float strength, float seconds)>;
    using KeyDisplayNames = std::unordered_map<std::string, std::string>;

    // An analogue direction counts as held above this amount (strictly).
    static constexpr float kStickButtonThreshold = 0.3f;

    InputHandler();
    ~InputHandler() override;

    void AddContext(const std::shared_ptr<InputContext>& context) override;
    void PushContext(const std::string& name) override;
    void PopContext(const std::string& name) override;
    std::shared_ptr<InputContext> GetContext(const std::string& name) override;
    std::shared_ptr<InputContext> FindContext(const std::string& name) override;
    bool GetKeyDisplayName(const std::string& input, std::string& text) const override;
    Event<UserInput&>& GetInputEvent() override { return m_inputEvent; }
    Event<int32_t>& GetButtonEvent() override { return m_buttonEvent; }

    // The step, after the platform has reported the step's input.
    void Update(float dt);

    // A button went down (event): fires the button event, then presses the
    // answering context's actions.
    void PressButton(InputButton button);
    // A button went up (event).
    void ReleaseButton(InputButton button);
    // The polled state of a button in this step; renews the down bit while held.
    void HoldButton(InputButton button, bool down);
    // One analogue axis (a trigger, one stick axis, a mouse axis). True when
    // the reading was stored, false when it lies inside the dead zone of
    // every stacked context (or the stack is empty).
    bool SetAnalogue(InputAxis axis, float value);
    // A stick as a whole, with a radial dead zone taken from the x axis's response.
    bool SetStick(InputAxis xAxis, InputAxis yAxis, float x, float y);

    // A change of family marks the stack changed, so availability is recomputed.
    void SetDeviceType(InputDeviceType type);

    void SetRumbleCallback(RumbleCallback callback);
    // Calls the rumble callback with the strength clamped to 0..1, unless
    // there is none, the device is no gamepad (and force is not set) or the
    // setting "Game.Rumble" is off.
    void Rumble(bool force, float strength, float seconds);

    // Replaces the keyboard-layout names of keys (by input name).
    void SetKeyDisplayNames(KeyDisplayNames names) { m_keyDisplayNames = std::move(names); }

    // When set, every Update draws GetDebugText for one frame through the
    // current debug drawing.
    void SetDebugOverlay(bool enabled) { m_debugOverlay = enabled; }
    bool IsDebugOverlay() const { return m_debugOverlay; }
    // The stacked contexts (top first) and the active actions with their
    // trigger marks and values.
    std::string GetDebugText() const;

    UserInput& GetUserInput() { return m_input; }
    const UserInput& GetUserInput() const { return m_input; }
    // Bottom first.
    const std::vector<std::shared_ptr<InputContext>>& GetContextStack() const { return m_stack; }

private:
    // The topmost stacked context that has an entry for the button; its
    // actions are left in m_scratch. Null when none binds the button.
    InputContext* FindAnsweringContext(InputButton button);
    // Drives the actions of a stick direction or trigger button in the
    // context that the analogue step chose.
    void SetStickButton(InputButton button, bool down, InputContext& context, float amount);
    void RecomputeAvailableActions();
    void DrawDebugText() const;

    Event<UserInput&> m_inputEvent;
    KeyDisplayNames m_keyDisplayNames;
    std::unordered_map<std::string, std::shared_ptr<InputContext>> m_contexts;
    std::vector<std::shared_ptr<InputContext>> m_stack;
    // Action names of the operation in progress; empty between operations.
    std::vector<std::string> m_scratch;
    bool m_debugOverlay = false;
    bool m_stackChanged = false;
    RumbleCallback m_rumble;
    UserInput m_input;
    Event<int32_t> m_buttonEvent;
    // Stick-direction and trigger buttons touched in this step, and held in the previous one.
    std::set<InputButton> m_touchedButtons;
    std::set<InputButton> m_heldButtons;
};

} // namespace zov
