#pragma once

#include <functional>
#include <string>

namespace zov {

class UserInput;
struct RenderContext;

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
    // Each update while it sits in its slot.
    virtual void Update(float /*seconds*/) {}
    // What the card shows.
    virtual std::string GetText() const = 0;
    // Draws the menu's own widgets into the interface's screen pass; false when it has
    // none and is drawn as its text card.
    virtual bool Render(RenderContext& /*context*/) const { return false; }
    // Closes it as backing out would, running the callback that answer runs (or its only
    // one); nothing once closed. Used when another menu takes its slot, so a flow waiting
    // on this one still resumes.
    virtual void Dismiss() = 0;

    bool IsClosed() const { return m_closed; }
    // Set by an inventory menu that sold something while open: the interface asks for a
    // save once it has closed.
    bool HasSold() const { return m_sold; }

protected:
    // Marks the menu closed, then runs the callback (when there is one).
    void Close(Callback callback);
    void MarkSold() { m_sold = true; }

private:
    bool m_closed = false;
    bool m_sold = false;
};

} // namespace zov
