/*
 * Animates a world pointer and draws it as a crosshair on its target or an arrow at the edge of
 * the view. Update turns the pulse and the frame clock into a draw scale and a bob offset; Render
 * reads these together with the position and camera set from outside, and changes no animation
 * state. Update has to run before the first Render, since the draw scale starts at zero.
 */
#include "Pointer.h"

#include "Assert.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PointerDefinition.h"
#include "RectGeometry.h"
#include "RenderContext.h"
#include "Segment.h"
#include "SettingsHandler.h"
#include "TextureHandler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

namespace {

// Expects t within 0..1 and does not clamp: 0.5 gives 0.5 and 1 gives 1, but 1.5 falls back to 0.
float Smoothstep(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

Pointer::Pointer(std::shared_ptr<const PointerDefinition> definition) : m_definition(std::move(definition))
{
    ASSERT_PROGRAMMER(m_definition != nullptr, "A pointer needs a definition");
    // A start above 1 begins with the zoom; any other start goes straight to the pulse.
    m_pulse = m_definition->m_scaleStart;
}

void Pointer::Update(const FrameTime& time)
{
    const PointerDefinition& def = *m_definition;
    const float dt = time.m_step;
    m_shown = false;

    if (m_pulse > 1.0f) {
        // Stopping at exactly 1 hands over to the pulse on the next update. The pulse is capped at
        // 1 as well, so the zoom does not come back by itself.
        m_pulse = std::max(1.0f, m_pulse - def.m_scaleDownSpeed * dt);
        m_drawScale = fpVector2(m_pulse, m_pulse);
    } else {
        // A linear pulse from full size down to the minimum and back, drawn eased.
        if (m_pulseFalling) {
            m_pulse -= def.m_scaleBounceSpeed * dt;
            if (m_pulse <= def.m_scaleMin) {
                m_pulse = def.m_scaleMin;
                m_pulseFalling = false;
            }
        } else {
            m_pulse += def.m_scaleBounceSpeed * dt;
            if (m_pulse >= 1.0f) {
                m_pulse = 1.0f;
                m_pulseFalling = true;
            }
        }
        // The minimum is eased too: a pulse of 0.8 is drawn at 0.896.
        const float eased = Smoothstep(m_pulse);
        m_drawScale = fpVector2(eased, eased);
    }

    m_bounceOffset = 0.0f;
    if (def.m_bounceHeight > 0.0f) {
        // On the frame clock, so every pointer bobs in step.
        const float k = std::abs(
            std::cos(def.m_bounceSpeed * static_cast<float>(time.m_totalTime) * std::numbers::pi_v<float>));
        // The absolute cosine peaks every 1 / speed: at speed 2 it is 1 at time 0, 0 at 0.25 and 1
        // again at 0.5.
        m_bounceOffset = k * def.m_bounceHeight;
        // Multiplies the scale set above, so it must follow it. With a bounce scale of 0.1 the
        // pointer is 1.1 times as large at the top of the bob.
        m_drawScale = m_drawScale * (1.0f + k * def.m_bounceScale);
    }
}

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

float SafeAreaScale()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    constexpr const char* kKey = "Screen.SafeAreaScale";
    return settings != nullptr && settings->HasKey(kKey) ? settings->GetFloat(kKey) : 0.0f;
}

// The 2D part of the view's world-to-screen transform (row vectors).
fpVector2 ToScreen(const Matrix4& m, const fpVector2& p)
{
    return fpVector2(m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]);
}

// An unset name gives an empty texture without a lookup; Render skips drawing when the texture it
// needs is null.
Texture FindNamed(TextureHandler& textures, const mapped_const_string_ref& name)
{
    return name.empty() ? Texture() : textures.FindTexture(const_string_range(name.c_str(), name.length()));
}

} // namespace

void Pointer::Render(RenderContext& context, TextureHandler& textures)
{
    const PointerDefinition& def = *m_definition;
    if (!m_texturesLoaded) {
        m_arrowTexture = FindNamed(textures, def.m_arrow);
        m_crosshairTexture = FindNamed(textures, def.m_crosshair);
        m_minimapTexture = FindNamed(textures, def.m_minimap);
        m_texturesLoaded = true;
    }

    const fpRect& view = m_view.m_visibleRect;
    const fpVector2 centre(view.x + view.w * 0.5f, view.y + view.h * 0.5f);
    // While zooming in the pointer travels out from the view's centre.
    const float zoom = m_pulse > 1.0f ? Smoothstep(1.0f / m_pulse) : 1.0f;
    // At a pulse of 2 the zoom factor is Smoothstep(0.5) = 0.5, so the pointer stands halfway
    // between the centre and its target.
    const fpVector2 end = centre + (m_position - centre) * zoom;

    const float safeArea = SafeAreaScale();
    // Can be negative, which shrinks the rectangle: inflation 20, safe area 0.1 and a view 1000
    // wide give -30, so 30 is cut from each side and 940 remains.
    const float growX = def.m_viewportInflation - safeArea * view.w * 0.5f;
    const float growY = def.m_viewportInflation - safeArea * view.h * 0.5f;
    const fpRect test(view.x - growX, view.y - growY, view.w + 2.0f * growX, view.h + 2.0f * growY);

    // How far the pulse is from its smallest size, 0..1. Clamped: while zooming the scale
    // lies above 1 and the unclamped curve would throw the arrow far off its edge.
    const float pulse = Smoothstep(std::clamp((m_pulse - def.m_scaleMin) / (1.0f - def.m_scaleMin), 0.0f, 1.0f));
    const fpVector2 drawScale = m_drawScale;
    const Matrix4& transform = m_view.m_viewMatrix;
    ITextureBatch& batch = *context.quads;

    fpVector2 crossing;
    // A crossing between the view's centre and the pointer means that it lies outside the test
    // rectangle, and the crossing is where the arrow goes.
    if (IntersectRectSegment(test, Segment(centre, end), crossing)) {
        if (m_arrowTexture.texture == nullptr) {
            return;
        }
        const fpVector2 delta = end - centre;
        const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        // Guards the division when the pointer sits exactly on the centre.
        const fpVector2 direction = length > 0.0f ? delta * (1.0f / length) : fpVector2(0.0f, 0.0f);
        // The arrow is drawn back from the edge towards the centre, by the full bounce amount at
        // pulse 1 and not at all at 0.
        const fpVector2 at = ToScreen(transform, crossing - direction * (def.m_arrowBounceAmount * pulse));
        const fpVector2 pivot(m_arrowTexture.rect.w * 0.5f, m_arrowTexture.rect.h * 0.5f);
        // A target straight to the right gives angle 0, so the texture is drawn unturned in that
        // case.
        batch.DrawScaled(m_arrowTexture, at, kOpaqueWhite, kOpaqueWhite, pivot, std::atan2(direction.y, direction.x),
                         0.0f, drawScale, 0);
        return;
    }
    if (m_crosshairTexture.texture == nullptr) {
        return;
    }
    // Smaller y is higher up. This lift is in world units and follows the view's transform, while
    // the crosshair offset is added after it, in screen units.
    const fpVector2 lifted(end.x, end.y - (pulse * def.m_scaleHeight + m_bounceOffset));
    const fpVector2 at = ToScreen(transform, lifted) + def.m_crosshairOffset;
    const fpVector2 pivot(m_crosshairTexture.rect.w * 0.5f, m_crosshairTexture.rect.h * 0.5f);
    batch.DrawScaled(m_crosshairTexture, at, kOpaqueWhite, kOpaqueWhite, pivot, 0.0f, 0.0f, drawScale, 0);
}

} // namespace zov
