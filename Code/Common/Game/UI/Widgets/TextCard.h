#pragma once

#include "Anchor.h"
#include "fpRect.h"

#include <cstdint>
#include <string>

namespace zov {

class Font;
class TextureHandler;
struct RenderContext;

// The least look of a modal menu until its widgets come: a dark card in the middle of
// the screen with the text centred on it in the given font. Nothing is drawn without
// a screen; only the card without a font.
void DrawTextCard(RenderContext& context, TextureHandler* textures, Font* font, const std::string& text);

// Text without a card, placed at the anchor of a box given in fractions of the visible
// screen (0..1), in the packed RGBA colour.
void DrawScreenText(RenderContext& context, TextureHandler* textures, Font* font, const fpRect& fraction, Anchor anchor,
                    const std::string& text, uint32_t colour);

} // namespace zov
