/*
 * Checks that the sound player and the music driver without audio output still keep the state that
 * callers ask about, such as handles, positions, volumes and the loop and pause flags. Looped
 * playback lasts until it is stopped, while a sound played once is over at once and a track played
 * once ends at the next update. The last test runs a real MusicPlayer on the silent driver to show
 * that its fades and track changes work there too.
 */
#include "MusicPlayer.h"
#include "NullMusicDriver.h"
#include "NullSoundPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

TEST(NullSoundPlayer, LoopedSoundsKeepTheirStateUntilStopped)
{
    NullSoundPlayer player;
    const float at[3] = {1.0f, 2.0f, 3.0f};
    const uint32_t loop = player.Play("hum", 1, at, 0.5f, 1.5f);
    const uint32_t once = player.Play("beep", 0, nullptr, 1.0f, 1.0f);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(player.IsPlaying(loop));
    EXPECT_FALSE(player.IsPlaying(once)) << "a sound played once has no length in silence";
    EXPECT_EQ(player.Play("", 1, nullptr, 1.0f, 1.0f), 0u);
    // The call that returned 0 started nothing and is not counted: two of three.
    EXPECT_EQ(player.GetPlayCount(), 2u);

    const float moved[3] = {4.0f, 5.0f, 6.0f};
    player.SetPosition(loop, moved, 0.25f);
    player.SetPitch(loop, 0.75f);
    const NullSoundPlayer::Sound* sound = player.FindSound(loop);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->cue, "hum");
    EXPECT_FLOAT_EQ(sound->position[2], 6.0f);
    EXPECT_FLOAT_EQ(sound->volume, 0.25f);
    EXPECT_FLOAT_EQ(sound->pitch, 0.75f);

    player.Stop(loop);
    EXPECT_FALSE(player.IsPlaying(loop));
    const uint32_t again = player.Play("hum", 1, nullptr, 1.0f, 1.0f);
    player.StopAll();
    EXPECT_FALSE(player.IsPlaying(again));
}

TEST(NullMusicDriver, FollowsTheCommands)
{
    NullMusicDriver driver;
    driver.Command(IMusicDriver::kPlayLooped);
    EXPECT_FALSE(driver.IsPlaying()) << "nothing loaded";

    driver.Load("theme");
    driver.Command(IMusicDriver::kPlayLooped);
    // An update must leave a looped track playing; after kPlayOnce below, the same call ends it.
    driver.Update();
    EXPECT_TRUE(driver.IsPlaying());
    EXPECT_TRUE(driver.IsLooped());

    driver.Command(IMusicDriver::kPause);
    EXPECT_FALSE(driver.IsPlaying());
    EXPECT_TRUE(driver.IsPaused());
    // A play command also clears the pause, while kSuspend and kResume switch a flag of their own.
    driver.Command(IMusicDriver::kPlayLooped);
    EXPECT_TRUE(driver.IsPlaying());
    EXPECT_FALSE(driver.IsPaused());

    driver.Command(IMusicDriver::kSuspend);
    EXPECT_TRUE(driver.IsSuspended());
    driver.Command(IMusicDriver::kResume);
    EXPECT_FALSE(driver.IsSuspended());

    driver.Command(IMusicDriver::kPlayOnce);
    EXPECT_TRUE(driver.IsPlaying());
    driver.Update();
    EXPECT_FALSE(driver.IsPlaying()) << "a track played once ends at the next update";
}

TEST(NullMusicDriver, CarriesTheMusicPlayersFades)
{
    auto driver = std::make_shared<NullMusicDriver>();
    auto player = std::make_shared<MusicPlayer>(driver);
    player->PlayTrack("a", 1, 2.0f);
    EXPECT_EQ(driver->GetTrack(), "a");
    EXPECT_TRUE(driver->IsPlaying());
    player->Update(1.0f);
    const float halfWay = driver->GetVolume();
    player->Update(1.0f);
    EXPECT_GT(driver->GetVolume(), 0.0f);
    // Compared as a ratio, because the player's own volume scaling is in force here. The check
    // above zero keeps 0 = 0 from passing.
    EXPECT_FLOAT_EQ(halfWay * 2.0f, driver->GetVolume());

    player->PlayTrack("b", 1, 1.0f);
    // One update as long as the fade ends the fade-out and also loads and starts the next track.
    player->Update(1.0f);
    EXPECT_EQ(driver->GetTrack(), "b");
    EXPECT_TRUE(driver->IsPlaying());
}

} // namespace
} // namespace zov
