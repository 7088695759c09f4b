#include "EntityLoopSounds.h"

#include "GameContext.h"
#include "ISoundPlayer.h"
#include "WorldState.h"

#include <string>

namespace zov {

EntityLoopSounds::EntityLoopSounds(ISoundPlayer* soundPlayer, IMusicPlayer* firstMusicPlayer,
                                   IMusicPlayer* secondMusicPlayer, WorldState& world)
    : m_soundPlayer(soundPlayer)
    , m_firstMusicPlayer(firstMusicPlayer)
    , m_secondMusicPlayer(secondMusicPlayer)
    , m_world(world)
{
}

void EntityLoopSounds::Update(float /*seconds*/)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    // Take the queue first: a player that queues more while playing must not grow the
    // list being walked.
    auto requests = std::move(context->m_soundRequests);
    context->m_soundRequests.clear();
    if (m_soundPlayer == nullptr) {
        return;
    }
    for (const auto& request : requests) {
        // Screen sounds play at the listener's own place (no position); world sounds in
        // the plane z = 0.
        const float position[3] = {request.m_position.x, request.m_position.y, 0.0f};
        m_soundPlayer->Play(std::string(request.m_name.c_str()), 0, request.m_nonPositional ? nullptr : position,
                            request.m_volume, request.m_pitch);
    }
}

} // namespace zov
