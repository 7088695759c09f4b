/*
 * Lays out and draws a tip with its header inside the letterbox bands, the header above the
 * picture and the text below it. The world's tip state supplies the text, the reveal count and the
 * fade, and receives the glyph count of the layout in return. Both layouts are cached in the
 * visualizer between frames, and the letterbox is rendered before the tip so that the text lands
 * on top of its bands.
 */
#include "Visualizer.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "DrawPlacement.h"
#include "FontLayout.h"
#include "ITextureBatch.h"
#include "Letterbox.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

// The band is what the letterbox aspect leaves free above or below the picture, plus the safe
// area's share of the visible height. A 1920 by 1080 layout at aspect 2.4 shows 800 rows, so with
// a safe area of 0.05 the band is 140 + 54 = 194. The negated tests reject NaN as well as zero and
// negative values.
std::optional<float> Visualizer::GetTipBandHeight(const ScreenLayout& layout, float aspect, float safeArea)
{
    if (!(layout.visibleRect.h > 0.0f) || !(aspect > 0.0f)) {
        return std::nullopt;
    }
    return std::round((layout.virtualSize.y - layout.virtualSize.x / aspect) * 0.5f + safeArea * layout.visibleRect.h);
}

// Returns null when there is no text or no font, and forgets the cached text as well, so that the
// same tip is laid out afresh when it returns.
const FontLayout* Visualizer::LayOutTip(TextureHandler* textures, Font* font, const fpRect& box)
{
    TipState& tip = m_world.m_tipState;
    if (tip.m_text.empty() || font == nullptr) {
        m_tipLayout.reset();
        m_tipLayoutText.clear();
        return nullptr;
    }
    // Rebuilt only when the text changes, so the reveal keeps counting into one layout.
    if (!m_tipLayout || m_tipLayoutText != tip.m_text) {
        m_tipLayout = FontLayout::CreateWrapped(textures, font, tip.m_text, box, Anchor::Centre, 0, nullptr, nullptr);
        m_tipLayoutText = tip.m_text;
    }
    if (m_tipLayout) {
        // RenderTip caps the reveal with this count, so it has to be written before the draw. A
        // negative count becomes 0 ahead of the unsigned cast.
        tip.m_glyphCount = static_cast<uint64_t>(std::max(0, m_tipLayout->GetGlyphCount()));
    }
    return m_tipLayout.get();
}

float Visualizer::GetTipAlpha() const
{
    // Opacity falls linearly: 0.5 elapsed of a duration of 2 gives 0.75. A duration of zero means
    // no fade, which also keeps the division away from zero.
    const TipState& tip = m_world.m_tipState;
    if (tip.m_fadeDuration <= 0.0f) {
        return 1.0f;
    }
    return std::clamp(1.0f - tip.m_fadeElapsed / tip.m_fadeDuration, 0.0f, 1.0f);
}

void Visualizer::RenderLetterboxAndTip(RenderContext& context)
{
    if (context.primitives != nullptr && context.screenIndex >= 0) {
        m_letterbox->Render(context);
    }
    RenderTip(context);
}

uint32_t Visualizer::GetTipColour(float alpha)
{
    // White at the fade's opacity, premultiplied once by the packing: it turns
    // transparent as it fades, not dark.
    return Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8();
}

void Visualizer::RenderTip(RenderContext& context)
{
    if (context.quads == nullptr || context.screenIndex < 0) {
        return;
    }
    const ScreenLayout& layout = context.GetScreenLayout();
    const std::optional<float> band = GetTipBandHeight(layout, m_letterbox->GetCurrentAspect(), ReadSafeAreaScale());
    if (!band) {
        return;
    }
    const fpRect& screen = layout.visibleRect;
    TextureHandler* textures = m_components.m_assetHandler;
    const TipState& tip = m_world.m_tipState;

    // The header in the top band, the text in the bottom one.
    if (!tip.m_title.empty() && !m_tipHeaderLayout) {
        m_tipHeaderLayout =
            FontLayout::CreateWrapped(textures, m_headerFont, tip.m_title, fpRect{screen.x, screen.y, screen.w, *band},
                                      Anchor::Centre, 0, nullptr, nullptr);
    } else if (tip.m_text.empty()) {
        m_tipHeaderLayout.reset();
    }
    Font* font = m_tipFont != nullptr ? m_tipFont : m_components.m_debugFont;
    FontLayout* text = const_cast<FontLayout*>(
        LayOutTip(textures, font, fpRect{screen.x, screen.y + screen.h - *band, screen.w, *band}));
    // Leaves before the batch is begun, so an idle tip costs no draw.
    if (!m_tipHeaderLayout && text == nullptr) {
        return;
    }
    // The markup colours the prefix.
    const uint32_t colour = GetTipColour(GetTipAlpha());
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    if (m_tipHeaderLayout) {
        m_tipHeaderLayout->Draw(*context.quads, colour);
    }
    if (text != nullptr) {
        // The reveal may run past the end of the text, so it is capped before it is narrowed to
        // int.
        text->SetVisibleCount(static_cast<int>(std::min(tip.m_revealed, tip.m_glyphCount)));
        text->Draw(*context.quads, colour);
    }
    context.quads->Flush();
}

} // namespace zov
