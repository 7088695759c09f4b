#include "BracketIndicator.h"

#include "FrameTime.h"
#include "Indicator.h"
#include "MenuItemDesc.h"
#include "Sprite.h"
#include "UserInput.h"

#include <cmath>
#include <string>

namespace zov {

namespace {

// The vertical scale of the sprite only tells the side. Drawn flipped, the bracket's
// strokes landed above the widget and apart from each other (the widget tree measures
// its children upright), so the sprite is set upright before the tree is built from it.
SpriteRef Upright(SpriteRef sprite)
{
    if (sprite && sprite->scale.y < 0.0f) {
        sprite->scale.y = -sprite->scale.y;
        sprite->dirty = true;
    }
    return sprite;
}

} // namespace

BracketIndicator::BracketIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                   SpriteRef sprite)
    : BracketIndicator(components, parent, desc, sprite, sprite ? sprite->scale.y : 1.0f)
{
}

BracketIndicator::BracketIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                   SpriteRef sprite, float direction)
    : MenuItem(components, parent, desc, Upright(std::move(sprite)), 0)
    , m_direction(direction)
{
    m_bracketPanel = FindChild("panel_bracket").get();
    // Anchor 3 ends the glyph row at its position (bracket on the left side),
    // 7 runs it rightwards from there.
    const int32_t alignment = m_direction < 0.0f ? 3 : 7;
    m_indicator = std::make_shared<Indicator>(components, desc.GetString("action"), std::string(), alignment, 0);
}

BracketIndicator::~BracketIndicator() = default;

void BracketIndicator::Place(const fpVector2& anchor, float scale)
{
    const float t = kScaleFactor * scale;
    const fpRect& local = GetLocalRect();
    float x = anchor.x + kAnchorGap * m_direction * t;
    if (m_direction < 0.0f) {
        x -= kLeftSideShift;
    }
    Surface<MenuItem>::SetPosition(fpRect(x, anchor.y - 0.5f * local.h, local.w, local.h));
    if (m_bracketPanel != nullptr) {
        // The bracket turns its back to the row and its arms to the glyph: "[" at the left
        // edge on the right side, mirrored to "]" at the right edge on the left side;
        // centred on the anchor's height.
        const float sx = m_direction < 0.0f ? -t : t;
        if (Sprite* panel = m_bracketPanel->GetSprite()) {
            if (panel->scale.x != sx || panel->scale.y != t) {
                panel->scale = fpVector2(sx, t);
                panel->dirty = true;
            }
        }
        const fpRect& own = m_bracketPanel->GetLocalRect();
        const float px = m_direction < 0.0f ? local.w : 0.0f;
        const float py = 0.5f * (local.h - own.h * t);
        if (own.x != px || own.y != py) {
            m_bracketPanel->Surface<MenuItem>::SetPosition(fpRect(px, py, own.w, own.h));
        }
    }
    if (m_indicator) {
        m_indicator->SetScale(t);
    }
    UpdateIndicator(0.0f);
}

fpRect BracketIndicator::GetIndicatorBounds() const
{
    return m_indicator ? m_indicator->GetBoundsWithText() : fpRect();
}

void BracketIndicator::SetDimmed(bool dimmed)
{
    if (Sprite* own = GetSprite()) {
        const float alpha = dimmed ? kDimmedAlpha : 1.0f;
        if (own->color.a != alpha) {
            own->color.a = alpha;
            own->dirty = true;
        }
    }
    m_dimmed = dimmed;
}

void BracketIndicator::UpdateIndicator(float dt)
{
    const Sprite* own = GetSprite();
    if (!m_indicator || own == nullptr) {
        return;
    }
    const fpRect& rect = GetAbsoluteRect();
    const float edge = m_direction < 0.0f ? rect.x + rect.w : rect.x;
    // The glyph keeps its gap from the bracket's far side: measured from the widget's
    // edge it was drawn over the bracket's arms.
    float bracket = 0.0f;
    if (m_bracketPanel != nullptr) {
        if (const Sprite* panel = m_bracketPanel->GetSprite()) {
            bracket = m_bracketPanel->GetLocalRect().w * std::fabs(panel->scale.x);
        }
    }
    const float side = m_direction < 0.0f ? -1.0f : 1.0f;
    const float gap = bracket + kGlyphInset * std::fabs(m_direction);
    m_indicator->SetPosition(fpVector2(edge + gap * side, rect.y + rect.h * 0.5f));
    m_indicator->SetColor(own->worldColor);
    m_indicator->Update(dt);
}

bool BracketIndicator::HandleInput(UserInput& input)
{
    if (!MenuItem::HandleInput(input) && m_indicator) {
        m_indicator->OnInputEvent(input);
    }
    return false;
}

void BracketIndicator::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    UpdateIndicator(frameTime.m_step);
}

void BracketIndicator::Render(RenderContext& context)
{
    MenuItem::Render(context);
    if (m_indicator && !IsHidden()) {
        m_indicator->RenderWithText(context);
    }
}

} // namespace zov
