/*
 * Copies the engine's menu services into a new instance with the game's sound names, and plays the
 * cancel cue.
 */
#include "MenuSounds.h"

#include "ISoundPlayer.h"
#include "MenuComponents.h"

namespace zov {

std::unique_ptr<MenuComponents> MakeGameMenuComponents(const MenuComponents& engine)
{
    return std::make_unique<MenuComponents>(engine.m_assetHandler, engine.m_inputHandler, engine.m_soundPlayer,
                                            engine.m_fontSet, kMenuAcceptSound, kMenuCancelSound);
}

void PlayMenuCancelSound(MenuComponents* components)
{
    if (components == nullptr) {
        return;
    }
    // The player is held weakly, so it is locked for the length of the call.
    if (const std::shared_ptr<ISoundPlayer> player = components->m_soundPlayer.lock()) {
        player->Play(components->m_cancelSound, 0, nullptr, 1.0f, 1.0f);
    }
}

} // namespace zov
