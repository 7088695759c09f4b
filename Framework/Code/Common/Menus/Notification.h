#pragma once

#include "CurveTimer.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

struct RenderContext;

// A short message shown in the top-left corner of a screen's safe area for
// 2.5 s: a concrete kind starts the timer with 1.7 s extra, so its value stays
// 1 for 1.7 s and falls to 0 over the last 0.8 s. A kind that waits for an
// outside event replaces the timer with an unstarted one (which never runs out)
// and starts it later. Queued with AddNotification (Notifications.h).
class Notification
{
public:
    // Timer: 0.8 s, Linear, not started. Screen 0.
    Notification();
    virtual ~Notification();

    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Once per fixed step before the timer advances. Base: nothing.
    virtual void Update(float dt);
    // The room the notification takes in the column, virtual units.
    virtual fpVector2 GetSize() const = 0;
    // Adds the notification's quads to the context's open quad pass.
    virtual void Draw(const fpVector2& topLeft, RenderContext& context) = 0;
    // True removes the notification at the next update, whatever its timer.
    virtual bool IsDone() const;

    CurveTimer m_timer;
    int32_t m_screenIndex = 0; // set by the code that queues it
};

} // namespace zov
