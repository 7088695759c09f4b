/*
 * Plays queued one-shot sounds, loops bound to entities, and music cross-faded between two
 * players. World events add and drop entries in m_loops; Update moves the listener, then plays the
 * queue, adjusts the loops and advances the music. The context's MusicRequest holds the wanted
 * track and the fade progress, while the file-level selectors tell which player is current.
 * Without a sound player the queue is just emptied and music still runs; without a context only
 * the sound spaces are updated.
 */
#include "EntityLoopSounds.h"

#include "Constants.h"
#include "ConstantSoundInfo.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IMusicPlayer.h"
#include "ISoundPlayer.h"
#include "Quaternion.h"
#include "SoundSpace.h"
#include "ThreadInfo.h"
#include "WorldState.h"
#include "fpVector3.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zov {

namespace {

// Which music player is current (0 the first, anything else the second) and which is
// the other; swapped when a cross-fade completes and kept across Games.
int32_t s_currentMusicSelector = 0;
// Stays the opposite of s_currentMusicSelector, because the two change only by being swapped with
// each other.
int32_t s_otherMusicSelector = 1;

// The world listener hangs above the camera; sounds fall off from full volume at 800
// units to a tenth at 3500.
constexpr float kListenerHeight = 2500.0f;
constexpr float kFalloffNear = 800.0f;
constexpr float kFalloffFar = 3500.0f;
constexpr float kFalloffNearVolume = 1.0f;
constexpr float kFalloffFarVolume = 0.1f;
// Loops quieter than this are stopped.
constexpr float kAudibleLoopVolume = 0.001f;
// A track that plays once counts as ended only after this long, so a track that has not
// started streaming yet is not taken for one that finished.
constexpr double kPlayOnceGrace = 1.0;
// A cross-fade raises its incoming player from this.
constexpr float kCrossFadeStartVolume = 0.01f;
// One-shot sounds pass 0 in the same place, and m_playbackMode likewise uses 0 for a track that
// plays once.
constexpr int32_t kLooped = 1;

IMusicPlayer* SelectPlayer(int32_t selector, IMusicPlayer* first, IMusicPlayer* second)
{
    return selector == 0 ? first : second;
}

// Either player may be null; this and StopPlayer let the fade code address both without checking.
void SetPlayerVolume(IMusicPlayer* player, float volume)
{
    if (player != nullptr) {
        player->SetVolume(false, volume);
    }
}

void StopPlayer(IMusicPlayer* player, float fade)
{
    if (player != nullptr) {
        player->Stop(fade);
    }
}

} // namespace

EntityLoopSounds::EntityLoopSounds(ISoundPlayer* soundPlayer, IMusicPlayer* firstMusicPlayer,
                                   IMusicPlayer* secondMusicPlayer, WorldState& world)
    : m_firstMusicPlayer(firstMusicPlayer), m_secondMusicPlayer(secondMusicPlayer), m_world(world)
{
    // Both spaces exist together or not at all, so the other methods test only m_worldSpace before
    // using either.
    if (soundPlayer != nullptr) {
        m_worldSpace = std::make_unique<SoundSpace>(soundPlayer);
        m_screenSpace = std::make_unique<SoundSpace>(soundPlayer);
        // Set once and never moved: non-positional sounds play at the origin, one unit from this
        // listener, wherever the camera is.
        m_screenSpace->SetListener(fpVector3(0.0f, 0.0f, 1.0f), Quaternion());
    }
    m_connections.push_back(m_world.EntityAdded.Connect(this, &EntityLoopSounds::OnEntityAdded));
    m_connections.push_back(m_world.EntityRemoved.Connect(this, &EntityLoopSounds::OnEntityRemoved));
    m_connections.push_back(m_world.EncounterSwitching.Connect(this, &EntityLoopSounds::OnEncounterSwitching));
    if (GameContext* context = m_world.GetContext()) {
        m_connections.push_back(context->CutsceneFinished.Connect(this, &EntityLoopSounds::OnCutsceneFinished));
    }
}

