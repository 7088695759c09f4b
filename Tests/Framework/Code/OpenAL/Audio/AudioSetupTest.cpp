/*
 * Runs the whole audio start-up against a small bundle of sound banks and tones, once with output
 * and once disabled by a setting. The bundle is built once for the suite, while settings, system
 * events and sound bank are made afresh around each test. A test changes settings first, then
 * calls CreateAudio, which fills in one sound player and two music players, and drives them
 * through UpdateAudio. The players exist even without a device, so silence shows in their results,
 * not in null pointers.
 */
#include "AudioSetup.h"

#include "IMusicPlayer.h"
#include "ISoundPlayer.h"
#include "OpenALContext.h"
#include "SettingsHandler.h"
#include "SoundBank.h"
#include "SystemEvents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"
#include "WavTestFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace zov {
namespace {

class AudioSetupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The final 0 keeps a driver already chosen in the environment. It has to be set before
        // OpenAL is first used, because the library reads it when it starts.
        setenv("ALSOFT_DRIVERS", "null", 0);
        InitThreadInfo();
        s_bundle = std::make_unique<test::TempBundle>("AudioSetup");
        s_bundle->Write("Audio/sounds.xml", R"(<SoundBank>
  <Groups><Group><Name>UI</Name><MaxSimultaneousSounds>2</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></Group></Groups>
  <AudioCues><Cue Name="beep" Group="UI" Dir="UI"/></AudioCues>
</SoundBank>)");
        // A later bank may add groups and cues; one that redefines a group adds nothing.
        s_bundle->Write("Audio/sounds_more.xml", R"(<SoundBank>
  <Groups><Group><Name>World</Name><MaxSimultaneousSounds>1</MaxSimultaneousSounds><SoundsAreInterruptible>0</SoundsAreInterruptible></Group></Groups>
  <AudioCues><Cue Name="hum" Group="World" File="UI/beep"/></AudioCues>
</SoundBank>)");
        s_bundle->Write("Audio/sounds_redefined.xml", R"(<SoundBank>
  <Groups><Group><Name>UI</Name><MaxSimultaneousSounds>9</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></Group></Groups>
  <AudioCues><Cue Name="lost" Group="UI" File="UI/beep"/></AudioCues>
</SoundBank>)");
        // The tone lasts two seconds, so it is still sounding when the test asks IsPlaying right
        // after Play.
        s_bundle->Write("Audio/Sounds/UI/beep.wav", test::MakeToneWav(8000, 1, 2.0));
        s_bundle->Write("Audio/Music/theme.wav", test::MakeToneWav(22050, 2, 0.5));
        s_bundle->Mount();
    }

    static void TearDownTestSuite() { s_bundle.reset(); }

    void SetUp() override
    {
        // The sound bank is static state, so groups left by an earlier test would upset the group
        // count.
        SoundBank::Clear();
        SystemEvents::CreateInstance();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.Register("SoundVolume", "", Variant(1.0f), SettingsPersistent, SettingsPublic);
        settings.Register("MusicVolume", "", Variant(0.64f), SettingsPersistent, SettingsPublic);
        settings.Register("Audio.Disabled", "", Variant(int32_t(0)), SettingsPersistent, SettingsInternal);
        settings.Register("Audio.OutputDevice", "", Variant(""), SettingsPersistent, SettingsPublic);
    }

    void TearDown() override
    {
        // Audio goes first, while the settings and system events it works with still exist.
        ShutdownAudio();
        SettingsHandler::DestroyInstance();
        SystemEvents::DestroyInstance();
        SoundBank::Clear();
    }

    // Fixture members live until after TearDown, so players a test does not release itself outlive
    // ShutdownAudio.
    std::shared_ptr<ISoundPlayer> m_sound;
    std::pair<std::shared_ptr<IMusicPlayer>, std::shared_ptr<IMusicPlayer>> m_music;

    static inline std::unique_ptr<test::TempBundle> s_bundle;
};

TEST_F(AudioSetupTest, StartsPlaysAndShutsDown)
{
    // A device that is not there falls back to the default one.
    SettingsHandler::GetInstance()->SetValue("Audio.OutputDevice", std::string("No such device"));
    CreateAudio(m_sound, m_music);
    ASSERT_NE(m_sound, nullptr);
    ASSERT_NE(m_music.first, nullptr);
    ASSERT_NE(m_music.second, nullptr);
    EXPECT_NE(m_music.first, m_music.second);
    // Without a device the rest cannot be checked. On CI the null back end should open, so there
    // it counts as a failure instead of a skip.
    if (!IsOpenALContextOpen()) {
        if (test::RunningInCI()) {
            FAIL() << "OpenAL's null back end did not open";
        }
        GTEST_SKIP() << "no OpenAL device";
    }

    // "UI" and "World". The bank that defines "UI" again is refused as a whole, so its cue "lost"
    // gives 0 from Play below.
    EXPECT_EQ(SoundBank::GetGroups().size(), 2u);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const uint32_t beep = m_sound->Play("beep", 0, origin, 1.0f, 1.0f);
    EXPECT_NE(beep, 0u);
    EXPECT_TRUE(m_sound->IsPlaying(beep));
    EXPECT_NE(m_sound->Play("hum", 0, origin, 1.0f, 1.0f), 0u);
    EXPECT_EQ(m_sound->Play("lost", 0, origin, 1.0f, 1.0f), 0u);

    m_music.first->PlayTrack("theme", 1, 0.5f);
    EXPECT_TRUE(m_music.first->IsPlaying());
    EXPECT_FALSE(m_music.second->IsPlaying());
    for (int i = 0; i < 10; ++i) {
        UpdateAudio(1.0f / 60.0f);
    }
    EXPECT_TRUE(m_music.first->IsPlaying());

    // The players are released before the shutdown, which then has to close the context.
    m_sound.reset();
    m_music = {};
    ShutdownAudio();
    EXPECT_FALSE(IsOpenALContextOpen());
}

TEST_F(AudioSetupTest, DisabledAudioRunsSilently)
{
    SettingsHandler::GetInstance()->SetValue("Audio.Disabled", int32_t(1));
    CreateAudio(m_sound, m_music);
    EXPECT_FALSE(IsOpenALContextOpen());
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // Play returns 0 when no sound was started; the cue is the one that plays in the test above.
    EXPECT_EQ(m_sound->Play("beep", 1, origin, 1.0f, 1.0f), 0u);
    m_music.first->PlayTrack("theme", 1, 0.0f);
    UpdateAudio(1.0f / 60.0f);
    EXPECT_FALSE(m_music.first->IsPlaying());
    // Focus changes reach the silent drivers harmlessly.
    SystemEvents::GetInstance()->FocusLost.Emit();
    SystemEvents::GetInstance()->FocusGained.Emit();
}

} // namespace
} // namespace zov
