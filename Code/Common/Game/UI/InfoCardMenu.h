#pragma once

#include <string>
#include <string_view>

namespace zov {

class Font;
class TextureHandler;
class UserInput;
struct RenderContext;

// The info-card panel the scripts open: until its widgets come, a card naming the card
// sprite. It stays open, taking the input, until the player accepts. Main thread.
class InfoCardMenu
{
public:
    // Opens the panel of the named card; a card opened while another shows replaces it.
    void ShowCard(std::string_view card);
    // True while open: accept closes it, nothing behind it sees the input.
    bool HandleInput(UserInput& input);
    void Render(RenderContext& context, TextureHandler* textures, Font* font) const;

    bool IsOpen() const { return m_open; }
    const std::string& GetCard() const { return m_card; }

private:
    std::string m_card;
    bool m_open = false;
};

} // namespace zov
