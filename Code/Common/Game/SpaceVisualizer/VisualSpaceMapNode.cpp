/*
 * Adds the node's position to its relative culling box for view tests.
 */
#include "VisualSpaceMapNode.h"

namespace zov {

fpRect VisualSpaceMapNode::GetWorldBox(const fpVector2& nodePosition) const
{
    return fpRect(m_cullBox.x + nodePosition.x, m_cullBox.y + nodePosition.y, m_cullBox.w, m_cullBox.h);
}

} // namespace zov
