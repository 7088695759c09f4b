/*
 * Runs one prompt button: an action press or a click becomes a callback, and the resulting state
 * decides how glow, glyph row and texture are drawn. SetContent makes the row and stores the
 * trigger action, which HandleInput tests before the base button gets the input. Update derives
 * m_glow from m_visualState and the pulse clock; Render only reads them, so a frame shows what the
 * last update left. Render also fits and places the row before drawing it, so a button that was
 * moved or resized needs no extra call for its row.
 */
#include "IndicatorBarButton.h"

#include "Anchor.h"
#include "AssetHandler.h"
#include "Color4.h"
#include "Frame.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Indicator.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kGlowFrame = "Textures/IndicatorBar/button";
constexpr int32_t kRowAlignment = 3; // the label follows the glyphs
const Color4 kGlyphColor(0.74f, 0.95f, 1.0f, 1.0f);
const Color4 kGlyphActiveColor(1.0f, 0.82f, 0.45f, 1.0f);
constexpr float kFrozenAlpha = 0.4f;
// 0.12 of the maximum 0.15: a press starts bright and Update adds the remaining 0.03 step by step.
constexpr float kPressedGlow = IndicatorBarButton::kGlowMax * 0.8f;
// The wave tops out at 0.1275, so a pulse stays dimmer than a held press.
constexpr float kPulseHeight = 0.85f * IndicatorBarButton::kGlowMax;
constexpr float kPulseSpeed = 4.0f;

