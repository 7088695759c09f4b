#pragma once

#include <functional>
#include <string>

namespace zov {

class UserInput;

// A modal menu of the mission, drawn as a text card until its widgets come. It takes
// every input while open and closes itself once answered, running exactly one of its
// callbacks once. Its owner drops it afterwards, never under its own call: the answer
// may open the next menu. Main thread.
class ModalMenu
{
public:
    using Callback = std::function<void()>;

    virtual ~ModalMenu() = default;

    // True while open: nothing behind the menu sees the input.
    virtual bool HandleInput(UserInput& input) = 0;
    // Each update while it is the menu shown.
    virtual void Update() {}
    // What the card shows.
    virtual std::string GetText() const = 0;

    bool IsClosed() const { return m_closed; }

protected:
    // Marks the menu closed, then runs the callback (when there is one).
    void Close(Callback callback);

private:
    bool m_closed = false;
};

} // namespace zov
