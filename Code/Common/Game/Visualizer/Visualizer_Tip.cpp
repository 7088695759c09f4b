#include "Visualizer.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "FontLayout.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SystemComponents.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {
namespace {

// The tip sits in the lower middle of the screen, its title just above it; fractions
// of the visible screen.
constexpr float kTipLeft = 0.15f;
constexpr float kTipTop = 0.72f;
constexpr float kTipWidth = 0.7f;
constexpr float kTipHeight = 0.2f;
constexpr float kTitleHeight = 0.06f;

} // namespace

const FontLayout* Visualizer::LayOutTip(TextureHandler* textures, Font* font, const fpRect& box)
{
    TipState& tip = m_world.m_tipState;
    if (tip.m_text.empty() || font == nullptr) {
        m_tipLayout.reset();
        m_tipLayoutText.clear();
        return nullptr;
    }
    if (!m_tipLayout || m_tipLayoutText != tip.m_text) {
        m_tipLayout =
            FontLayout::CreateWrapped(textures, font, tip.m_text, box, Anchor::NorthWest, 0, nullptr, nullptr);
        m_tipLayoutText = tip.m_text;
    }
    if (m_tipLayout) {
        tip.m_glyphCount = static_cast<uint64_t>(std::max(0, m_tipLayout->GetGlyphCount()));
    }
    return m_tipLayout.get();
}

float Visualizer::GetTipAlpha() const
{
    const TipState& tip = m_world.m_tipState;
    if (tip.m_fadeDuration <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(1.0f - tip.m_fadeElapsed / tip.m_fadeDuration, 0.0f, 1.0f);
}

void Visualizer::RenderTip(RenderContext& context)
{
    if (context.quads == nullptr || context.screenIndex < 0) {
        return;
    }
    const fpRect& screen = context.GetScreenLayout().visibleRect;
    const fpRect box{screen.x + screen.w * kTipLeft, screen.y + screen.h * kTipTop, screen.w * kTipWidth,
                     screen.h * kTipHeight};
    TextureHandler* textures = m_components.m_assetHandler;
    FontLayout* layout = const_cast<FontLayout*>(LayOutTip(textures, m_components.m_debugFont, box));
    if (layout == nullptr) {
        return;
    }
    const TipState& tip = m_world.m_tipState;
    const float alpha = GetTipAlpha();
    // Premultiplied white at the fade's opacity; the markup colours the prefix.
    const uint32_t colour = Color4(alpha, alpha, alpha, alpha).ToPackedRGBA8();
    layout->SetVisibleCount(static_cast<int>(std::min(tip.m_revealed, tip.m_glyphCount)));
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    if (!tip.m_title.empty()) {
        const fpRect titleBox{box.x, box.y - screen.h * kTitleHeight, box.w, screen.h * kTitleHeight};
        if (const FontLayoutPtr title =
                FontLayout::CreateLine(textures, m_components.m_debugFont, tip.m_title, titleBox, Anchor::SouthWest)) {
            title->Draw(*context.quads, colour);
        }
    }
    layout->Draw(*context.quads, colour);
    context.quads->Flush();
}

} // namespace zov
