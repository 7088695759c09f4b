/*
 * Holds a screen rectangle and a list of owned children, and passes input down to them until one
 * consumes it; updating and drawing are left to derived classes.
 */
#include "AbstractSurface.h"

#include <utility>

namespace zov {

AbstractSurface::AbstractSurface(const iRect& rect) : m_rect(rect) {}

// Pure virtual, yet derived destructors call it, so it needs a body.
AbstractSurface::~AbstractSurface() = default;

bool AbstractSurface::HandleInput(UserInput& input)
{
    for (const std::unique_ptr<AbstractSurface>& child : m_children) {
        if (child->HandleInput(input)) {
            return true;
        }
    }
    return false;
}

void AbstractSurface::SetRect(const iRect& rect)
{
    m_rect = rect;
}

void AbstractSurface::Update(const FrameTime&) {}

void AbstractSurface::Render(RenderContext&) {}

void AbstractSurface::AddChild(std::unique_ptr<AbstractSurface> child)
{
    m_children.push_back(std::move(child));
}

} // namespace zov
