/*
 * Shows queued popups one by one and turns key presses into button presses. Update has to pick a
 * popup up before HandleInput or Render do anything with it, and a closed one stays until an
 * Update takes it out of the queue.
 */
#include "PopupMenu.h"

#include "BasicPopup.h"
#include "PopupQueue.h"
#include "TextCard.h"
#include "UserInput.h"

#include <algorithm>
#include <string>

namespace zov {

void PopupMenu::Update(float seconds)
{
    if (m_shown && m_shown->closed) {
        m_shown->holdTime -= seconds;
        if (m_shown->holdTime > 0.0f && !m_shown->removeInstantly) {
            return;
        }
        RemovePopup(m_shown);
        // Falls through to the pick-up below, so the next popup shows in this same call.
        m_shown.reset();
    }
    if (m_shown && !IsPopupQueued(m_shown)) {
        // Taken out of the queue by its owner: it no longer shows.
        m_shown.reset();
    }
    if (!m_shown) {
        PopupQueue& queue = GetPopupQueue();
        if (queue.empty()) {
            return;
        }
        m_shown = queue.back();
        m_focus = m_shown->GetFocusedButton();
        m_confirmDelay = std::max(m_shown->confirmDelay, 0.0f);
        // Returns without counting, so the confirm delay starts with the next Update.
        return;
    }
    m_confirmDelay = std::max(m_confirmDelay - seconds, 0.0f);
}

bool PopupMenu::HandleInput(UserInput& input)
{
    if (!m_shown) {
        return false;
    }
    if (m_shown->closed) {
        return true;
    }
    const int count = static_cast<int>(m_shown->buttons.size());
    if (count > 0) {
        // Buttons are stored [second, first]: on screen the first-named is on the left.
        if (input.WasPressed("menu_left")) {
            // Example: with two buttons, left moves the focus from 0 to 1 and right moves it back
            // to 0; at either end it stays put and does not wrap.
            m_focus = std::min(m_focus + 1, count - 1);
        }
        if (input.WasPressed("menu_right")) {
            m_focus = std::max(m_focus - 1, 0);
        }
        if (input.WasPressed("menu_accept") && m_confirmDelay <= 0.0f) {
            m_shown->Press(m_focus);
        }
    }
    return true;
}

void PopupMenu::Render(RenderContext& context, TextureHandler* textures, Font* font) const
{
    if (!m_shown) {
        return;
    }
    std::string text = m_shown->title + "\n\n" + m_shown->text + "\n\n";
    // Captions in screen order (first-named left); the focused one in brackets.
    for (int i = static_cast<int>(m_shown->buttons.size()) - 1; i >= 0; --i) {
        text += i == m_focus ? "[" + m_shown->buttons[i] + "]  " : " " + m_shown->buttons[i] + "   ";
    }
    DrawTextCard(context, textures, font, text);
}

} // namespace zov
