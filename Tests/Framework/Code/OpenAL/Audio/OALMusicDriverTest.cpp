#include "OALMusicDriver.h"

#include "MusicPlayer.h"
#include "OpenALContext.h"
#include "OpenALTest.h"
#include "TestEnvironment.h"
#include "WavTestFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace zov {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The tracks' lengths (less a little for the encoder's trimming of the Ogg
// file).
constexpr auto kShortLength = 400ms;
constexpr auto kTuneLength = 480ms;
// Only a guard against a hang: a slow machine (or a sanitizer) may take far
// longer than the tracks' lengths.
constexpr auto kHangGuard = 60000ms;

class OALMusicDriverTest : public test::OpenALTest
{
protected:
    static void SetUpTestSuite()
    {
        test::TempBundle& bundle = OpenSuite("OALMusicDriver");
        bundle.Write("Audio/Music/short.wav", test::MakeToneWav(22050, 2, 0.4));
        std::ifstream ogg(test::SourceDir() / "Tests" / "Fixtures" / "Audio" / "stereo_44100.ogg", std::ios::binary);
        bundle.Write("Audio/Music/tune.ogg",
                     std::string{std::istreambuf_iterator<char>(ogg), std::istreambuf_iterator<char>()});
        StartContext();
    }

    void SetUp() override
    {
        OpenALTest::SetUp();
        if (!Ended()) {
            m_driver = std::make_unique<OALMusicDriver>("Audio");
        }
    }

    // Pumps the driver as the engine update would, until done() or the time is up.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            m_driver->Update();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }

    void Pump(std::chrono::milliseconds time)
    {
        PumpUntil([] { return false; }, time);
    }

    bool Stopped() const { return !m_driver->IsPlaying(); }

    // How much sound the device mixed from a play command until the track
    // ended by itself. The device's clock, not the wall's: a slow test (or
    // OpenAL catching up after a stall) changes nothing.
    std::chrono::nanoseconds PlayOnceToTheEnd()
    {
        const int64_t start = GetOpenALDeviceClock();
        m_driver->Command(IMusicDriver::kPlayOnce);
        EXPECT_TRUE(m_driver->IsPlaying());
        EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
        return std::chrono::nanoseconds(GetOpenALDeviceClock() - start);
    }

    std::unique_ptr<OALMusicDriver> m_driver;
};

// Nothing but the track's end stops it, and not before the device has played
// all of it.
TEST_F(OALMusicDriverTest, TrackPlayedOnceEndsByItself)
{
    if (GetOpenALDeviceClock() < 0) {
        GTEST_SKIP() << "OpenAL reports no device clock";
    }
    const struct
    {
        const char* track;
        std::chrono::nanoseconds length;
    } tracks[] = {{"short", kShortLength}, {"tune", kTuneLength}};
    for (const auto& t : tracks) {
        SCOPED_TRACE(t.track);
        m_driver->Load(t.track);
        EXPECT_GE(PlayOnceToTheEnd(), t.length);
        // Played again, it starts from the beginning: the whole length again.
        EXPECT_GE(PlayOnceToTheEnd(), t.length);
    }
}

TEST_F(OALMusicDriverTest, LoopedTrackPlaysUntilStopped)
{
    m_driver->Load("short");
    m_driver->Command(IMusicDriver::kPlayLooped);
    Pump(1200ms); // three times the track's length
    EXPECT_TRUE(m_driver->IsPlaying());
    m_driver->Command(IMusicDriver::kStop);
    EXPECT_FALSE(m_driver->IsPlaying());
    Pump(200ms);
    EXPECT_FALSE(m_driver->IsPlaying());
}

TEST_F(OALMusicDriverTest, MissingTrackEndsThePlayRequest)
{
    m_driver->Load("nothing");
    m_driver->Command(IMusicDriver::kPlayLooped);
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
    // A track named with its extension is not found either: the driver adds its own.
    m_driver->Load("short.wav");
    m_driver->Command(IMusicDriver::kPlayOnce);
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
}

// The main thread may close the context at any time; the streaming thread does
// nothing with OpenAL, not even the check that the context is there, outside
// the context's lock.
TEST_F(OALMusicDriverTest, TheStreamingThreadWorksOnlyUnderTheContextLock)
{
    std::unique_lock context = LockOpenALContext();
    m_driver->Load("nothing");
    m_driver->Command(IMusicDriver::kPlayOnce);
    Pump(200ms);
    EXPECT_TRUE(m_driver->IsPlaying()) << "the request was handled while the context was locked";
    context.unlock();
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
}

TEST_F(OALMusicDriverTest, PauseHoldsTheTrackUntilTheNextPlay)
{
    m_driver->Load("short");
    m_driver->Command(IMusicDriver::kPlayOnce);
    Pump(100ms);
    m_driver->Command(IMusicDriver::kPause);
    EXPECT_FALSE(m_driver->IsPlaying());
    Pump(800ms);                              // longer than the track: it must not have played out meanwhile
    m_driver->Command(IMusicDriver::kResume); // focus does not undo a pause
    m_driver->Command(IMusicDriver::kPlayOnce);
    Pump(100ms);
    EXPECT_TRUE(m_driver->IsPlaying());
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
}

TEST_F(OALMusicDriverTest, LosingTheFocusSuspendsAndRegainingItResumes)
{
    m_driver->Load("short");
    m_driver->Command(IMusicDriver::kPlayOnce);
    Pump(100ms);
    m_driver->Command(IMusicDriver::kSuspend);
    Pump(800ms);
    EXPECT_TRUE(m_driver->IsPlaying()) << "a suspended track is held, not ended";
    m_driver->Command(IMusicDriver::kResume);
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
}

TEST_F(OALMusicDriverTest, LoadingAnotherTrackStopsTheCurrentOne)
{
    m_driver->Load("short");
    m_driver->Command(IMusicDriver::kPlayLooped);
    Pump(100ms);
    m_driver->Load("tune");
    EXPECT_FALSE(m_driver->IsPlaying());
    Pump(200ms);
    EXPECT_FALSE(m_driver->IsPlaying());
    m_driver->Command(IMusicDriver::kPlayOnce);
    EXPECT_TRUE(PumpUntil([this] { return Stopped(); }, kHangGuard));
}

TEST_F(OALMusicDriverTest, MusicPlayerCrossFadesOverTheDriver)
{
    auto driver = std::shared_ptr<OALMusicDriver>(m_driver.release());
    auto player = std::make_shared<MusicPlayer>(driver);
    player->Init();
    player->PlayTrack("short", 1, 0.2f);
    EXPECT_TRUE(player->IsPlaying());
    player->PlayTrack("tune", 0, 0.2f);
    for (int i = 0; i < 30; ++i) {
        player->Update(1.0f / 60.0f);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(player->GetCurrentTrack(), "tune");
    EXPECT_TRUE(player->IsPlaying());
    const auto end = Clock::now() + kHangGuard;
    while (player->IsPlaying() && Clock::now() < end) {
        player->Update(1.0f / 60.0f);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(OALMusicDriverTest, WithoutAContextTheDriverStaysSilent)
{
    m_driver.reset();
    CloseOpenALContext();
    {
        OALMusicDriver driver("Audio");
        EXPECT_FALSE(driver.HasOutput());
        driver.Load("short");
        driver.Command(IMusicDriver::kPlayLooped);
        driver.Update();
        EXPECT_FALSE(driver.IsPlaying());
    }
    ASSERT_TRUE(CreateOpenALContext());
}

} // namespace
} // namespace zov
