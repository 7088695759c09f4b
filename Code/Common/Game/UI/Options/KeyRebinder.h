#pragma once

#include "ConnectionTag.h"
#include "InputNames.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zov {

class InputContext;
class MenuComponents;
class MenuMessage;
class UserInput;
struct FrameTime;
struct RenderContext;

// The capture that runs between a slot being chosen for rebinding and the
// next button the player presses.
struct PendingRebind
{
    int32_t operation = 0;   // 0 the first slot, 1 the second
    std::string action;
    std::string input;       // what the slot showed; empty for an empty slot
    std::string otherInput;  // what the other slot showed (kept, not used)
    std::string capturedInput;
};

// The options screen's rebinding of the "controls" context: clearing a slot
// at once, or capturing the next raw button press for one behind a message
// card. Slots count bindings of one device kind only (gamepad input names
// begin with "Gamepad.", everything else is mouse and keyboard), so a capture
// never disturbs the other kind's bindings.
//
// At most one capture runs; beginning another replaces it. While the message
// exists (closing included) the screen shows only it and gives it all input,
// so the press that ended the capture does nothing else in that step.
//
// Listens to the input handler's raw-button event from construction to
// destruction. Main thread only; the components must outlive it.
class KeyRebinder
{
public:
    static constexpr const char* kControlsContext = "controls";

    // onBindingsChanged runs after every edit of the bindings (the screen marks
    // them for saving and tells the program).
    KeyRebinder(MenuComponents* components, std::function<void()> onBindingsChanged);
    ~KeyRebinder();

    KeyRebinder(const KeyRebinder&) = delete;
    KeyRebinder& operator=(const KeyRebinder&) = delete;

    // Operation 0 and 1 capture a new input for the first or second slot of the
    // action; 2 and 3 clear it. deviceType is the device the screen last saw in use.
    void Begin(int32_t operation, const std::string& action, const std::string& input, const std::string& otherInput,
               int32_t deviceType);
    // The listener of the raw-button event: ends a running capture.
    void OnRawButton(InputButton button);
    // Applies the captured input of the pending capture, or refuses it with a popup.
    void Apply();

    // Replaces the action's binding of the captured input's kind in the slot
    // (operation 0 or 1) by captured, keeping the other slot's binding in its
    // place; further bindings of that kind are dropped, the other kind's stay.
    static void RebindSlot(InputContext& controls, int32_t operation, const std::string& action,
                           const std::string& input, const std::string& captured);

    bool IsCapturing() const { return m_captureMessage != nullptr; }
    MenuMessage* GetCaptureMessage() const { return m_captureMessage.get(); }
    const PendingRebind* GetPending() const { return m_pendingRebind.get(); }

    // The message takes all input while it exists; true then.
    bool HandleInput(UserInput& input);
    // Advances the message and drops it once it has closed.
    void Update(const FrameTime& frameTime);
    // Draws the message; false without one (the screen draws itself instead).
    bool Render(RenderContext& context);

private:
    std::shared_ptr<InputContext> FindControls() const;
    void PlaySound(const std::string& name) const;

    MenuComponents* m_components;
    std::function<void()> m_onBindingsChanged;
    int32_t m_deviceType = 0;
    std::unique_ptr<PendingRebind> m_pendingRebind;
    std::unique_ptr<MenuMessage> m_captureMessage;
    EventConnections m_connections;
};

} // namespace zov
