#pragma once

#include "InputDeviceType.h"
#include "InputNames.h"
#include "PointerState.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zov {

// Hash and equality for text-keyed maps and sets that are searched with a
// string_view without building a std::string.
struct InputNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
struct InputNameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

using InputNameSet = std::unordered_set<std::string, InputNameHash, InputNameEqual>;

// The input of one fixed update step, by action name. The input handler owns
// the one snapshot of the program and hands it by reference to the listeners
// of its input event, which read it in place; game code never asks a device.
//
// An action's record is created by the first write and never removed. Queries
// never create one: an action nothing touched reads as idle. Consuming queries
// (IsDown, WasPressed, WasReleased, IsRepeat, GetTriggers) clear the action's
// four trigger bits after the test, whatever bit they tested, so that later
// readers in the same step see none of them; Peek... queries leave them.
//
// Main thread only; no lock.
class UserInput
{
public:
    struct ActionState
    {
        uint32_t m_flags = 0;       // kInputDown, kInputPressed, ... (InputNames.h)
        float m_value = 0.0f;       // 0 to 1: the largest amount any bound input delivered this step
        float m_repeatTimer = 0.0f; // seconds until the next repeat tick
    };

    using ActionMap = std::unordered_map<std::string, ActionState, InputNameHash, InputNameEqual>;

    // Seconds from a press to the first repeat tick, and between later ticks.
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kRepeatInterval = 0.07f;

    UserInput();

    // Consuming queries.
    bool IsDown(std::string_view action);
    bool WasPressed(std::string_view action);
    bool WasReleased(std::string_view action);
    bool IsRepeat(std::string_view action);
    // triggers = the action's four trigger bits (0 when it has no record);
    // true when any is set.
    bool GetTriggers(std::string_view action, uint32_t& triggers);

    // Non-consuming queries.
    bool PeekDown(std::string_view action) const;
    bool PeekPressed(std::string_view action) const;
    bool PeekReleased(std::string_view action) const;
    bool PeekRepeat(std::string_view action) const;
    bool PeekTriggers(std::string_view action, uint32_t& triggers) const;
    // The analogue amount, 0 when the action has no record.
    float GetValue(std::string_view action) const;
    bool IsDigital(std::string_view action) const;
    // The action has a record and was not driven by a digital button: read
    // its amount with GetValue.
    bool IsAnalogue(std::string_view action) const;
    bool IsAvailable(std::string_view action) const;

    // The general test: flags & mask of the action (0 without a record); with
    // consume, the four trigger bits are cleared afterwards.
    uint32_t TestTriggers(std::string_view action, uint32_t mask, bool consume);

    // Whole snapshot.

    // Clears the trigger bits of every action, the pointer's hover, pressed,
    // tap and active flags and its wheel, and the step's text: a menu that
    // takes over a step's input.
    void ClearTriggers();
    // No action has a bit of down, pressed, released, repeat, held or
    // refreshed, and none has a value above 0.
    bool IsIdle() const;
    bool NothingPressed() const;
    // Appends the name of every action that IsIdle counts as active.
    void CollectActive(std::vector<std::string>& names) const;

    // Axis values; ids outside 0-9 are ignored (and read as 0).
    void SetAxis(InputAxis axis, float value);
    float GetAxis(InputAxis axis) const;

    InputDeviceType GetDeviceType() const { return m_deviceType; }
    void SetDeviceType(InputDeviceType type) { m_deviceType = type; }

    // The text channel: what was typed this step, UTF-8, fed by the platform
    // layer only while a text field asks for text input. The editing keys come
    // in the same stream as control characters (kTextErase, kTextConfirm,
    // kTextCancel), so that a text field need not read the key bindings, where
    // Space or Backspace mean menu actions. Ends with the step.
    static constexpr char kTextErase = '\b';
    static constexpr char kTextConfirm = '\r';
    static constexpr char kTextCancel = '\x1b';
    void AppendText(std::string_view text) { m_text.append(text); }
    const std::string& GetText() const { return m_text; }
    void ClearText() { m_text.clear(); }

    PointerState& GetPointerState() { return m_pointer; }
    const PointerState& GetPointerState() const { return m_pointer; }

    // The action's record, or null; valid until the next write creates a record.
    const ActionState* FindAction(std::string_view action) const;
    const ActionMap& GetActions() const { return m_actions; }

    // Writers, used by the input handler. Each finds or creates the record.

    // Went down: down, pressed and repeat (and digital when asked); the first
    // repeat tick comes kRepeatDelay later.
    void Press(std::string_view action, bool digital);
    void SetDown(std::string_view action, bool digital);
    void SetReleased(std::string_view action);
    // value = min(1, max(value, amount)).
    void RaiseValue(std::string_view action, float amount);
    // For a source that reports a held input every step: pressed and repeat
    // on the first report, then down, held and refreshed on every report.
    // EndStep reports the release once the reports stop.
    void HoldAction(std::string_view action, bool digital);
    // Exactly the given actions become available (their records are created).
    void SetAvailableActions(const InputNameSet& actions);
    // Repeat ticks of the held actions and the pointer's timers.
    void AdvanceTime(float dt);
    // Ends the step: drops the step's bits and values, keeping the available
    // bit and the state of held sources.
    void EndStep();

private:
    ActionState& Touch(std::string_view action);

    PointerState m_pointer;
    std::string m_text;
    ActionMap m_actions;
    InputDeviceType m_deviceType;
    std::array<float, kInputAxisCount> m_axes{};
};

} // namespace zov
