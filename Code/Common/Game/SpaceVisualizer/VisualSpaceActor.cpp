/*
 * Shifts the stored culling box by the ship's position, keeping its size.
 */
#include "VisualSpaceActor.h"

namespace zov {

fpRect VisualSpaceActor::GetWorldBox(const fpVector2& actorPosition) const
{
    return fpRect(m_cullBox.x + actorPosition.x, m_cullBox.y + actorPosition.y, m_cullBox.w, m_cullBox.h);
}

} // namespace zov
