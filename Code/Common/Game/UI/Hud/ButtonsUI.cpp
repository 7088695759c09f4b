/*
 * Keeps the requested prompts apart from the indicators on screen: a handed list that differs only
 * marks the strip dirty, and Update swaps in new indicators and the new layout mode once the old
 * ones have faded out, or at once with fade off. Until that swap m_prompts already holds the new
 * list while m_indicators still shows the old one, so code that pairs the two checks m_dirty
 * first. Update lays out, fades and then runs the base menu; Render lays out again, so indicators
 * rebuilt after the first layout are still drawn in their places.
 */
#include "ButtonsUI.h"

#include "BlendMode.h"
#include "Camera.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "ITextureBatch.h"
#include "Indicator.h"
#include "Matrix4.h"
#include "MenuDefinition.h"
#include "RenderContext.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr float kButtonsUIPositionEpsilon = 1e-5f;
constexpr float kButtonsUIDepthNear = -1024.0f;
constexpr float kButtonsUIDepthFar = 1024.0f;

// The tolerance keeps rounding noise in a position that is handed over again and again from
// counting as a change and restarting the fade.
bool SameSpot(const fpVector2& a, const fpVector2& b)
{
    return std::fabs(a.x - b.x) < kButtonsUIPositionEpsilon && std::fabs(a.y - b.y) < kButtonsUIPositionEpsilon;
}

bool SameLine(const PromptLine& a, const PromptLine& b)
{
    return a.text == b.text && a.inputAction == b.inputAction && a.kind == b.kind && a.scale == b.scale &&
           SameSpot(a.position, b.position);
}

// Moves the indicator as a whole so that its bounds (glyphs and label) start at the point.
void PlaceTopLeft(Indicator& indicator, const fpVector2& topLeft)
{
    // The bounds need not start at the indicator's position, so the position is shifted by the
    // distance the bounds have to travel. With the position at x 100, the bounds at 90 and a
    // target of 200, the position becomes 210 and the bounds start at 200.
    const fpRect bounds = indicator.GetBoundsWithText();
    const fpVector2& at = indicator.GetPosition();
    indicator.SetPosition(fpVector2(at.x + topLeft.x - bounds.x, at.y + topLeft.y - bounds.y));
}

void PlaceCentred(Indicator& indicator, const fpVector2& centre)
{
    const fpRect bounds = indicator.GetBoundsWithText();
    PlaceTopLeft(indicator, fpVector2(centre.x - bounds.w * 0.5f, centre.y - bounds.h * 0.5f));
}

} // namespace

ButtonsUI::ButtonsUI(GameUIComponents* components)
    : Menu(components, kHudSpriteSet, "ui_buttons"), m_game(components), m_world(components->m_world)
{
    // Raw pointer to one of the menu's own children, null without such a panel; SetPrompts and
    // Layout test it before doing anything else.
    m_area = FindChild("panel_buttons").get();
}

ButtonsUI::~ButtonsUI() = default;

void ButtonsUI::SetPrompts(const std::vector<PromptLine>& lines, int mode)
{
    if (m_area == nullptr) {
        return;
    }
    // The indicator count belongs to the test because Clear and a finished fade-out drop the
    // indicators but keep m_prompts. The same list handed over afterwards then counts as changed
    // and is built again.
    const bool unchanged = m_indicators.size() == lines.size() && m_prompts.size() == lines.size() &&
                           std::equal(lines.begin(), lines.end(), m_prompts.begin(), SameLine);
    // Renewed before the early return, since an unchanged list must also keep the strip up.
    m_hold = kDefaultHold;
    if (unchanged) {
        // A new mode alone waits for a new list.
        return;
    }
    m_prompts = lines;
    m_requestedMode = mode;
    m_dirty = true;
}

void ButtonsUI::SetPromptsAndFade(const std::vector<PromptLine>& lines, int mode, int fade)
{
    SetPrompts(lines, mode);
    m_fade = fade;
}