EntityLoopSounds::~EntityLoopSounds()
{
    // A Game torn down on the worker must leave the players to the main thread.
    if (IsMainThread()) {
        // A fade may have left either player near silence, so both get full volume back for their
        // next user.
        for (IMusicPlayer* player : {m_firstMusicPlayer, m_secondMusicPlayer}) {
            StopPlayer(player, 0.0f);
            SetPlayerVolume(player, 1.0f);
        }
    }
    m_loops.clear();
    m_connections.clear();
}

IMusicPlayer* EntityLoopSounds::GetCurrentMusicPlayer() const
{
    return SelectPlayer(s_currentMusicSelector, m_firstMusicPlayer, m_secondMusicPlayer);
}

IMusicPlayer* EntityLoopSounds::GetOtherMusicPlayer() const
{
    return SelectPlayer(s_otherMusicSelector, m_firstMusicPlayer, m_secondMusicPlayer);
}

void EntityLoopSounds::OnEntityAdded(Entity& entity)
{
    if (entity.GetType() == EntityType::Effect) {
        const EffectDefinition& definition = static_cast<const Effect&>(entity).GetDefinition();
        if (!definition.m_spawnSound.empty()) {
            m_world.PlaySoundAt(definition.m_spawnSound, entity.m_physics.GetPosition(), 1.0f, 1.0f);
        }
        AddLoop(entity, definition.m_constantSound);
    } else if (entity.GetType() == EntityType::GameObject) {
        AddLoop(entity, static_cast<const GameObject&>(entity).GetDefinition().m_constantSound);
    }
}

// Only records the loop; UpdateLoops starts it once it is loud enough.
void EntityLoopSounds::AddLoop(const Entity& entity, const ConstantSoundInfo& sound)
{
    // The negated comparisons also refuse NaN. The range must be above 0 because UpdateLoops
    // divides by it.
    if (sound.m_sound.empty() || !(sound.m_volume > 0.0f) || !(sound.m_range > 0.0f)) {
        return;
    }
    Loop& loop = m_loops[entity.m_id];
    // If the id is already listed, its sound must stop before the assignment below overwrites the
    // handle, the only means to stop it.
    StopLoop(loop);
    loop = Loop{sound.m_sound.c_str(), sound.m_volume, sound.m_range, 0};
}

// Handle 0 means not playing, so a second call does nothing. The entry itself stays, which lets
// UpdateLoops start the sound again later.
void EntityLoopSounds::StopLoop(Loop& loop)
{
    if (loop.m_handle != 0 && m_worldSpace) {
        m_worldSpace->Stop(loop.m_handle);
    }
    loop.m_handle = 0;
}

void EntityLoopSounds::OnEntityRemoved(Entity& entity)
{
    // These are the two types for which OnEntityAdded records loops.
    if (entity.GetType() != EntityType::Effect && entity.GetType() != EntityType::GameObject) {
        return;
    }
    const auto found = m_loops.find(entity.m_id);
    if (found != m_loops.end()) {
        StopLoop(found->second);
        m_loops.erase(found);
    }
}

void EntityLoopSounds::OnEncounterSwitching()
{
    // Stopping comes before clearing, since the handles are lost with the entries.
    for (auto& [id, loop] : m_loops) {
        StopLoop(loop);
    }
    m_loops.clear();
}

// UpdateMusic restarts a track when this name differs from the requested one, so forgetting the
// name is enough, unless the request is for silence.
void EntityLoopSounds::OnCutsceneFinished()
{
    // The cutscene stopped both players: the next update starts the game's track again.
    m_currentTrack.clear();
}

