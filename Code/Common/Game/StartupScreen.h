#pragma once

#include "FontLayout.h"
#include "Sprite.h"
#include "StateSurface.h"
#include "System.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class Font;
class SpriteManager;
class SystemComponents;

// A sprite made from the set, centred on screen 0 and set to play once from its start.
// Null when the set lacks it.
SpritePtr StartStartupSprite(SpriteManager& set, const std::string& name);

// The sprite set of a start-up screen, fetched at once: the screen shows it from its
// first frame. Null without an asset handler or the set.
std::shared_ptr<SpriteManager> FetchStartupSet(SystemComponents& components, const std::string& folder);

// Fills the screen (screen 0 with fill, others black unless the screens are overlaid),
// then draws the sprite and its text on screen 0.
void RenderStartupScreen(RenderContext& context, uint32_t fill, const Sprite* sprite, const FontLayout* text,
                         uint32_t textColor);

// A screen the program shows on its way to the front end: one animation played once,
// with a localized text in its "text_area" marker, on black. Any press skips it; it
// then asks for the next state, again on every later update, since the engine ignores
// requests while its fade-out runs.
class InfoStartupScreen : public StateSurface
{
public:
    InfoStartupScreen(const System::MessageHandler& handler, SystemComponents& components, const std::string& folder,
                      const std::string& spriteName, const std::string& textKey, int32_t nextState);
    ~InfoStartupScreen() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

    const Sprite* GetSprite() const { return m_sprite.get(); }
    const FontLayout* GetTextLayout() const { return m_textLayout.get(); }
    // The colour the text is drawn in this frame, packed premultiplied.
    uint32_t GetTextColor() const;

private:
    System::MessageHandler m_sendMessage;
    SystemComponents& m_components;
    Font* m_font = nullptr;
    FontLayoutPtr m_textLayout;
    std::shared_ptr<SpriteManager> m_spriteSet;
    SpritePtr m_sprite;
    bool m_skip = false;
    int32_t m_nextState;
};

} // namespace zov
