#include "NullBackends.h"

#include "IMusicPlayer.h"
#include "MusicPlayer.h"
#include "NullMusicDriver.h"
#include "NullPrimitiveBatch.h"
#include "NullSoundPlayer.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"

#include <cstddef>
#include <memory>

namespace zov {

namespace {

// The silent audio's own references, as the real set-up keeps its own: the
// music players are updated through them and dropped at shutdown.
struct NullAudio
{
    std::shared_ptr<MusicPlayer> first;
    std::shared_ptr<MusicPlayer> second;
};

std::shared_ptr<MusicPlayer> MakeNullMusicPlayer()
{
    auto player = std::make_shared<MusicPlayer>(std::make_shared<NullMusicDriver>());
    player->Init();
    return player;
}

} // namespace

void FillWithNullBackends(PlatformBackends& backends)
{
    if (!backends.m_createAudio) {
        // The three hooks each hold a reference to this object, so it lives as long as any of
        // them.
        auto audio = std::make_shared<NullAudio>();
        backends.m_createAudio = [audio](std::shared_ptr<ISoundPlayer>& soundPlayer,
                                         PlatformBackends::MusicPlayers& musicPlayers) {
            soundPlayer = std::make_shared<NullSoundPlayer>();
            audio->first = MakeNullMusicPlayer();
            audio->second = MakeNullMusicPlayer();
            musicPlayers = {audio->first, audio->second};
        };
        backends.m_updateAudio = [audio](float step) {
            for (const std::shared_ptr<MusicPlayer>& player : {audio->first, audio->second}) {
                // The players are null before the create hook has run and after shutdown.
                if (player) {
                    player->Update(step);
                }
            }
        };
        backends.m_shutdownAudio = [audio] {
            // Drops only these references; a player lives on while the receiver of musicPlayers
            // holds it.
            audio->first.reset();
            audio->second.reset();
        };
    }
    // Reached with an empty hook only when the caller brought its own audio creation without this
    // one.
    if (!backends.m_updateAudio) {
        backends.m_updateAudio = [](float) {};
    }
    if (!backends.m_shutdownAudio) {
        backends.m_shutdownAudio = [] {};
    }
    if (!backends.m_createQuadBatch) {
        backends.m_createQuadBatch = [](int maxQuads) {
            // A negative count becomes 0, as converting it directly to size_t would give a huge
            // number.
            return std::make_unique<NullTextureBatch>(static_cast<size_t>(maxQuads > 0 ? maxQuads : 0));
        };
    }
    if (!backends.m_createPrimitiveBatch) {
        backends.m_createPrimitiveBatch = [] { return std::make_unique<NullPrimitiveBatch>(); };
    }
    // Unlike the batches, the device is made at once, and copies of the record share it.
    if (!backends.m_textureDevice) {
        backends.m_textureDevice = std::make_shared<NullTextureDevice>();
    }
}

PlatformBackends MakeNullBackends()
{
    PlatformBackends backends;
    FillWithNullBackends(backends);
    return backends;
}

} // namespace zov
