#pragma once

#include "FontLayout.h"
#include "Notification.h"

namespace zov {

// A laid-out text in the notification column. It fades in over 0.1 s and out
// with the timer; the layout is shared with whoever made it.
class FontLayoutNotification : public Notification
{
public:
    // Starts the timer: 2.5 s in all.
    explicit FontLayoutNotification(FontLayoutPtr layout);
    ~FontLayoutNotification() override;

    void Update(float dt) override;
    // The layout's bounds.
    fpVector2 GetSize() const override;
    // White at GetAlpha(), the bounds' origin moved to topLeft.
    void Draw(const fpVector2& topLeft, RenderContext& context) override;

    // The timer's value times the fade-in.
    float GetAlpha() const;

    FontLayoutPtr m_layout;
    float m_fadeIn = 0.0f;
};

} // namespace zov
