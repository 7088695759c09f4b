/*
 * Turns a built layout into textured quads. Elements are walked in text order; glyphs gather in a
 * small buffer that goes to the batch as one run of the font page, and an image or indicator
 * flushes that buffer before it draws itself. At scale 1 positions go straight through the
 * caller's transform; at other scales they are made relative to the box origin, and a combined
 * matrix brings the scale and the origin back in.
 */
#include "FontLayout.h"

#include "FontInternal.h"
#include "IIndicator.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "QuadPlacement.h"
#include "TextLayoutState.h"

#include <array>
#include <span>

namespace zov {
namespace {

// Glyphs handed to the batch at once; a longer run goes in several.
constexpr size_t kGlyphRunLength = 16;

// Every channel times alpha / 255.
uint32_t ModulatePackedColor(uint32_t color, uint32_t alpha)
{
    uint32_t result = 0;
    // Each byte is scaled alone and the division truncates: a channel of 200 with alpha 128 gives
    // 25600 / 255 = 100.
    for (int shift = 0; shift < 32; shift += 8) {
        result |= (((color >> shift) & 0xFFu) * alpha / 255u) << shift;
    }
    return result;
}

// Scale about the origin, then move: one matrix per glyph run.
Matrix4 ScaleTranslate(float scale, float x, float y)
{
    Matrix4 m = Matrix4::Scaling(scale, scale, 1.0f);
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

} // namespace

void FontLayout::Draw(ITextureBatch& batch, uint32_t color) const
{
    Draw(batch, color, Matrix4::Identity());
}

void FontLayout::Draw(ITextureBatch& batch, uint32_t color, const Matrix4& transform) const
{
    if (IsFontsLoading() || m_glyphs.empty() || m_visibleCount == 0) {
        return;
    }
    // A count past the end is clamped: 50 visible of 12 elements draws 12.
    const size_t count = m_visibleCount < 0 || static_cast<size_t>(m_visibleCount) >= m_glyphs.size()
                             ? m_glyphs.size()
                             : static_cast<size_t>(m_visibleCount);
    const Texture& page = m_fontData->GetPageTexture();
    const uint32_t alpha = color >> 24;
    // Colours are premultiplied, so white faded by alpha has the alpha in every channel: 0x80
    // gives 0x80808080.
    const uint32_t alphaGrey = alpha | alpha << 8 | alpha << 16 | alpha << 24;
    // The integer division comes first: an advance of 10 gives 2, not 2.5.
    const auto quarter = static_cast<float>(m_fontData->FindGlyph(' ').advance / 4);

    Matrix4 scaledTransform;
    if (m_scale != 1.0f) {
        // scale about the box origin, then the caller's transform
        Matrix4 scaled;
        Matrix4::Multiply(scaled, ScaleTranslate(m_scale, 0.0f, 0.0f), transform);
        Matrix4::Multiply(scaledTransform, scaled, ScaleTranslate(1.0f, m_box.x, m_box.y));
    }

    // Glyphs go to the batch in runs of the page texture; an image or an
    // indicator ends the run before it draws.
    const Matrix4& runTransform = m_scale == 1.0f ? transform : scaledTransform;
    std::array<QuadPlacement, kGlyphRunLength> run;
    size_t pending = 0;
    const auto drawRun = [&] {
        batch.AddQuads(page, std::span<const QuadPlacement>(run.data(), pending), &runTransform);
        pending = 0;
    };

    for (size_t i = 0; i < count; ++i) {
        const LayoutGlyph& element = m_glyphs[i];
        uint32_t elementColor = color;
        // Markup replaces the draw colour but must still fade with it; at alpha 255 the
        // multiplication would change nothing.
        if (element.hasColor) {
            elementColor = alpha == 255 ? element.color : ModulatePackedColor(element.color, alpha);
        }
        const float px = element.x + element.offsetX;
        const float py = element.y + element.offsetY;

        if (element.glyph) {
            // Scaled about its own position (the layout's scale applies in the run transform).
            const Glyph& glyph = *element.glyph;
            QuadPlacement& quad = run[pending++];
            if (m_scale == 1.0f) {
                quad.position = fpVector2(px, py);
                quad.scale = fpVector2(element.scale, element.scale);
            } else {
                // Leaves the unscaled distance from the box corner for the run matrix to scale: px
                // 130 in a box at x 100 gives 30, drawn 15 from the edge at scale 0.5.
                quad.position = fpVector2(px - m_box.x, py - m_box.y);
                quad.scale = fpVector2(1.0f, 1.0f);
            }
            quad.source = fpRect(glyph.x, glyph.y, glyph.w, glyph.h);
            quad.color = elementColor;
            // Flushing a full buffer at once keeps pending++ within the array: 40 glyphs go out as
            // 16, 16 and 8.
            if (pending == run.size()) {
                drawRun();
            }
            continue;
        }
        if (pending != 0) {
            drawRun();
        }
        Matrix4 m;
        if (m_scale == 1.0f) {
            Matrix4::Multiply(m, ScaleTranslate(element.scale, px, py), transform);
        } else {
            Matrix4::Multiply(m, ScaleTranslate(1.0f, px + quarter - m_box.x, py - m_box.y), scaledTransform);
        }
        if (element.indicator) {
            // An indicator gets only the translation of the matrix, so the layout's scale moves it
            // without resizing it.
            element.indicator->SetPosition(fpVector2(m.m[12], m.m[13]));
            element.indicator->SetColor(alphaGrey);
            element.indicator->Render(batch);
        } else {
            const fpRect& region = element.image.rect;
            batch.DrawTransformed(element.image, m, region, element.tintable ? elementColor : alphaGrey, 0u,
                                  fpVector2(region.w / 2.0f, region.h / 2.0f), 0);
        }
    }
    if (pending != 0) {
        drawRun();
    }
}

} // namespace zov
