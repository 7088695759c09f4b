/*
 * Builds, updates and tears down the audio services around one static set of holders. CreateAudio
 * loads the sound bank, opens the OpenAL context and only then creates the players, because the
 * sound player takes its cues from the bank and both it and the music drivers check for a context
 * in their constructors. The caller receives shared references to the same objects that
 * UpdateAudio drives and ShutdownAudio releases.
 */
#include "AudioSetup.h"

#include "FileHandler.h"
#include "IMusicPlayer.h"
#include "ISoundPlayer.h"
#include "MusicPlayer.h"
#include "OALMusicDriver.h"
#include "OALSoundPlayer.h"
#include "OpenALContext.h"
#include "Paths.h"
#include "SoundBank.h"

#include <string>
#include <vector>

namespace zov {

namespace {

const std::string kAudioFolder = "Audio";

struct AudioHolders
{
    std::shared_ptr<OALSoundPlayer> soundPlayer;
    std::shared_ptr<OALMusicDriver> firstDriver;
    std::shared_ptr<OALMusicDriver> secondDriver;
    std::shared_ptr<MusicPlayer> firstPlayer;
    std::shared_ptr<MusicPlayer> secondPlayer;
};

AudioHolders& Holders()
{
    static AudioHolders holders;
    return holders;
}

std::shared_ptr<MusicPlayer> CreateMusicPlayer(std::shared_ptr<OALMusicDriver>& driver)
{
    driver = std::make_shared<OALMusicDriver>(kAudioFolder);
    auto player = std::make_shared<MusicPlayer>(driver);
    player->Init();
    return player;
}

} // namespace

void CreateAudio(std::shared_ptr<ISoundPlayer>& soundPlayer,
                 std::pair<std::shared_ptr<IMusicPlayer>, std::shared_ptr<IMusicPlayer>>& musicPlayers,
                 std::function<double()> soundClock)
{
    std::vector<std::string> bankFiles{JoinPath(kAudioFolder, std::string("sounds.xml"))};
    FileHandler::FindFiles(kAudioFolder, "sounds_*.xml", bankFiles, true, FileHandler::Bundle);
    for (const std::string& path : bankFiles) {
        SoundBank::LoadFile(path);
    }
    CreateOpenALContext();

    AudioHolders& holders = Holders();
    holders.soundPlayer = std::make_shared<OALSoundPlayer>(kAudioFolder, std::move(soundClock));
    // Init hands out weak and shared pointers to the player itself, so it can run only once a
    // shared_ptr owns the object.
    holders.soundPlayer->Init();
    holders.firstPlayer = CreateMusicPlayer(holders.firstDriver);
    holders.secondPlayer = CreateMusicPlayer(holders.secondDriver);

    soundPlayer = holders.soundPlayer;
    musicPlayers = {holders.firstPlayer, holders.secondPlayer};
}

void UpdateAudio(float timeStep)
{
    AudioHolders& holders = Holders();
    // The holders are empty before CreateAudio and after ShutdownAudio, which makes an update at
    // those times do nothing.
    if (holders.firstPlayer) {
        holders.firstPlayer->Update(timeStep);
    }
    if (holders.secondPlayer) {
        holders.secondPlayer->Update(timeStep);
    }
}

void ShutdownAudio()
{
    AudioHolders& holders = Holders();
    // Everything is released while the context is still current, because the sound player and the
    // streaming threads skip deleting their OpenAL objects once it is gone.
    holders.firstPlayer.reset();
    holders.secondPlayer.reset();
    holders.firstDriver.reset();
    holders.secondDriver.reset();
    holders.soundPlayer.reset();
    CloseOpenALContext();
}

} // namespace zov
