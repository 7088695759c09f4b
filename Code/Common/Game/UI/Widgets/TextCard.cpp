/*
 * Draws plain text for menus and overlays straight into the render context, one function over a
 * dark card and one in a box given by fractions. Each sizes its box from the visible rectangle,
 * opens its own batch and flushes it before returning, so the drawing order follows the call
 * order.
 */
#include "TextCard.h"

#include "BlendMode.h"
#include "Color4.h"
#include "FontLayout.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"

namespace zov {

void DrawTextCard(RenderContext& context, TextureHandler* textures, Font* font, const std::string& text)
{
    if (context.primitives == nullptr || context.screenIndex < 0) {
        return;
    }
    const ScreenLayout& layout = context.GetScreenLayout();
    const fpRect& screen = layout.visibleRect;
    // On a visible area of 1920 by 1080 at the origin this is x 480, y 324, width 960, height 432.
    const fpRect card{screen.x + screen.w * 0.25f, screen.y + screen.h * 0.3f, screen.w * 0.5f, screen.h * 0.4f};
    if (context.quads != nullptr) {
        context.quads->Flush(); // quads queued before the card lie under it
    }
    context.primitives->Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    context.primitives->SetScreenCamera(layout);
    context.primitives->AddFilledRect(card, Color4(0.0f, 0.0f, 0.0f, 0.85f).ToPackedRGBA8());
    // The card must be flushed before the text batch opens, or the text could end up beneath it.
    context.primitives->Flush();
    if (context.quads == nullptr || font == nullptr) {
        return;
    }
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    if (const FontLayoutPtr lines = FontLayout::CreateLines(textures, font, text, card, Anchor::Centre, 0)) {
        lines->Draw(*context.quads, Color4::White().ToPackedRGBA8());
    }
    context.quads->Flush();
}

void DrawScreenText(RenderContext& context, TextureHandler* textures, Font* font, const fpRect& fraction, Anchor anchor,
                    const std::string& text, uint32_t colour)
{
    if (context.quads == nullptr || font == nullptr || context.screenIndex < 0 || text.empty()) {
        return;
    }
    const fpRect& screen = context.GetScreenLayout().visibleRect;
    // A fraction of {0.1, 0.8, 0.8, 0.1} on 1920 by 1080 gives a box at 192, 864, sized 1536 by
    // 108.
    const fpRect box{screen.x + screen.w * fraction.x, screen.y + screen.h * fraction.y, screen.w * fraction.w,
                     screen.h * fraction.h};
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    if (const FontLayoutPtr lines = FontLayout::CreateLines(textures, font, text, box, anchor, 0)) {
        lines->Draw(*context.quads, colour);
    }
    context.quads->Flush();
}

} // namespace zov
