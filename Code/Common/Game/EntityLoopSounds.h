#pragma once

#include "ConnectionTag.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

struct ConstantSoundInfo;
class Entity;
class IMusicPlayer;
class ISoundPlayer;
class SoundSpace;
class WorldState;

// The Game's sound output. Each update it plays the sounds the mission queued in the
// game context, keeps one looping sound per sounding entity (effects and game objects
// whose definitions name a constant sound) at a volume that falls with the distance
// from the camera, and turns the game context's music request into playback on the two
// music players, cross-fading from one to the other.
//
// Which player is current is program-wide and outlives the object, so a new Game goes
// on with the player the last one left current. The players and the world are not
// owned and must outlive it; a null sound player drops sounds and loops, a null music
// player is skipped.
//
// Threads: made with the Game on the worker thread, where the entity-added events of the
// world being built reach it before any update; everything else on the main thread.
class EntityLoopSounds
{
public:
    EntityLoopSounds(ISoundPlayer* soundPlayer, IMusicPlayer* firstMusicPlayer, IMusicPlayer* secondMusicPlayer,
                     WorldState& world);
    // On the main thread, stops both music players at once and gives them full volume.
    ~EntityLoopSounds();

    EntityLoopSounds(const EntityLoopSounds&) = delete;
    EntityLoopSounds& operator=(const EntityLoopSounds&) = delete;

    void Update(float seconds);

    IMusicPlayer* GetFirstMusicPlayer() const { return m_firstMusicPlayer; }
    IMusicPlayer* GetSecondMusicPlayer() const { return m_secondMusicPlayer; }
    // The player the music plays on outside a cross-fade, and the one a cross-fade
    // brings in.
    IMusicPlayer* GetCurrentMusicPlayer() const;
    IMusicPlayer* GetOtherMusicPlayer() const;
    // Entities with a loop, playing or not.
    size_t GetLoopCount() const { return m_loops.size(); }

private:
    struct Loop
    {
        std::string m_sound;
        float m_volume = 0.0f;
        float m_range = 0.0f;
        uint32_t m_handle = 0; // 0: not playing
    };

    void OnEntityAdded(Entity& entity);
    void OnEntityRemoved(Entity& entity);
    void OnEncounterSwitching();
    void OnCutsceneFinished();
    void AddLoop(const Entity& entity, const ConstantSoundInfo& sound);
    void StopLoop(Loop& loop);

    void PlayQueuedSounds();
    void UpdateLoops();
    void UpdateMusic(float seconds);
    // Starts the request's track on the player that takes it: the other one for a
    // cross-fade, else the current one.
    void StartTrack();

    IMusicPlayer* m_firstMusicPlayer;
    IMusicPlayer* m_secondMusicPlayer;
    // Both over the sound player; null without one. The screen space's listener
    // stands just in front of the plane its sounds play in.
    std::unique_ptr<SoundSpace> m_worldSpace;
    std::unique_ptr<SoundSpace> m_screenSpace;
    WorldState& m_world;
    std::vector<ConnectionTagPtr> m_connections;
    std::string m_currentTrack;
    // The game time of the first update, when m_started.
    double m_startTime = 0.0;
    bool m_started = false;
    // By entity id.
    std::unordered_map<uint32_t, Loop> m_loops;
};

} // namespace zov
