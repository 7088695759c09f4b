#pragma once

namespace zov {

class IMusicPlayer;
class ISoundPlayer;
class WorldState;

// The Game's sound output: each update it plays the sounds the mission queued in the
// game context, then empties the queue. Entity loops and music come later. The players
// and the world are not owned and must outlive it; a null sound player drops the
// requests. Main thread.
class EntityLoopSounds
{
public:
    EntityLoopSounds(ISoundPlayer* soundPlayer, IMusicPlayer* firstMusicPlayer, IMusicPlayer* secondMusicPlayer,
                     WorldState& world);

    EntityLoopSounds(const EntityLoopSounds&) = delete;
    EntityLoopSounds& operator=(const EntityLoopSounds&) = delete;

    void Update(float seconds);

    // The music players, for the music of a later stage.
    IMusicPlayer* GetFirstMusicPlayer() const { return m_firstMusicPlayer; }
    IMusicPlayer* GetSecondMusicPlayer() const { return m_secondMusicPlayer; }

private:
    ISoundPlayer* m_soundPlayer;
    IMusicPlayer* m_firstMusicPlayer;
    IMusicPlayer* m_secondMusicPlayer;
    WorldState& m_world;
};

} // namespace zov
