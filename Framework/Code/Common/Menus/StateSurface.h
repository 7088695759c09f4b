#pragma once

#include "AbstractSurface.h"

namespace zov {

// The base of every game state. The engine holds at most one current state,
// made by the factory registered for its id, and calls it for input, update,
// pre-render and each view's render until it deletes it at the end of a
// switch's fade-out or at shutdown. Abstract; main thread only.
class StateSurface : public AbstractSurface
{
public:
    // Covers screen 0's virtual size, each side truncated to an int (a zero
    // rect while the screen table is empty).
    StateSurface();
    ~StateSurface() override = 0;

    // Once per frame before any view is drawn (the context's view is -1), for
    // states that prepare offscreen images. Base: nothing.
    virtual void PreRender(RenderContext& context);
};

} // namespace zov
