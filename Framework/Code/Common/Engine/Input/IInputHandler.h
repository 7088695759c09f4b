#pragma once

#include "Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class InputContext;
class UserInput;

// What the engine and the game see of the input handler: the binding
// contexts, the keyboard-layout names of keys and the two events. Main
// thread only.
class IInputHandler
{
public:
    virtual ~IInputHandler();

    // Registers the context under its name, replacing an earlier one of that name.
    virtual void AddContext(const std::shared_ptr<InputContext>& context) = 0;
    // Pushes the registered context of that name on top of the stack (it may
    // be on the stack more than once). An unregistered name raises
    // AssertReleaseError.
    virtual void PushContext(const std::string& name) = 0;
    // Removes the topmost stack entry of that name; nothing when there is none.
    virtual void PopContext(const std::string& name) = 0;
    // The registered context of that name; an unregistered name raises
    // AssertReleaseError.
    virtual std::shared_ptr<InputContext> GetContext(const std::string& name) = 0;
    // The registered context of that name; null when there is none (headless
    // runs have no "controls").
    virtual std::shared_ptr<InputContext> FindContext(const std::string& name) = 0;
    // The text of the key in the current keyboard layout; false (text
    // untouched) when the handler has none for the input name.
    virtual bool GetKeyDisplayName(const std::string& input, std::string& text) const = 0;
    // Fired once per fixed step with the finished snapshot; listeners may consume.
    virtual Event<UserInput&>& GetInputEvent() = 0;
    // Fired with the id of every pressed button and, for the stick directions
    // and triggers, in every step they are held (for capturing the next input).
    virtual Event<int32_t>& GetButtonEvent() = 0;
};

} // namespace zov
