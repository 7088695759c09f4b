/*
 * Sets up a world text from its definition, copying the starting look and motion into the entity's
 * own members.
 */
#include "WorldText.h"

#include "Assert.h"
#include "LocalizationHandler.h"
#include "WorldTextDefinition.h"

namespace zov {

WorldText::WorldText(std::shared_ptr<const WorldTextDefinition> definition)
    : Entity(EntityType::WorldText), m_definition(std::move(definition))
{
    ASSERT_PROGRAMMER(m_definition != nullptr, "A world text needs a definition");
    const WorldTextDefinition& def = *m_definition;
    // With an empty id m_text simply stays empty.
    if (!def.m_textStringId.empty()) {
        m_text = LocalizationHandler::GetTextOrKey(def.m_textStringId);
    }
    m_velocity = def.m_velocity;
    m_color = def.m_color;
    m_icon = def.m_icon.c_str();
    // A scale animated over time starts from its start value.
    m_scale = def.m_scaleTime > 0.0f ? def.m_scaleStart : def.m_scale;
    // The assignment replaces the whole timer, so Start has to come after it.
    m_fadeTimer = CurveTimer(def.m_fade);
    m_fadeTimer.Start(def.m_fadeDelay);
}

WorldText::~WorldText() = default;

} // namespace zov
