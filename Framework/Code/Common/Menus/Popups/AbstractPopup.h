#pragma once

namespace zov {

// A popup as the showing menu sees it: whether it was closed and how long it
// must stay on screen. The menu drops a closed popup once holdTime is 0 or below.
class AbstractPopup
{
public:
    AbstractPopup() = default;
    AbstractPopup(const AbstractPopup&) = delete;
    AbstractPopup& operator=(const AbstractPopup&) = delete;
    virtual ~AbstractPopup();

    virtual void Close() = 0;

    // Drop the card at once after closing instead of playing its closing animation.
    bool removeInstantly = false;
    // Seconds the popup still stays on screen; the showing menu counts it down.
    float holdTime = 0.0f;
    bool closed = false;
};

} // namespace zov
