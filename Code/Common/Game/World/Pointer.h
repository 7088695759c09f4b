#pragma once

#include "CameraView.h"
#include "Texture.h"
#include "fpVector2.h"

#include <memory>

namespace zov {

class PointerDefinition;
class TextureHandler;
struct FrameTime;
struct RenderContext;

// A world pointer (an arrow or crosshair over an objective, target or usable object).
// It lives in the world's pointer table while some rule asks for it every update; the
// HUD draws it from these fields. Its pulse starts large (the definition's scale start),
// falls to full size, then runs linearly between full size and the definition's minimum
// and back; it is drawn at the smoothstep of the pulse, and an optional bob on the frame
// clock lifts it and grows it.
class Pointer
{
public:
    // The definition must not be null.
    explicit Pointer(std::shared_ptr<const PointerDefinition> definition);

    const PointerDefinition& GetDefinition() const { return *m_definition; }

    // Clears the shown mark (the next request sets it again) and animates the pulse by the
    // step and the bob by the frame's running time.
    void Update(const FrameTime& time);

    // Draws into the context's quad batch, in screen space through the view's transform:
    // the crosshair over the position while it lies inside the view (grown by the
    // definition's viewport inflation, shrunk by the safe area), else the arrow at the
    // view's edge pointing at it. While zooming in the pointer slides out from the view's
    // centre. The textures are looked up once among those already loaded; one that is not
    // loaded by then is never drawn. The caller begins and flushes the batch.
    void Render(RenderContext& context, TextureHandler& textures);
    // The mini map's marker; empty until the first Render looked the textures up.
    const Texture& GetMinimapTexture() const { return m_minimapTexture; }

    fpVector2 m_position{0.0f, 0.0f};
    // The camera of the last update, for placing the pointer on screen.
    CameraView m_view;
    bool m_shown = false;
    // Above 1 while zooming in; then between the definition's minimum and 1.
    float m_pulse = 1.0f;
    bool m_pulseFalling = true;
    // The scale drawn; zero until the first update.
    fpVector2 m_drawScale{0.0f, 0.0f};
    // Upwards offset of the bob, in world units (0 without one).
    float m_bounceOffset = 0.0f;

private:
    std::shared_ptr<const PointerDefinition> m_definition;
    bool m_texturesLoaded = false;
    Texture m_arrowTexture;
    Texture m_crosshairTexture;
    // Kept for the mini map; the pointer does not draw it.
    Texture m_minimapTexture;
};

} // namespace zov