void EntityLoopSounds::Update(float seconds)
{
    if (m_worldSpace) {
        const fpVector2& camera = m_world.m_tacticsCamera.m_view.m_centre;
        // With the listener 2500 units up, a sound right below the camera is already inside the
        // falloff range; one about 2450 units to the side is 3500 away and reaches the far end. It
        // is moved before anything plays, so new sounds start from this frame's camera.
        m_worldSpace->SetListener(fpVector3(camera.x, camera.y, kListenerHeight), Quaternion());
        m_worldSpace->SetAttenuation(kFalloffNear, kFalloffFar, kFalloffNearVolume, kFalloffFarVolume);
        m_worldSpace->Update();
        m_screenSpace->Update();
    }
    // The three steps below use the context without checking it.
    if (m_world.GetContext() == nullptr) {
        return;
    }
    PlayQueuedSounds();
    UpdateLoops();
    UpdateMusic(seconds);
}

void EntityLoopSounds::PlayQueuedSounds()
{
    GameContext& context = *m_world.GetContext();
    // Take the queue first: a player that queues more while playing must not grow the
    // list being walked.
    auto requests = std::move(context.m_soundRequests);
    // Makes the queue empty without relying on the state the move leaves behind.
    context.m_soundRequests.clear();
    // Tested only after the queue is emptied, so that requests do not pile up when there is no
    // sound player.
    if (!m_worldSpace) {
        return;
    }
    for (const SoundRequest& request : requests) {
        const std::string name = request.m_name.c_str();
        if (request.m_nonPositional) {
            const float origin[3] = {0.0f, 0.0f, 0.0f};
            m_screenSpace->Play(name, 0, origin, request.m_volume, request.m_pitch);
        } else {
            const float position[3] = {request.m_position.x, request.m_position.y, 0.0f};
            m_worldSpace->Play(name, 0, position, request.m_volume, request.m_pitch);
        }
    }
}

void EntityLoopSounds::UpdateLoops()
{
    if (m_loops.empty() || !m_worldSpace) {
        return;
    }
    const GameContext& context = *m_world.GetContext();
    const float spaceFactor = context.IsSpaceMapOpen() ? Constants::GetDefault().m_constantSoundsSpaceFactor : 1.0f;
    const fpVector2& camera = m_world.m_tacticsCamera.m_view.m_centre;
    for (auto& [id, loop] : m_loops) {
        const Entity* entity = m_world.FindEntity(id);
        // The entry and its sound stay as they are; OnEntityRemoved is what drops them.
        if (entity == nullptr) {
            continue;
        }
        const fpVector2 position = entity->m_physics.GetPosition() + m_world.GetTileMapOffsetAt(*entity);
        const fpVector2 offset = position - camera;
        // Flat distance as a share of the range. With range 1000, volume 0.8 and factor 1, a loop
        // 500 units away gets (1 - 0.25) * 0.8 = 0.6. At 1000 or beyond the share is 1, the volume
        // 0, and the loop is stopped.
        const float distance =
            std::clamp(std::sqrt(offset.x * offset.x + offset.y * offset.y) / loop.m_range, 0.0f, 1.0f);
        const float volume = (1.0f - distance * distance) * loop.m_volume * spaceFactor;
        const float where[3] = {position.x, position.y, 0.0f};
        if (volume > kAudibleLoopVolume) {
            // A loop that fell silent has handle 0 again, so coming back into range plays it anew.
            if (loop.m_handle == 0) {
                loop.m_handle = m_worldSpace->Play(loop.m_sound, kLooped, where, volume, 1.0f);
            } else {
                m_worldSpace->SetPosition(loop.m_handle, where, volume);
            }
        } else {
            StopLoop(loop);
        }
    }
}

