#pragma once

#include "ConnectionTag.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace zov {

class EncounterDefinition;
class GameContext;
struct FrameTime;
class Simulator;
class WorldState;

// Decides, once per update, which music track should play and how the change is
// blended, and the music volume factor. It plays nothing itself: the decision goes into
// the game context's music request (previous and current track, fade, blend in the fade
// elapsed time, distance mix in the held flag, looping in the playback mode) and volume
// factor, which the game's sound output turns into playback on two music players.
// Main thread only.
class MusicSimulator
{
public:
    // Both outlive the member.
    MusicSimulator(Simulator& simulator, WorldState& world);
    MusicSimulator(const MusicSimulator&) = delete;
    MusicSimulator& operator=(const MusicSimulator&) = delete;

    // The track choice, then the volume step. Nothing without a game context.
    void Update(const FrameTime& time);

    // Changes to the music of the campaign's current territory (none for an unknown
    // territory): a 2 s fade when fade is set, else at once; looped.
    void SetTerritoryMusic(bool fade);

private:
    // Sets the track unless it is already current.
    void ChangeTrack(GameContext& context, mapped_const_string_ref track, float fade, float blend, bool distanceMix,
                     int32_t looping) const;
    void ChooseTrack(GameContext& context, float dt);
    // A "bar" visit: the tension track mixed by the current actor's distance from the
    // player ship's start tile.
    void MixByDistance(GameContext& context, const EncounterDefinition& encounter) const;
    void UpdateVolume(GameContext& context, float dt);

    Simulator& m_simulator;
    WorldState& m_world;
    std::vector<ConnectionTagPtr> m_connections;
    float m_combatHoldTimer = 0.0f;
    float m_timeSinceConversation = std::numeric_limits<float>::infinity();
    float m_volume = 1.0f;
    bool m_overrideActive = false;
};

} // namespace zov
