#pragma once

#include "iRect.h"

#include <memory>
#include <vector>

namespace zov {

class UserInput;
struct FrameTime;
struct RenderContext;

// A top-level screen object: takes the step's input, updates once per fixed
// step and draws once per view. Not a widget: a surface forwards its calls to
// the menus it holds itself. Abstract; main thread only.
//
// The surface owns its children and deletes them with itself.
class AbstractSurface
{
public:
    explicit AbstractSurface(const iRect& rect);
    virtual ~AbstractSurface() = 0;

    AbstractSurface(const AbstractSurface&) = delete;
    AbstractSurface& operator=(const AbstractSurface&) = delete;

    // True when the input was consumed. Base: offers it to the children in
    // order and stops at the first that consumes it.
    virtual bool HandleInput(UserInput& input);
    virtual void SetRect(const iRect& rect);
    virtual void Update(const FrameTime& time);
    virtual void Render(RenderContext& context);

    // Appended to the children, which are asked for input in order.
    void AddChild(std::unique_ptr<AbstractSurface> child);

    // Virtual units of the screen table.
    const iRect& GetRect() const { return m_rect; }

private:
    iRect m_rect;
    std::vector<std::unique_ptr<AbstractSurface>> m_children;
};

} // namespace zov
