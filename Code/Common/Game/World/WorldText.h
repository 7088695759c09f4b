#pragma once

#include "Color4.h"
#include "CurveTimer.h"
#include "Entity.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class WorldTextDefinition;

// A text floating up from a spot of the world (damage numbers, short notices). Never
// saved: it lives for a second or two.
class WorldText : public Entity
{
public:
    // The definition must not be null. The text is looked up in the current language
    // (the main thread's); without a localization handler the key itself is shown.
    explicit WorldText(std::shared_ptr<const WorldTextDefinition> definition);
    ~WorldText() override;

    const WorldTextDefinition& GetDefinition() const { return *m_definition; }

    std::string m_text;
    fpVector2 m_velocity;
    Color4 m_color;
    std::string m_icon;
    float m_scale = 1.0f;
    // Seconds before it starts moving and counting down (stacked texts wait their turn).
    float m_startDelay = 0.0f;
    // The lifetime; the text is removed when it has run out.
    CurveTimer m_fadeTimer;
    float m_scaleTime = 0.0f;
    float m_popTime = 0.0f;
    // The entity it follows (0 none) and the drift accumulated while following it.
    uint32_t m_attachedId = 0;
    fpVector2 m_drift{0.0f, 0.0f};

private:
    std::shared_ptr<const WorldTextDefinition> m_definition;
};

} // namespace zov
