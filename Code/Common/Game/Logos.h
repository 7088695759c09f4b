#pragma once

#include "Sprite.h"
#include "StateSurface.h"
#include "System.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

class SpriteManager;
class SystemComponents;

// State Logos: the logo animations on white, each played once; any press skips
// them. Then the controller screen, or the front end straight away when the intro
// is to be skipped.
class Logos : public StateSurface
{
public:
    Logos(const System::MessageHandler& handler, SystemComponents& components);
    ~Logos() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

    // Starts the next sprite of the sequence; false once it is exhausted.
    bool ShowNext();

    const Sprite* GetSprite() const { return m_sprite.get(); }

private:
    void SendNext();

    SystemComponents& m_components;
    System::MessageHandler m_sendMessage;
    std::shared_ptr<SpriteManager> m_spriteSet;
    std::vector<std::string> m_sequence;
    size_t m_nextIndex = 0;
    bool m_skip = false;
    SpritePtr m_sprite;
};

} // namespace zov
