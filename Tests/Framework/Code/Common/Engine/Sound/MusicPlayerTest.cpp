/*
 * Drives a MusicPlayer against a fake driver that logs loads and commands, and checks the order
 * and timing of fades, track changes, pauses and stops. The first fixture sets the absolute volume
 * to 1 and moves time on by hand, so the driver volume can be compared with a fade factor worked
 * out on paper. PlayA brings a test to a steady state with empty logs, so what is found there
 * later comes from the test's own calls. The second fixture creates the settings and event
 * singletons for the test that calls Init.
 */
#include "MusicPlayer.h"

#include "IMusicDriver.h"
#include "SettingsHandler.h"
#include "SystemEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Records what the player asks of it; "plays" from a play command until a
// stop or pause, as a real driver reports.
class FakeDriver : public IMusicDriver
{
public:
    void Load(const std::string& name) override
    {
        // A load ends playback, so IsPlaying needs a play command after the load to become true
        // again.
        loads.push_back(name);
        playing = false;
    }
    void Command(int32_t command) override
    {
        commands.push_back(command);
        if (command == kPlayOnce || command == kPlayLooped) {
            playing = true;
        } else if (command == kStop || command == kPause) {
            playing = false;
        }
    }
    void SetVolume(float value) override { volume = value; }
    void SetAbsoluteVolume(bool) override {}
    void Update() override { ++updates; }
    bool IsPlaying() const override { return playing; }

    std::vector<std::string> loads;
    std::vector<int32_t> commands;
    // No fade factor is -1, so a test that reads the volume before the player has sent one fails
    // instead of matching 0.
    float volume = -1.0f;
    bool playing = false;
    int updates = 0;
};

class MusicPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_driver = std::make_shared<FakeDriver>();
        m_player = std::make_shared<MusicPlayer>(m_driver);
        // Absolute volume 1: the driver volume is the fade factor alone.
        m_player->SetVolume(true, 1.0f);
    }

    // Runs the player for the given seconds in steps of 1/8 s, which add up
    // exactly, so fades end on the step the test expects.
    void Run(float seconds)
    {
        // The product is cut to whole steps: 0.875 s gives 7 and 1 s gives 8. A time that is no
        // multiple of 1/8 s would run short.
        for (int i = 0; i < static_cast<int>(seconds * 8.0f); ++i) {
            m_player->Update(kStep);
        }
    }

    static constexpr float kStep = 0.125f;

    // A plays looped, fully faded in.
    void PlayA()
    {
        // Mode 1 leads to kPlayLooped and mode 0 to kPlayOnce, in PlayTrack as in Start.
        m_player->PlayTrack("A", 1, 0.0f);
        m_player->Update(kStep);
        m_driver->commands.clear();
        m_driver->loads.clear();
    }

    std::shared_ptr<FakeDriver> m_driver;
    std::shared_ptr<MusicPlayer> m_player;
};