void ButtonsUI::SetPromptsFadeAndHold(const std::vector<PromptLine>& lines, int mode, int fade, float seconds)
{
    SetPrompts(lines, mode);
    // Has to follow SetPrompts, which resets the hold to the default and would overwrite the
    // caller's seconds.
    m_hold = seconds;
    m_fade = fade;
}

// A move marks the strip dirty even with the same list, so with fade on, mode 4's prompts fade out
// where they stand and the rebuilt ones appear at the new spot.
void ButtonsUI::SetPosition(const fpVector2& position)
{
    if (!SameSpot(position, m_position)) {
        m_dirty = true;
    }
    m_position = position;
}

void ButtonsUI::Clear()
{
    m_alpha = 0.0f;
    m_indicators.clear();
}

bool ButtonsUI::HandleInput(UserInput& input)
{
    // New indicators stay invisible until they have seen an input step.
    for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
        indicator->OnInputEvent(input);
    }
    return Menu::HandleInput(input);
}

void ButtonsUI::Update(const FrameTime& frameTime)
{
    Layout();
    UpdateFade(frameTime.m_step);
    Menu::Update(frameTime);
}

// With fade on, the hold runs down only while the strip is not dirty, so the time spent fading out
// an old list is not taken from the new one's hold.
void ButtonsUI::UpdateFade(float dt)
{
    if (m_fade != 0) {
        if (m_dirty) {
            // From full alpha this takes 0.1 s. A strip already at alpha 0 is rebuilt in this same
            // step.
            m_alpha -= kChangeFadeRate * dt;
            if (m_alpha <= 0.0f) {
                m_alpha = 0.0f;
                Rebuild();
            }
        } else {
            if (m_hold > 0.0f) {
                m_alpha = std::min(m_alpha + kFadeInRate * dt, 1.0f);
            } else {
                m_alpha -= kFadeOutRate * dt;
                if (m_alpha <= 0.0f) {
                    m_alpha = 0.0f;
                    m_indicators.clear();
                }
            }
            m_hold -= dt;
        }
    } else if (m_dirty) {
        Rebuild();
        m_alpha = 1.0f;
    }
    for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
        // Only the alpha is replaced, so each indicator keeps its own colour, and newly built ones
        // get the strip's alpha before they are first drawn.
        Color4 colour = indicator->GetColor();
        colour.a = m_alpha;
        indicator->SetColor(colour);
        indicator->Update(dt);
    }
}

void ButtonsUI::Rebuild()
{
    m_dirty = false;
    // The mode is taken over together with the indicators, so outgoing prompts keep the
    // arrangement they were shown in.
    m_layoutMode = m_requestedMode;
    m_indicators.clear();
    for (const PromptLine& line : m_prompts) {
        auto indicator = std::make_shared<Indicator>(m_game, line.inputAction, line.text, line.kind, 0);
        indicator->SetScale(line.scale);
        m_indicators.push_back(std::move(indicator));
    }
}

// The world anchor comes back as a rectangle of zero size, so the centre formula in Layout yields
// the anchor itself. The other case reads m_area, which Layout has already checked.
fpRect ButtonsUI::LayoutRect() const
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    if (GetDefaultMenuDefinition().m_actionIndicatorWorldSpace && context != nullptr && (m_layoutMode == 0 || m_layoutMode == 1)) {
        // The anchor on whole units: the prompts must not shimmer as the crew member moves.
        return fpRect(std::round(context->m_promptAnchor.x), std::round(context->m_promptAnchor.y), 0.0f, 0.0f);
    }
    return m_area->GetAbsoluteRect();
}

void ButtonsUI::PlaceColumn(const fpVector2& centre)
{
    // The point is the centre of the first prompt, not of the column. Three prompts 40 high at y
    // 300 are centred at 300, 260 and 220.
    float y = centre.y;
    for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
        PlaceCentred(*indicator, fpVector2(centre.x, y));
        y -= indicator->GetBoundsWithText().h;
    }
}

