/*
 * Keeps only the overlay texture's device name, not the texture itself.
 */
#include "NullColorTextureOverlay.h"

#include "PhysicalTexture.h"

namespace zov {

void NullColorTextureOverlay::SetOverlayTexture(const PhysicalTexture& texture)
{
    m_overlayTexture = texture.GetGlName();
}

} // namespace zov
