/*
 * Turns pointer input, focus and timers into a button's flags, and those flags into one of
 * thirteen sprite animations. HandleInput sets the pressed and hover flags and activates on a
 * release; Update runs the timers down and clears flags that a hidden or disabled button must not
 * keep. Update and Render both work out the visual state again before handing over to Label, so a
 * public field changed by game code shows at the next of these calls. An activation passes through
 * OnActivate to Click, which plays the sound before it runs the callback.
 */
#include "Button.h"

#include "FrameTime.h"
#include "ISoundPlayer.h"
#include "MenuComponents.h"
#include "PointerState.h"
#include "UserInput.h"

namespace zov {
namespace {

// Indexed by ButtonVisualState, so the order must match the enum. Each hover name directly follows
// its base name, which lets UpdateVisualState reach it by adding 1.
constexpr const char* kVisualStateNames[] = {
    "idle",
    "idle_hover",
    "selected",
    "selected_hover",
    "toggled",
    "toggled_hover",
    "toggled_selected",
    "toggled_selected_hover",
    "active",
    "frozen",
    "frozen_hover",
    "frozen_selected",
    "frozen_selected_hover",
};

} // namespace

const char* GetButtonVisualStateName(int32_t state)
{
    if (state < 0 || state >= static_cast<int32_t>(std::size(kVisualStateNames))) {
        return kVisualStateNames[0];
    }
    return kVisualStateNames[state];
}

Button::Button(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : Label(components, parent, desc, std::move(sprite), 0)
{
    if (components) {
        m_pressSound = components->m_acceptSound;
    }
    // During construction this virtual call runs Button's own version, even when a derived class
    // overrides it.
    UpdateVisualState();
}

Button::~Button() = default;

bool Button::HandleInput(UserInput& input)
{
    if (MenuItem::HandleInput(input)) {
        return true;
    }
    if ((IsDisabled() && !m_inputWhileDisabled) || IsClipped()) {
        return false;
    }
    PointerState& pointer = input.GetPointerState();
    const fpRect& rect = GetAbsoluteRect();
    const fpVector2& position = pointer.GetPosition();
    // The range is half open: with x 10, w 20 and a margin of 2, positions from 8 up to but not
    // including 32 are inside.
    const bool inside = position.x >= rect.x - m_hitMargin.x && position.x < rect.x + rect.w + m_hitMargin.x &&
                        position.y >= rect.y - m_hitMargin.y && position.y < rect.y + rect.h + m_hitMargin.y;

    bool result = false;
    bool keptPressed = false;
    // A release counts only if the press began here: in this same frame, as a held press, or as a
    // delayed press still waiting.
    if (pointer.WasReleased() && inside &&
        (pointer.WasPressed() || m_pressed || (m_delayedPress && m_delayPending && !m_pressed))) {
        OnFocus();
        OnActivate();
        // OnActivate has just started the flash. A pointer click drops it again, so the flash
        // remains for activations that come from elsewhere.
        m_pressFlashTimer = 0.0f;
        m_delayPending = false;
        result = true;
    }
    if (pointer.IsDown() && m_pressed && !inside) {
        // Dragged off while held: stays pressed so that coming back still clicks.
        result = true;
        keptPressed = true;
    } else if (inside && (pointer.WasPressed() || (pointer.IsDown() && m_pressed))) {
        // With a delay, the first touch only starts the timer. The block at the end of this method
        // sets m_pressed once Update has run the timer out.
        if (!m_delayedPress || m_pressed) {
            m_pressed = true;
            keptPressed = true;
        } else if (!m_delayPending) {
            m_delayPending = true;
            m_delayTimer = kPressDelay;
        }
        result = true;
    } else if (inside) {
        m_pressed = false;
        m_hover = pointer.IsHover();
    } else {
        m_pressed = false;
        m_hover = false;
    }

    if (m_delayedPress) {
        // Tested before the timer, so a drag in the very frame the delay ends still cancels the
        // press.
        if (pointer.IsDragging()) {
            m_delayPending = false;
        }
        if (!keptPressed && m_delayPending && m_delayTimer <= 0.0f) {
            m_delayPending = false;
            m_pressed = true;
            result = true;
        }
    }
    return result;
}

void Button::Update(const FrameTime& frameTime)
{
    if (IsNotSelectable()) {
        m_focused = false;
    }
    if (IsHidden() || (IsDisabled() && !m_inputWhileDisabled)) {
        m_focused = false;
        m_pressed = false;
        m_hover = false;
    }
    if (m_pressFlashTimer > 0.0f) {
        m_pressFlashTimer -= frameTime.m_step;
    }
    if (m_delayedPress) {
        if (m_delayTimer > 0.0f) {
            m_delayTimer -= frameTime.m_step;
        }
        // Once pressed, a waiting delay is stale and would press the button a second time.
        if (m_pressed) {
            m_delayPending = false;
        }
    }
    UpdateVisualState();
    Label::Update(frameTime);
}

void Button::Render(RenderContext& context)
{
    UpdateVisualState();
    Label::Render(context);
}

bool Button::CanFocus()
{
    if ((IsDisabled() && !m_inputWhileDisabled) || IsNotSelectable() || IsHidden()) {
        return false;
    }
    return (GetCreationFlags() & MenuItemNotFocusable) == 0;
}

bool Button::IsFocused()
{
    return m_focused;
}

void Button::OnFocus()
{
    m_focused = true;
}

void Button::OnBlur()
{
    m_focused = false;
}

void Button::OnActivate()
{
    m_pressFlashTimer = kPressFlashTime;
    Click();
}

void Button::PlayPressSound()
{
    if (m_pressSound.empty() || m_components == nullptr) {
        return;
    }
    if (const std::shared_ptr<ISoundPlayer> player = m_components->m_soundPlayer.lock()) {
        player->Play(m_pressSound, 0, nullptr, 1.0f, 1.0f);
    }
}

void Button::Click()
{
    PlayPressSound();
    // The sound has already played by now, so a disabled button can sound without running its
    // callback.
    if ((!IsDisabled() || m_clickWhileDisabled) && m_clickCallback) {
        m_clickCallback();
    }
}

void Button::UpdateVisualState()
{
    if (!GetSprite()) {
        return;
    }
    int32_t state = ButtonIdle;
    if (IsDisabled()) {
        state = m_focused ? ButtonFrozenSelected : ButtonFrozen;
        // The hover variant is used only if the sprite has it: ButtonFrozenSelected is 11, so 12
        // is looked up.
        if (m_hover && HasAnimation(GetButtonVisualStateName(state + 1))) {
            ++state;
        }
    } else if (m_pressed || m_pressFlashTimer > 0.0f) {
        state = ButtonActive;
    } else if (m_toggled) {
        state = m_focused ? ButtonToggledSelected : ButtonToggled;
        if (m_hover && HasAnimation(GetButtonVisualStateName(ButtonToggledSelectedHover))) {
            ++state;
        }
    } else if (m_focused && !IsNotSelectable() && HasAnimation(GetButtonVisualStateName(ButtonSelected))) {
        // A focused button whose sprite has no "selected" label never gets here and can still show
        // its hover state.
        state = ButtonSelected;
        if (m_hover && HasAnimation(GetButtonVisualStateName(ButtonSelectedHover))) {
            state = ButtonSelectedHover;
        }
    } else if (m_hover) {
        state = HasAnimation(GetButtonVisualStateName(ButtonIdleHover)) ? ButtonIdleHover : ButtonIdle;
    }
    // Stopping here keeps a looping animation from restarting on each Update and Render.
    if (state == m_visualState) {
        return;
    }
    m_visualState = state;
    if (m_animateStates) {
        PlayAnimation(GetButtonVisualStateName(state), true);
    } else {
        ShowAnimation(GetButtonVisualStateName(state));
    }
}

} // namespace zov
