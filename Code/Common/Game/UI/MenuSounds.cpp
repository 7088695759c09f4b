/*
 * Sends the cancel sound to a player that is held weakly, so one already destroyed means silence.
 */
#include "MenuSounds.h"

#include "ISoundPlayer.h"
#include "MenuComponents.h"

namespace zov {

void PlayMenuCancelSound(MenuComponents* components)
{
    if (components == nullptr) {
        return;
    }
    if (const std::shared_ptr<ISoundPlayer> player = components->m_soundPlayer.lock()) {
        player->Play(components->m_cancelSound, 0, nullptr, 1.0f, 1.0f);
    }
}

} // namespace zov
