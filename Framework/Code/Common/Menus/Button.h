#pragma once

#include "Label.h"
#include "fpVector2.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zov {

// Visual states of a button; each is also a frame label of its sprite.
enum ButtonVisualState : int32_t
{
    ButtonIdle = 0,
    ButtonIdleHover = 1,
    ButtonSelected = 2,
    ButtonSelectedHover = 3,
    ButtonToggled = 4,
    ButtonToggledHover = 5,
    ButtonToggledSelected = 6,
    ButtonToggledSelectedHover = 7,
    ButtonActive = 8,
    ButtonFrozen = 9,
    ButtonFrozenHover = 10,
    ButtonFrozenSelected = 11,
    ButtonFrozenSelectedHover = 12,
};

// The frame label of a visual state; "idle" for a value outside the table.
const char* GetButtonVisualStateName(int32_t state);

// A label that reacts to the pointer and to focus: pressed while the pointer
// is down on it, activated by a release inside, shown in the visual state its
// flags give (the sprite's state frame labels). The public fields are set
// directly by game code.
//
// With delayedPress (buttons inside scroll areas) the pressed look waits
// 1/6 s after the pointer went down, and a drag in that time cancels it; a
// release while waiting still activates.
class Button : public Label
{
public:
    Button(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~Button() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    bool CanFocus() override;
    bool IsFocused() override;
    void OnFocus() override;
    void OnBlur() override;
    void OnActivate() override;

    // Picks the visual state from the flags and shows (or plays) its frames.
    virtual void UpdateVisualState();

    // The sound and callback part of OnActivate.
    void Click();

    bool IsPressed() const { return m_pressed; }
    bool IsHover() const { return m_hover; }
    int32_t GetVisualState() const { return m_visualState; }

    static constexpr float kPressFlashTime = 0.1f;
    static constexpr float kPressDelay = 1.0f / 6.0f;

    bool m_toggled = false;       // on/off state of game code; a slider's edit mode
    bool m_animateStates = false; // play the state frames looping instead of showing the first
    bool m_inputWhileDisabled = false;
    bool m_clickWhileDisabled = false;
    bool m_delayedPress = false;
    std::string m_pressSound; // the components' accept sound at construction
    fpVector2 m_hitMargin;    // widens the pointer hit rectangle on every side
    std::function<void()> m_clickCallback;

protected:
    // Plays the press sound, when there is one, at the listener.
    void PlayPressSound();

    bool m_pressed = false;
    bool m_hover = false;
    bool m_focused = false;
    float m_pressFlashTimer = 0.0f;
    float m_delayTimer = 0.0f;
    bool m_delayPending = false;
    int32_t m_visualState = ButtonIdle;
};

} // namespace zov
