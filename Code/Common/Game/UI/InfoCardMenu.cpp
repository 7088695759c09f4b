/*
 * Holds one named card open as a panel that takes all input until it is accepted.
 */
#include "InfoCardMenu.h"

#include "TextCard.h"
#include "UserInput.h"

namespace zov {

void InfoCardMenu::ShowCard(std::string_view card)
{
    m_card = card;
    m_open = true;
}

bool InfoCardMenu::HandleInput(UserInput& input)
{
    if (!m_open) {
        return false;
    }
    if (input.WasPressed("menu_accept")) {
        m_open = false;
    }
    // Also true for the closing press, so that press does not act on anything behind.
    return true;
}

void InfoCardMenu::Render(RenderContext& context, TextureHandler* textures, Font* font) const
{
    if (m_open) {
        DrawTextCard(context, textures, font, m_card);
    }
}

} // namespace zov
