#include "Pointer.h"

#include "Assert.h"
#include "FrameTime.h"
#include "PointerDefinition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zov {

Pointer::Pointer(std::shared_ptr<const PointerDefinition> definition) : m_definition(std::move(definition))
{
    ASSERT_RELEASE(m_definition != nullptr, "A pointer needs a definition");
    m_scale = m_definition->m_scaleStart;
}

void Pointer::Update(const FrameTime& time)
{
    const PointerDefinition& def = *m_definition;
    const float dt = time.m_step;
    m_shown = false;

    if (m_scale > 1.0f) {
        m_scale = std::max(1.0f, m_scale - def.m_scaleDownSpeed * dt);
    } else {
        // A cosine pulse from full size down to the minimum and back.
        m_pulseTime += dt;
        const float phase =
            0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * def.m_scaleBounceSpeed * m_pulseTime);
        m_scale = 1.0f + (def.m_scaleMin - 1.0f) * phase;
    }

    if (def.m_bounceHeight > 0.0f) {
        m_bounceTime += dt;
        m_bounceOffset =
            def.m_bounceHeight * std::abs(std::sin(std::numbers::pi_v<float> * def.m_bounceSpeed * m_bounceTime));
    } else {
        m_bounceOffset = 0.0f;
    }
}

} // namespace zov
