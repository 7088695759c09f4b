#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zov {

class IMusicPlayer;
class ISoundPlayer;

// The engine's audio services: the sound bank, the OpenAL output, the sound
// player and two music players, each over a streaming driver of its own. Set
// up once by the engine start-up and released by its shutdown, on the main
// thread; the set-up keeps its own references until ShutdownAudio.

// Loads "Audio/sounds.xml" and then every "Audio/sounds_*.xml" (faulty files
// are skipped silently), opens the OpenAL output (running silently without
// one), creates the sound player (its samples decode on the worker thread) and
// the two music players. Raises AssertReleaseError "Failed to create OpenAL
// context." when a device opens but yields no context. soundClock times the
// sound player's sounds (OALSoundPlayer::Clock); empty for the wall clock.
void CreateAudio(std::shared_ptr<ISoundPlayer>& soundPlayer,
                 std::pair<std::shared_ptr<IMusicPlayer>, std::shared_ptr<IMusicPlayer>>& musicPlayers,
                 std::function<double()> soundClock = {});

// Every engine update, with the step's length in seconds: runs both music
// players (fades, pending tracks, streaming).
void UpdateAudio(float timeStep);

// Lets go of the music players, their drivers and the sound player, in that
// order, then closes the OpenAL output. Called after the work queues are gone,
// so no decoding job outlives the sound player; anything still held elsewhere
// must not be used afterwards.
void ShutdownAudio();

} // namespace zov
