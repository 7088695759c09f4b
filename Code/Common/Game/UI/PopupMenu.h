#pragma once

#include <memory>

namespace zov {

class BasicPopup;
class Font;
class TextureHandler;
class UserInput;
struct RenderContext;

// The least popup menu of the HUD: it shows the oldest popup of the program-wide queue
// (its back entry), one at a time, and takes every input while one shows. Left and
// right move the focus between the buttons, "menu_accept" presses the focused one once
// its confirm delay has run out. A closed popup stays for its hold time, then leaves
// the queue and the next one shows. Main thread.
class PopupMenu
{
public:
    // Picks up the oldest queued popup, counts its delays down and drops it once closed.
    void Update(float seconds);
    // True while a popup shows: nothing behind the menu sees the input.
    bool HandleInput(UserInput& input);
    // Text cards with the debug font until the popup widgets come; nothing without a font.
    void Render(RenderContext& context, TextureHandler* textures, Font* font) const;

    const std::shared_ptr<BasicPopup>& GetShown() const { return m_shown; }
    // The entry of the popup's buttons that has the focus; -1 without buttons.
    int GetFocusedButton() const { return m_focus; }

private:
    std::shared_ptr<BasicPopup> m_shown;
    int m_focus = -1;
    float m_confirmDelay = 0.0f;
};

} // namespace zov
