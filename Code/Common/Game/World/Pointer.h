#pragma once

#include "CameraView.h"
#include "fpVector2.h"

#include <memory>

namespace zov {

class PointerDefinition;
struct FrameTime;

// A world pointer (an arrow or crosshair over an objective, target or usable object).
// It lives in the world's pointer table while some rule asks for it every update; the
// HUD draws it from these fields. It starts large (the definition's scale start), falls
// to full size, then pulses between full size and the definition's minimum scale, with
// an optional bounce.
class Pointer
{
public:
    // The definition must not be null.
    explicit Pointer(std::shared_ptr<const PointerDefinition> definition);

    const PointerDefinition& GetDefinition() const { return *m_definition; }

    // Clears the shown mark (the next request sets it again) and animates scale and bounce.
    void Update(const FrameTime& time);

    fpVector2 m_position{0.0f, 0.0f};
    // The camera of the last update, for placing the pointer on screen.
    CameraView m_view;
    bool m_shown = false;
    float m_scale = 1.0f;
    // Seconds into the pulse once full size is reached, and into the bounce.
    float m_pulseTime = 0.0f;
    float m_bounceTime = 0.0f;
    // Upwards offset of the bounce, in world units (0 without one).
    float m_bounceOffset = 0.0f;

private:
    std::shared_ptr<const PointerDefinition> m_definition;
};

} // namespace zov