Color4 Multiply(const Color4& a, const Color4& b)
{
    return Color4(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

} // namespace

IndicatorBarButton::IndicatorBarButton(MenuComponents* components, MenuItem* parent, const Texture& glyphTexture)
    : Button(components, parent, MenuItemDesc::Empty(), SpriteRef()), m_glyphTexture(glyphTexture)
{
    if (components != nullptr && components->m_assetHandler != nullptr) {
        m_frame = std::make_unique<Frame>(*components->m_assetHandler, kGlowFrame, fpRect(), 0xFFFFFFFFu);
    }
    SetNotSelectable(true);
}

IndicatorBarButton::~IndicatorBarButton() = default;

void IndicatorBarButton::SetContent(const std::string& action, const std::string& label, int32_t glyphAnchor)
{
    // A row that already shows both texts is kept with its scale and position, which spares a
    // rebuild when only an entry's flags changed.
    if (action.empty() || label.empty()) {
        m_indicator.reset();
    } else if (!m_indicator || m_indicator->GetActionText() != action || m_indicator->GetLabelText() != label) {
        m_indicator = std::make_unique<Indicator>(m_components, action, label, kRowAlignment, 0);
        m_indicator->SetColor(m_color);
    }
    // m_pulseStart is not reset here, so a highlighted button keeps its pulse rhythm through a
    // content change.
    m_visualState = ButtonIdle;
    m_pressFlashTimer = 0.0f;
    m_glow = 0.0f;
    m_glyphAnchor = glyphAnchor;
    // Stored even when the label is empty: a button without a row still answers to its action.
    m_triggerAction = action;
}

float IndicatorBarButton::GetNaturalWidth() const
{
    return m_indicator ? m_indicator->GetBoundsWithFrame().w + kGlyphRowPadding : 0.0f;
}

void IndicatorBarButton::PlaceIndicator()
{
    if (!m_indicator) {
        return;
    }
    // The row is shifted by the distance from its current corner to the wanted one, since its
    // position need not be that corner. With bounds.x 10, position.x 60 and a wanted 110, the
    // position becomes 160 and the offset of 50 is kept.
    const fpRect bounds = m_indicator->GetBoundsWithFrame();
    const fpVector2 at =
        AlignInRect(GetAbsoluteRect(), static_cast<Anchor>(m_glyphAnchor), fpVector2(bounds.w, bounds.h));
    const fpVector2& position = m_indicator->GetPosition();
    m_indicator->SetPosition(fpVector2(position.x + at.x - bounds.x, position.y + at.y - bounds.y));
    m_indicator->Update(0.0f);
}

void IndicatorBarButton::RefreshIndicator()
{
    if (m_indicator) {
        m_indicator->ApplyPosition();
        m_indicator->RefreshGlyphs();
    }
}

bool IndicatorBarButton::HandleInput(UserInput& input)
{
    if (m_indicator) {
        // The event may change the row's glyphs. A different width makes the scale fitted to the
        // old row worthless, so it goes back to 1 and Render fits the row again.
        const float width = m_indicator->GetBounds().w;
        m_indicator->OnInputEvent(input);
        if (m_indicator->GetBounds().w != width) {
            m_indicator->SetScale(1.0f);
            RefreshIndicator();
        }
    }
    // A triggered press or release returns at once, so the base button and the click consumption
    // below are skipped for that pass.
    if (!m_triggerAction.empty() && !IsDisabled()) {
        const bool pressed = m_peekInput ? input.PeekPressed(m_triggerAction) : input.WasPressed(m_triggerAction);
        if (pressed) {
            if (m_onPress) {
                m_onPress();
            } else {
                OnActivate();
            }
            return true;
        }
        // The callback is tested first, so a button without one leaves the release to others.
        if (m_onRelease && (m_peekInput ? input.PeekReleased(m_triggerAction) : input.WasReleased(m_triggerAction))) {
            m_onRelease();
            return true;
        }
    }
    // The base button must run before the clicks are consumed below, or it would miss its own.
    const bool result = Button::HandleInput(input);
    PointerState& pointer = input.GetPointerState();
    const fpRect& rect = GetAbsoluteRect();
    const fpVector2& at = pointer.GetPosition();
    // Right and bottom edges are excluded: with x 100 and width 50, 149.9 is inside and 150
    // belongs to a neighbour.
    if (at.x >= rect.x && at.x < rect.x + rect.w && at.y >= rect.y && at.y < rect.y + rect.h) {
        // Nothing behind the bar reacts to a click on it.
        pointer.ConsumeClicks();
    }
    return result;
}

// The first matching state wins: disabled, then pressed or flashing, toggled, focused, idle.
// Adding hover relies on each hover state directly following its plain one in the enum; the active
// state has no such variant.
void IndicatorBarButton::UpdateVisualState()
{
    const int32_t hover = m_hover ? 1 : 0;
    if (IsDisabled()) {
        m_visualState = (m_focused ? ButtonFrozenSelected : ButtonFrozen) + hover;
    } else if (m_pressed || m_pressFlashTimer > 0.0f) {
        m_visualState = ButtonActive;
    } else if (m_toggled) {
        m_visualState = (m_focused ? ButtonToggledSelected : ButtonToggled) + hover;
    } else if (m_focused && !IsNotSelectable()) {
        m_visualState = ButtonSelected + hover;
    } else {
        m_visualState = ButtonIdle + hover;
    }
}

void IndicatorBarButton::Update(const FrameTime& frameTime)
{
    Button::Update(frameTime);
    const double now = frameTime.m_totalTime;
    // Zero means that no pulse is scheduled. Highlighted at time 10, the pulse starts at 10.5; a
    // press clears the start, and while it is held the start is cleared and set anew in turn, so
    // no pulse can begin.
    if (!m_toggled) {
        m_pulseStart = 0.0;
    } else if (m_pulseStart == 0.0) {
        m_pulseStart = now + kPulseDelay;
    } else if (m_pressed) {
        m_pulseStart = 0.0; // the next update waits another half second
    }

    if (m_indicator) {
        Color4 color = m_visualState == ButtonActive ? kGlyphActiveColor : kGlyphColor;
        if (m_visualState == ButtonFrozen) {
            color.a = kFrozenAlpha;
        }
        m_indicator->SetColor(Multiply(color, m_color));
        m_indicator->Update(frameTime.m_step);
    }

    const float dt = frameTime.m_step;
    // A press on an unlit button jumps to 0.12 and climbs; without press or pulse the glow falls
    // by the step, gone from 0.15 in 0.15 seconds. The pulse covers half the distance to the wave
    // per update, which softens its start: from 0 towards 0.06375 it first reaches about 0.032.
    if (m_visualState == ButtonActive) {
        m_glow = m_glow <= 0.0f ? kPressedGlow : m_glow + dt;
    } else if (m_visualState >= ButtonToggled && m_visualState <= ButtonToggledSelectedHover && m_pulseStart != 0.0 &&
               now >= m_pulseStart) {
        const float wave =
            kPulseHeight * (1.0f + std::sin(kPulseSpeed * static_cast<float>(now - m_pulseStart))) / 2.0f;
        m_glow += (wave - m_glow) / 2.0f;
    } else {
        m_glow -= dt;
    }
    m_glow = std::clamp(m_glow, 0.0f, kGlowMax);
}

void IndicatorBarButton::Render(RenderContext& context)
{
    if (IsHidden()) {
        return;
    }
    Button::Render(context);
    const fpRect& rect = GetAbsoluteRect();
    if (m_glow > 0.0f && m_frame) {
        // The colour runs from white at no glow to the tint at full glow. At glow 0.075, a is 0.5
        // and a tint red of 0.2 gives 0.6.
        const float a = m_glow / kGlowMax;
        const Color4 glow(1.0f - a + a * m_color.r, 1.0f - a + a * m_color.g, 1.0f - a + a * m_color.b, a * m_color.a);
        m_frame->color = glow.ToPackedRGBA8();
        m_frame->rect =
            fpRect(rect.x + kGlowInset, rect.y + kGlowInset, rect.w - 2.0f * kGlowInset, rect.h - 2.0f * kGlowInset);
        m_frame->Draw(context);
    }
    if (m_indicator) {
        // Measuring restarts from scale 1 because a shrunk row can still exceed the limit with its
        // padding. In a 200 wide button a row of 340 gets 200 / 400 = 0.5; measured at 170 plus 60
        // it would wrongly get 0.87.
        if (m_indicator->GetBoundsWithFrame().w + kGlyphRowPadding > rect.w) {
            // A long label shrinks the whole row to the button.
            m_indicator->SetScale(1.0f);
            m_indicator->SetScale(rect.w / (m_indicator->GetBoundsWithFrame().w + kGlyphRowPadding));
        }
        PlaceIndicator();
        m_indicator->RenderWithText(context);
    }
    if (m_glyphTexture.texture && context.quads != nullptr) {
        Color4 color = m_color;
        if (m_visualState == ButtonFrozen) {
            color.a *= kFrozenAlpha;
        }
        const fpVector2 at(rect.x + (rect.w - m_glyphTexture.rect.w) * 0.5f,
                           rect.y + (rect.h - m_glyphTexture.rect.h) * 0.5f);
        context.quads->Draw(m_glyphTexture, at, color.ToPackedRGBA8());
    }
}

} // namespace zov