void EntityLoopSounds::UpdateMusic(float seconds)
{
    GameContext& context = *m_world.GetContext();
    MusicRequest& request = context.m_musicRequest;
    // A paused fade counts as fading whatever its elapsed time, so both players hold their mix.
    bool fading = request.m_fadeDuration > request.m_fadeElapsed || request.m_fadePaused;

    // Done once, before the track comparison: on a resumed fade the old track goes to the current
    // player here, and StartTrack then puts the new one on the other.
    if (!m_started) {
        m_started = true;
        m_startTime = context.m_gameClock;
        if (fading) {
            // A fade interrupted by a save resumes from the track it was leaving.
            IMusicPlayer* current = GetCurrentMusicPlayer();
            if (current != nullptr) {
                // No previous track means the fade began in silence.
                if (request.m_previousTrack.empty()) {
                    current->Stop(0.0f);
                } else {
                    current->Load(request.m_previousTrack.c_str());
                    current->Start(kLooped, 0.0f);
                }
            }
        }
    }

    // Compares names only, so requesting the playing track again does not restart it.
    if (m_currentTrack != request.m_currentTrack.c_str()) {
        StartTrack();
        m_currentTrack = request.m_currentTrack.c_str();
        // Looks at the duration alone. After a cutscene the fade may be long finished, yet
        // StartTrack has put the track on the other player again; the branch below must run once
        // more to swap it in.
        fading = request.m_fadeDuration != 0.0f;
    }

    const float volume = context.m_musicVolumeFactor;
    if (fading) {
        if (!request.m_fadePaused) {
            // Progress is kept in the request, not in this object.
            request.m_fadeElapsed += seconds;
        }
        // A fade of no length (a held one can have it) is already complete.
        const float t = request.m_fadeDuration > 0.0f
                            ? std::clamp(request.m_fadeElapsed / request.m_fadeDuration, 0.0f, 1.0f)
                            : 1.0f;
        // One second into a four-second fade t is 0.25; with a volume factor of 0.8 the outgoing
        // player gets 0.6 and the incoming one 0.2.
        SetPlayerVolume(GetCurrentMusicPlayer(), (1.0f - t) * volume);
        SetPlayerVolume(GetOtherMusicPlayer(), t * volume);
        if (!request.m_fadePaused && request.m_fadeElapsed >= request.m_fadeDuration) {
            // Stop before the swap; afterwards the current player is the one holding the new
            // track.
            StopPlayer(GetCurrentMusicPlayer(), 0.0f);
            std::swap(s_currentMusicSelector, s_otherMusicSelector);
        }
    } else {
        SetPlayerVolume(GetCurrentMusicPlayer(), volume);
    }

    // Only a track that has reached the current player can have played out: during a
    // cross-fade the current player holds the outgoing track, or nothing after silence.
    const IMusicPlayer* current = GetCurrentMusicPlayer();
    if (!fading && request.m_playbackMode == 0 && current != nullptr && !current->IsPlaying() &&
        context.m_gameClock > m_startTime + kPlayOnceGrace) {
        // Only the override is cleared; the request stays as it is.
        context.m_musicOverride.clear();
    }
}

// A cross-fade loads the track on the other player and leaves the current one sounding for
// UpdateMusic to lower and stop. A direct change reuses the current player.
void EntityLoopSounds::StartTrack()
{
    const MusicRequest& request = m_world.GetContext()->m_musicRequest;
    const Constants& constants = Constants::GetDefault();
    const bool crossFade = request.m_fadeDuration > 0.0f;
    IMusicPlayer* target = crossFade ? GetOtherMusicPlayer() : GetCurrentMusicPlayer();
    IMusicPlayer* rest = crossFade ? GetCurrentMusicPlayer() : GetOtherMusicPlayer();
    if (target != nullptr) {
        if (!request.m_currentTrack.empty()) {
            target->PlayTrack(request.m_currentTrack.c_str(), request.m_playbackMode, constants.m_musicFadeIn);
        } else {
            // An empty name asks for silence, so a cross-fade to it only lowers the outgoing
            // track.
            target->Stop(constants.m_musicFadeOut);
        }
    }
    // Set after PlayTrack; UpdateMusic puts the mixed volume in its place later in the same call.
    if (crossFade) {
        SetPlayerVolume(target, kCrossFadeStartVolume);
    } else {
        // Without a fade nothing else would stop the other player, which may still sound from a
        // cross-fade that was cut short.
        StopPlayer(rest, constants.m_musicFadeOut);
    }
}

} // namespace zov
