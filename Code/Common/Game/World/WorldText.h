#pragma once

#include "Color4.h"
#include "CurveTimer.h"
#include "Entity.h"
#include "fpVector2.h"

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
    float m_value1 = 0.0f;
    CurveTimer m_fadeTimer;
    float m_value2 = 0.0f;
    float m_value3 = 0.0f;
    float m_value4 = 0.0f;

private:
    std::shared_ptr<const WorldTextDefinition> m_definition;
};

} // namespace zov