void ButtonsUI::Layout()
{
    if (m_area == nullptr) {
        return;
    }
    const bool any = !m_indicators.empty();
    const fpRect area = LayoutRect();
    switch (m_layoutMode) {
    case 0:
        if (any) {
            PlaceColumn(fpVector2(area.x + area.w * 0.5f, area.y + area.h * 0.5f));
        }
        break;
    case 1: {
        // An empty strip must leave here: size() - 1 is unsigned and would wrap to a huge count.
        if (!any) {
            break;
        }
        float total = kRowGap * static_cast<float>(m_indicators.size() - 1);
        for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
            total += indicator->GetBoundsWithText().w;
        }
        // Widths of 100 and 60 with the gap of 50 make 210. Around a centre of 400 the row starts
        // at 295, the second prompt at 445, and it ends at 505.
        float x = area.x + area.w * 0.5f - total * 0.5f;
        const float middle = area.y + area.h * 0.5f;
        for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
            const fpRect bounds = indicator->GetBoundsWithText();
            PlaceTopLeft(*indicator, fpVector2(x, middle - bounds.h * 0.5f));
            x += bounds.w + kRowGap;
        }
        break;
    }
    case 2: {
        if (!any) {
            break;
        }
        const float count = static_cast<float>(m_indicators.size());
        // The whole height is shared out evenly by count. Three prompts 25 high give 150 + 75 =
        // 225, so they stand 75 apart, starting 112.5 before the area's middle.
        float height = kSpreadGap * (count - 1.0f);
        float widestLabel = 0.0f;
        for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
            height += indicator->GetBoundsWithText().h;
            widestLabel = std::max(widestLabel, indicator->GetTextBounds().w);
        }
        // The positions themselves, not the bounds: the labels line up on the right edge.
        for (size_t i = 0; i < m_indicators.size(); ++i) {
            m_indicators[i]->SetPosition(fpVector2(area.x + area.w - widestLabel,
                                                   area.y + area.h * 0.5f - height * 0.5f +
                                                       static_cast<float>(i) * height / count));
        }
        break;
    }
    case 3:
        // Pairs indicators with lines by index, which holds only after a rebuild. While the strip
        // is dirty the old prompts stay where they were last placed.
        if (!m_dirty && m_prompts.size() == m_indicators.size()) {
            for (size_t i = 0; i < m_indicators.size(); ++i) {
                PlaceCentred(*m_indicators[i], m_prompts[i].position);
            }
        }
        break;
    case 4:
        // While dirty, m_position may already be the new spot, so the outgoing prompts are not
        // moved there.
        if (!m_dirty && any) {
            PlaceColumn(m_position);
        }
        break;
    default:
        break;
    }
}

void ButtonsUI::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    UpdateScreenRect();
    Layout();
    const bool worldSpace = GetDefaultMenuDefinition().m_actionIndicatorWorldSpace;
    ITextureBatch* quads = context.quads;
    const GameContext* game = m_world != nullptr ? m_world->GetContext() : nullptr;
    if (quads != nullptr && worldSpace && m_layoutMode != 2) {
        // Quads batched so far belong to the previous camera and must go out before it is
        // replaced.
        quads->Flush();
        Camera camera;
        camera.SetOrtho(Matrix4::Identity(), game != nullptr ? game->m_worldViewRect : fpRect(), true,
                        kButtonsUIDepthNear, kButtonsUIDepthFar);
        quads->SetCamera(camera);
        quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
    for (const std::shared_ptr<Indicator>& indicator : m_indicators) {
        indicator->RenderWithText(context);
    }
    // Puts the screen camera back, so that the menu's own sprites below are not drawn with the
    // world view.
    if (quads != nullptr && worldSpace) {
        quads->Flush();
        Camera screen;
        screen.SetScreenOrtho(Matrix4::Identity(), context.GetScreenLayout(), true, kButtonsUIDepthNear,
                              kButtonsUIDepthFar);
        quads->SetCamera(screen);
        quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
    Menu::Render(context);
}

} // namespace zov
