#include "Visualizer.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "ITextureBatch.h"
#include "Letterbox.h"
#include "Matrix4.h"
#include "Pointer.h"
#include "RenderContext.h"
#include "SystemComponents.h"

namespace zov {

void Visualizer::RenderPointers(RenderContext& context)
{
    if (m_pointers == nullptr || context.quads == nullptr || m_assetHandler == nullptr) {
        return;
    }
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const auto& [key, pointer] : *m_pointers) {
        pointer->Render(context, *m_assetHandler);
    }
    context.quads->Flush();
}

void Visualizer::RenderLetterboxAndTip(RenderContext& context)
{
    if (context.primitives != nullptr && context.screenIndex >= 0) {
        m_letterbox->Render(context);
    }
    RenderTip(context);
}

} // namespace zov
