#include "BracketIndicator.h"

#include "FrameTime.h"
#include "Indicator.h"
#include "MenuItemDesc.h"
#include "Sprite.h"
#include "UserInput.h"

#include <string>

namespace zov {

BracketIndicator::BracketIndicator(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                   SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0)
{
    m_bracketPanel = FindChild("panel_bracket").get();
    if (const Sprite* own = GetSprite()) {
        m_direction = own->scale.y;
    }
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
        if (Sprite* panel = m_bracketPanel->GetSprite()) {
            if (panel->scale.x != t || panel->scale.y != t) {
                panel->scale = fpVector2(t, t);
                panel->dirty = true;
            }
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
    m_indicator->SetPosition(fpVector2(edge + kGlyphInset * m_direction, rect.y + rect.h * 0.5f));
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