TEST_F(MusicPlayerTest, NewTrackFadesInAfterTheOldOneFadedOut)
{
    PlayA();
    m_player->PlayTrack("B", 1, 2.0f);
    // The request only starts A's fade-out; B waits as the pending track.
    EXPECT_TRUE(m_driver->commands.empty());
    Run(1.0f);
    EXPECT_FLOAT_EQ(m_driver->volume, 0.5f);
    Run(1.0f);
    // The fade-out ended: A stopped, B loaded and started looped; its fade-in
    // already took the rest of that step.
    EXPECT_EQ(m_driver->loads, std::vector<std::string>{"B"});
    EXPECT_EQ(m_driver->commands, (std::vector<int32_t>{IMusicDriver::kStop, IMusicDriver::kPlayLooped}));
    EXPECT_EQ(m_player->GetCurrentTrack(), "B");
    // The fade-in takes 2 s as well, so its first step gives 0.125 / 2 = 0.0625.
    EXPECT_FLOAT_EQ(m_driver->volume, kStep / 2.0f);
    // One step of the fade-in is already done, so 7 more make up 1 s of 2 s, which is 0.5.
    Run(0.875f);
    EXPECT_FLOAT_EQ(m_driver->volume, 0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(m_driver->volume, 1.0f);
}

TEST_F(MusicPlayerTest, RepeatedRequestRestartsTheFadeOut)
{
    PlayA();
    m_player->PlayTrack("B", 1, 2.0f);
    Run(1.5f);
    m_player->PlayTrack("B", 1, 2.0f);
    // An update of zero seconds takes nothing off the fade, so the volume can be read right at its
    // start.
    m_player->Update(0.0f);
    EXPECT_FLOAT_EQ(m_driver->volume, 1.0f) << "A jumps back to full volume";
    EXPECT_EQ(m_player->GetPendingTrack(), "B");
    Run(1.5f);
    // 1.5 s before the repeat and 1.5 s after it make 3 s; B would be loaded by now if the first
    // fade-out still counted.
    EXPECT_TRUE(m_driver->loads.empty()) << "the fade-out runs its full 2 s again";
    Run(0.5f);
    EXPECT_EQ(m_driver->loads, std::vector<std::string>{"B"});
}

TEST_F(MusicPlayerTest, AskingForTheFadingTrackTurnsTheFadeBack)
{
    PlayA();
    m_player->PlayTrack("B", 1, 2.0f);
    Run(1.0f);
    m_player->PlayTrack("A", 1, 2.0f);
    EXPECT_EQ(m_player->GetPendingTrack(), "");
    m_player->Update(0.0f);
    // The fade turns round at the level it had reached, 0.5 after 1 s of 2 s, without a jump.
    EXPECT_FLOAT_EQ(m_driver->volume, 0.5f);
    // Over 2 s for the full range, 0.5 s adds 0.25.
    Run(0.5f);
    EXPECT_FLOAT_EQ(m_driver->volume, 0.75f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(m_driver->volume, 1.0f);
    // Longer than either fade, so a change to B that was only delayed would show up as a stop or a
    // load.
    Run(3.0f);
    EXPECT_TRUE(m_driver->commands.empty());
    EXPECT_TRUE(m_driver->loads.empty());
}

TEST_F(MusicPlayerTest, SameTrackWithoutFadeChangesNothing)
{
    PlayA();
    // The mode differs from the running one and a fade is given, yet neither has an effect. The
    // run of 3.5 s goes past the 3 s fade to catch a late stop.
    m_player->PlayTrack("A", 0, 3.0f);
    Run(3.5f);
    EXPECT_TRUE(m_driver->commands.empty());
    EXPECT_TRUE(m_driver->loads.empty());
    EXPECT_FLOAT_EQ(m_driver->volume, 1.0f);
}

TEST_F(MusicPlayerTest, ImmediateChangeStopsAndWaitsForTheNextRequest)
{
    PlayA();
    m_player->PlayTrack("B", 1, 0.0f);
    EXPECT_EQ(m_driver->commands, std::vector<int32_t>{IMusicDriver::kStop});
    Run(1.0f);
    EXPECT_TRUE(m_driver->loads.empty()) << "B does not start by itself";
    m_player->PlayTrack("B", 0, 0.0f);
    EXPECT_EQ(m_driver->loads, std::vector<std::string>{"B"});
    // The mode of the second request counts: 0 plays once, although the first request asked for a
    // loop.
    EXPECT_EQ(m_driver->commands.back(), IMusicDriver::kPlayOnce);
}

TEST_F(MusicPlayerTest, LoadingTheCurrentTrackAgainDoesNothing)
{
    m_player->Load("A");
    m_player->Load("A");
    m_player->Load("B");
    EXPECT_EQ(m_driver->loads, (std::vector<std::string>{"A", "B"}));
}

TEST_F(MusicPlayerTest, HalfWayThroughAFadeInTheVolumeIsHalf)
{
    m_player->Load("A");
    m_player->Start(0, 2.0f);
    // The start itself sends volume 0, before the first update, so the track does not begin with a
    // moment at full volume.
    EXPECT_FLOAT_EQ(m_driver->volume, 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(m_driver->volume, 0.5f);
    // One driver update per player update: 1 s is 8 steps.
    EXPECT_EQ(m_driver->updates, 8);
}

TEST_F(MusicPlayerTest, PauseAndUnpauseReplayTheLastMode)
{
    m_player->Load("A");
    m_player->Start(1, 0.0f);
    m_player->SetPaused(true);
    m_player->SetPaused(false);
    m_player->Start(0, 0.0f);
    // The player is not paused here, but the call still sends the play command of the last start,
    // so kPlayOnce ends the list twice.
    m_player->SetPaused(false);
    EXPECT_EQ(m_driver->commands,
              (std::vector<int32_t>{IMusicDriver::kPlayLooped, IMusicDriver::kPause, IMusicDriver::kPlayLooped,
                                    IMusicDriver::kPlayOnce, IMusicDriver::kPlayOnce}));
}

TEST_F(MusicPlayerTest, StopWithFadeLetsTheTrackPlayUntilTheFadeEnds)
{
    PlayA();
    m_player->Stop(1.0f);
    Run(0.5f);
    EXPECT_TRUE(m_driver->commands.empty());
    Run(0.5f);
    // The stop goes out on the very step that completes the fade, the eighth.
    EXPECT_EQ(m_driver->commands, std::vector<int32_t>{IMusicDriver::kStop});
    EXPECT_FALSE(m_player->IsPlaying());
}

class MusicPlayerServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SystemEvents::CreateInstance();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        // Registered before a player calls Init, as the first volume checked is derived from it.
        settings.Register("MusicVolume", "", Variant(0.5f), SettingsPersistent, SettingsPublic);
    }
    void TearDown() override
    {
        SettingsHandler::DestroyInstance();
        SystemEvents::DestroyInstance();
    }
};

TEST_F(MusicPlayerServicesTest, FollowsTheMusicVolumeAndTheFocus)
{
    auto driver = std::make_shared<FakeDriver>();
    auto player = std::make_shared<MusicPlayer>(driver);
    player->Init();
    // MusicVolume 0.5 times the player's own factor of 0.35.
    EXPECT_NEAR(driver->volume, 0.175f, 1e-6f);

    SettingsHandler::GetInstance()->SetValue("MusicVolume", 1.0f);
    EXPECT_NEAR(driver->volume, 0.35f, 1e-6f);
    // A relative volume scales the 0.35 seen above, 0.5 * 0.35 = 0.175, and does not replace it.
    player->SetVolume(false, 0.5f);
    EXPECT_NEAR(driver->volume, 0.175f, 1e-6f);
    player->SetVolume(true, 0.8f);
    EXPECT_NEAR(driver->volume, 0.8f, 1e-6f) << "absolute ignores MusicVolume";

    SystemEvents::GetInstance()->FocusLost.Emit();
    SystemEvents::GetInstance()->FocusGained.Emit();
    // Both commands are sent while the events are emitted; no Update is needed.
    EXPECT_EQ(driver->commands, (std::vector<int32_t>{IMusicDriver::kSuspend, IMusicDriver::kResume}));

    // The connections end with the player.
    player.reset();
    SystemEvents::GetInstance()->FocusLost.Emit();
    SettingsHandler::GetInstance()->SetValue("MusicVolume", 0.2f);
    // The test's own pointer keeps the driver alive after the player is gone, so the log can still
    // be read.
    EXPECT_EQ(driver->commands.size(), 2u);
}

} // namespace
} // namespace zov
