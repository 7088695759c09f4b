#pragma once

#include "Notification.h"
#include "Texture.h"

namespace zov {

// A texture region in the notification column, optionally spinning about its
// centre. It fades in over 0.1 s and out with the timer. Subclass it for an
// image that waits for an outside event (replace the timer before queueing).
class TextureNotification : public Notification
{
public:
    // Starts the timer: 2.5 s in all. spinSpeed in radians per second.
    TextureNotification(const Texture& texture, float spinSpeed, float scale);
    ~TextureNotification() override;

    void Update(float dt) override;
    // The region's size times the scale.
    fpVector2 GetSize() const override;
    // White at GetAlpha(), rotated and scaled about the region's centre.
    void Draw(const fpVector2& topLeft, RenderContext& context) override;

    // The timer's value times the fade-in.
    float GetAlpha() const;

    Texture m_texture; // empty for a name the texture handler does not know: draws nothing
    float m_fadeIn = 0.0f;
    float m_spinSpeed;
    float m_scale;
    float m_angle = 0.0f;
};

} // namespace zov
