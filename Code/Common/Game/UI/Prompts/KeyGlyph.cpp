/*
 * Draws one piece of a prompt, as a picture or as text in a key frame, and measures it for the
 * layout. Building settles which: a glyph with m_sprite is a picture, otherwise m_text is laid
 * out, and later methods branch on these pointers. m_size is measured once, unscaled. The owner
 * then writes origin, offset, scale and alpha; the sprite gets them through Update, so a picture
 * needs that call after a change, while key text reads them directly in Draw.
 */
#include "KeyGlyph.h"

#include "AssetHandler.h"
#include "Color4.h"
#include "Frame.h"
#include "IInputHandler.h"
#include "ITextureBatch.h"
#include "LocalizationHandler.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "Polygon.h"
#include "RenderContext.h"
#include "SpriteManager.h"

#include <utf8.h>

namespace zov {

namespace {

constexpr const char* kKeyFrame = "Frames/Key/key";
constexpr const char* kPlusSprite = "plus";
constexpr const char* kUnassignedKey = "unassigned";
constexpr const char* kBoundsMarker = "bounds";
constexpr float kPlusGrowth = 1.5f;
// Key names are short: one line in a box far wider than any of them.
const fpRect kKeyTextBox(0.0f, 0.0f, 200.0f, 200.0f);

} // namespace

KeyGlyph::KeyGlyph(MenuComponents* components, const std::string& inputName, SpriteManager* glyphSet, Font* font)
{
    AssetHandler* assets = components != nullptr ? components->m_assetHandler : nullptr;
    if (assets != nullptr) {
        m_keyFrame = std::make_shared<Frame>(*assets, kKeyFrame, fpRect(), 0xFFFFFFFFu);
        // The first and last pieces are opposite corners, so their sizes add up to the border on
        // both axes.
        const Texture& topLeft = m_keyFrame->GetPiece(0);
        const Texture& bottomRight = m_keyFrame->GetPiece(Frame::kPieceCount - 1);
        m_frameBorder = fpVector2(topLeft.rect.w + bottomRight.rect.w, topLeft.rect.h + bottomRight.rect.h);
    }
    if (glyphSet != nullptr && !inputName.empty() && glyphSet->HasSprite(inputName)) {
        m_sprite = glyphSet->CreateSprite(inputName);
    }
    // A set that yields no sprite falls through to the key text.
    if (m_sprite) {
        m_sprite->Rewind();
        MeasureSprite();
        return;
    }
    std::string display;
    if (inputName.empty()) {
        display = LocalizationHandler::GetTextOrKey(kUnassignedKey);
    } else if (components != nullptr && components->m_inputHandler != nullptr) {
        components->m_inputHandler->GetKeyDisplayName(inputName, display);
    }
    // Without a font there is neither text nor sprite, and Draw paints nothing.
    if (font != nullptr) {
        m_text = FontLayout::CreateLine(assets, font, ToLayoutText(display), kKeyTextBox, Anchor::NorthWest);
    }
    if (m_text) {
        // Text of 30 by 20 in a border of 16 by 12 gives a glyph of 46 by 32.
        const fpRect& bounds = m_text->GetBounds();
        m_size = fpVector2(bounds.w + m_frameBorder.x, bounds.h + m_frameBorder.y);
    }
}

KeyGlyph KeyGlyph::MakePlus(SpriteManager* glyphSet)
{
    // Starts from the empty glyph, not the public constructor, which would fall back to key text
    // when the sprite is absent.
    KeyGlyph glyph;
    if (glyphSet != nullptr && glyphSet->HasSprite(kPlusSprite)) {
        glyph.m_sprite = glyphSet->CreateSprite(kPlusSprite);
    }
    if (glyph.m_sprite) {
        glyph.m_sprite->Rewind();
        glyph.MeasureSprite();
        // Only the measured size grows, 10 to 15; the sprite is still drawn at m_scale, so the
        // gain is room around it.
        glyph.m_size = fpVector2(glyph.m_size.x * kPlusGrowth, glyph.m_size.y * kPlusGrowth);
    }
    return glyph;
}

KeyGlyph KeyGlyph::MakeUnassigned(MenuComponents* components, Font* font)
{
    return KeyGlyph(components, std::string(), nullptr, font);
}

std::string KeyGlyph::ToLayoutText(const std::string& displayText)
{
    // Copying stops at the first invalid byte. An opening brace is doubled, so "a{b}" becomes
    // "a{{b}"; going byte by byte cannot split a character, as UTF-8 never uses the brace's value
    // inside a longer sequence.
    const auto validEnd = utf8::find_invalid(displayText.begin(), displayText.end());
    std::string text;
    text.reserve(displayText.size());
    for (auto it = displayText.begin(); it != validEnd; ++it) {
        text.push_back(*it);
        if (*it == '{') {
            text.push_back('{');
        }
    }
    return text;
}

void KeyGlyph::MeasureSprite()
{
    // The zero step brings the sprite up to date before its markers are read, without advancing
    // its animation. With neither marker nor texture m_size stays as it was.
    m_sprite->UpdateAll(0.0f);
    Sprite::MarkerPoints points;
    if (m_sprite->FindMarkerPoints(kBoundsMarker, points, false, true) ||
        m_sprite->FindMarkerPointsByType(Sprite::SpriteMarkerTypePolygon, points, false, true)) {
        if (m_bounds) {
            m_bounds->SetPoints(std::move(points));
        } else {
            m_bounds = std::make_shared<Polygon>(std::move(points));
        }
    }
    if (m_bounds) {
        const fpRect& bounds = m_bounds->GetStoredBounds();
        m_size = fpVector2(bounds.w, bounds.h);
    } else if (m_sprite->texture.texture) {
        m_size = fpVector2(m_sprite->texture.rect.w, m_sprite->texture.rect.h);
    }
}

void KeyGlyph::UpdateTransform()
{
    if (!m_sprite) {
        return;
    }
    // The offset is added as it stands, not multiplied by m_scale, so its writer must have applied
    // the scale. The comparison below keeps an unmoved sprite from being marked dirty each frame.
    const fpVector2 position(m_origin.x + m_offset.x, m_origin.y + m_offset.y);
    if (m_sprite->position.x != position.x || m_sprite->position.y != position.y || m_sprite->scale.x != m_scale ||
        m_sprite->scale.y != m_scale) {
        m_sprite->position = position;
        m_sprite->scale = fpVector2(m_scale, m_scale);
        m_sprite->dirty = true;
    }
}

void KeyGlyph::Update(float dt)
{
    UpdateTransform();
    if (!m_sprite) {
        return;
    }
    // Set before the sprite's update, so that the new alpha takes effect in the same call.
    if (m_sprite->color.a != m_alpha) {
        m_sprite->color.a = m_alpha;
        m_sprite->dirty = true;
    }
    m_sprite->Update(dt);
}

// Brings a changed alpha into the picture at once, without time passing; origin, offset and scale
// are not copied here.
void KeyGlyph::ApplyAlpha()
{
    if (m_sprite) {
        m_sprite->color.a = m_alpha;
        m_sprite->dirty = true;
        m_sprite->Update(0.0f);
    }
}

void KeyGlyph::Refresh()
{
    if (m_sprite) {
        m_sprite->Update(0.0f);
    }
}

void KeyGlyph::Draw(ITextureBatch& batch)
{
    if (m_sprite) {
        m_sprite->Draw(batch);
    }
    if (!m_text) {
        return;
    }
    const uint32_t color = Color4(1.0f, 1.0f, 1.0f, m_alpha).ToPackedRGBA8();
    const fpVector2 centre(m_origin.x + m_offset.x, m_origin.y + m_offset.y);
    if (m_keyFrame) {
        // The border keeps its pixel size while the glyph scales, and the frame's rectangle is the
        // area inside it. A size of 46 with border 16 at scale 2 gives 92 - 16 = 76.
        const float innerWidth = m_size.x * m_scale - m_frameBorder.x;
        const float innerHeight = m_size.y * m_scale - m_frameBorder.y;
        m_keyFrame->color = color;
        m_keyFrame->rect = fpRect(centre.x - innerWidth * 0.5f, centre.y - innerHeight * 0.5f, innerWidth, innerHeight);
        m_keyFrame->DrawQuads(batch);
    }
    // The text's bounds centred on the glyph, at the glyph's scale.
    const fpRect& bounds = m_text->GetBounds();
    // The order matters: the text's centre is moved to zero, scaled there, then moved to the
    // glyph. Scaling last would also scale the glyph's position.
    Matrix4 transform;
    Matrix4::Multiply(transform,
                      Matrix4::Translation(-(bounds.x + bounds.w * 0.5f), -(bounds.y + bounds.h * 0.5f), 0.0f),
                      Matrix4::Scaling(m_scale, m_scale, 1.0f));
    Matrix4::Multiply(transform, transform, Matrix4::Translation(centre.x, centre.y, 0.0f));
    m_text->Draw(batch, color, transform);
}

void KeyGlyph::Draw(RenderContext& context)
{
    if (context.quads != nullptr) {
        Draw(*context.quads);
    }
}

} // namespace zov
