/*
 * Runs OALSoundPlayer against an OpenAL context, using cues from an XML bank held in memory and
 * one generated WAV file. The suite setup writes that sample and starts the context once; the
 * per-test setup then reloads the static SoundBank and builds a player whose clock moves on by a
 * second at every reading. Tests start sounds through Play and judge the outcome by the returned
 * handle, whose low 16 bits name a source and whose high 16 bits hold a count. Further tests build
 * players of their own to cover a changing setting, decoding on a worker thread and a closed
 * context.
 */
#include "OALSoundPlayer.h"

#include "OpenALContext.h"
#include "OpenALTest.h"
#include "SettingsHandler.h"
#include "SoundBank.h"
#include "WavTestFile.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <set>
#include <string>

namespace zov {
namespace {

// The groups differ in how they treat a request when their slots are taken: "Two" refuses, "Cut"
// and "Single" replace a sound, and "Negative" has no slot at all. No test writes a sample called
// "missing", so "ghost" and half of "mixed" have nothing to play.
const char* const kBank = R"(<Bank>
  <Groups>
    <G><Name>Two</Name><MaxSimultaneousSounds>2</MaxSimultaneousSounds><SoundsAreInterruptible>0</SoundsAreInterruptible></G>
    <G><Name>Cut</Name><MaxSimultaneousSounds>2</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></G>
    <G><Name>Single</Name><MaxSimultaneousSounds>1</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></G>
    <G><Name>Negative</Name><MaxSimultaneousSounds>-5</MaxSimultaneousSounds><SoundsAreInterruptible>1</SoundsAreInterruptible></G>
  </Groups>
  <AudioCues>
    <C Name="two" Group="Two" File="long"/>
    <C Name="cut" Group="Cut" File="long"/>
    <C Name="single" Group="Single" File="long"/>
    <C Name="negative" Group="Negative" File="long"/>
    <C Name="ghost" Group="Cut" File="missing"/>
    <C Name="mixed" Group="Cut" SampleSelectionMethod="shuffle"><S File="long"/><S File="missing"/></C>
  </AudioCues>
</Bank>)";

// Sounds long enough to keep playing for the whole test.
constexpr double kSoundSeconds = 5.0;

class OALSoundPlayerTest : public test::OpenALTest
{
protected:
    static void SetUpTestSuite()
    {
        // The path joins the player's root "Audio" with the bank's File="long", so these names
        // have to change together.
        OpenSuite("OALSoundPlayer").Write("Audio/Sounds/long.wav", test::MakeToneWav(8000, 1, kSoundSeconds));
        StartContext();
    }

    void SetUp() override
    {
        OpenALTest::SetUp();
        // If the base setup has already ended the test, bank and player stay unbuilt; TearDown
        // copes, as resetting a null pointer does nothing.
        if (Ended()) {
            return;
        }
        SoundBank::Clear();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kBank));
        ASSERT_TRUE(SoundBank::Read(document.document_element()));
        m_player = NewPlayer();
        m_player->Init();
        // No work queues exist at this point, so Init has finished decoding when it returns. The
        // tests rely on that when they call Play straight away.
        ASSERT_TRUE(m_player->IsDecoded("long"));
    }

    // Every start is one second after the one before, on the player's clock:
    // "oldest" never depends on how fast the test runs.
    std::shared_ptr<OALSoundPlayer> NewPlayer()
    {
        // The lambda captures the fixture, so a player from here must not outlive it. The first
        // reading is 1.0, because += yields the value after the addition.
        return std::make_shared<OALSoundPlayer>("Audio", [this] { return m_now += 1.0; });
    }

    void TearDown() override
    {
        m_player.reset();
        SoundBank::Clear();
    }

    // Loop mode 0 plays the sound once, 1 repeats it. A result of 0 means that nothing was
    // started.
    uint32_t Play(const char* cue, int32_t loopMode = 0)
    {
        const float position[3] = {0.0f, 0.0f, 0.0f};
        return m_player->Play(cue, loopMode, position, 1.0f, 1.0f);
    }

    // For example, 0x00030001 and 0x00040001 are two successive sounds on source 1: same low half,
    // different count.
    static uint32_t Source(uint32_t handle) { return handle & 0xFFFF; }

    double m_now = 0.0;
    std::shared_ptr<OALSoundPlayer> m_player;
};

TEST_F(OALSoundPlayerTest, CreatesOneSourcePerSlotAndNoneForNegativeCounts)
{
    EXPECT_TRUE(m_player->HasOutput());
    // The groups add up to 2 + 2 + 1 + 0 = 5; the count of -5 adds nothing instead of lowering the
    // sum.
    EXPECT_EQ(m_player->GetSourceCount(), 5u);
    EXPECT_EQ(Play("negative"), 0u);
}

TEST_F(OALSoundPlayerTest, GroupThatIsNotInterruptibleRefusesWhenFull)
{
    const uint32_t first = Play("two");
    const uint32_t second = Play("two");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(Source(first), Source(second)) << "sounds of a group rotate over its sources";
    EXPECT_EQ(Play("two"), 0u);
    EXPECT_TRUE(m_player->IsPlaying(first));
    EXPECT_TRUE(m_player->IsPlaying(second));

    // The second sound still plays, so the one free slot is the first sound's and the next start
    // has to land there.
    m_player->Stop(first);
    EXPECT_FALSE(m_player->IsPlaying(first));
    const uint32_t third = Play("two");
    EXPECT_NE(third, 0u);
    EXPECT_EQ(Source(third), Source(first));
}

TEST_F(OALSoundPlayerTest, InterruptibleGroupCutsTheOldestSoundPlayedOnce)
{
    const uint32_t once = Play("cut", 0);
    const uint32_t looping = Play("cut", 1);
    const uint32_t newer = Play("cut", 0);
    ASSERT_NE(newer, 0u);
    EXPECT_EQ(Source(newer), Source(once));
    EXPECT_FALSE(m_player->IsPlaying(once)) << "the replaced sound's handle is stale";
    EXPECT_TRUE(m_player->IsPlaying(looping));
    EXPECT_TRUE(m_player->IsPlaying(newer));

    // The newest once-played sound is now the only one to cut.
    const uint32_t again = Play("cut", 0);
    // By now the loop is the oldest sound of the group, so age alone would pick it. That newer is
    // cut instead shows that sounds played once go before loops.
    EXPECT_EQ(Source(again), Source(newer));
    EXPECT_TRUE(m_player->IsPlaying(looping));
}

TEST_F(OALSoundPlayerTest, WhenEverySoundLoopsTheOldestLoopIsCut)
{
    const uint32_t older = Play("cut", 1);
    const uint32_t younger = Play("cut", 1);
    const uint32_t third = Play("cut", 1);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(Source(third), Source(older));
    EXPECT_TRUE(m_player->IsPlaying(younger));
}

TEST_F(OALSoundPlayerTest, StaleHandlesLeaveTheNewSoundAlone)
{
    const uint32_t old = Play("single");
    const uint32_t current = Play("single");
    ASSERT_NE(current, 0u);
    ASSERT_NE(old, current);
    EXPECT_EQ(Source(old), Source(current));
    // The old handle names the same source as the current one, so the count in the upper half is
    // all that tells them apart.
    m_player->Stop(old);
    m_player->SetPitch(old, 2.0f);
    const float far[3] = {100.0f, 0.0f, 0.0f};
    m_player->SetPosition(old, far, 0.0f);
    EXPECT_TRUE(m_player->IsPlaying(current));
    EXPECT_FALSE(m_player->IsPlaying(old));

    // Handles of no source at all, and the "nothing" handle.
    for (uint32_t foreign : {0u, 0xFFFFu, 0x12340004u, current + 0x10000u}) {
        // 0xFFFF lies far beyond the five sources, 0x12340004 carries a count these two plays
        // never reached, and current + 0x10000 is the right source with its count one ahead.
        m_player->Stop(foreign);
        EXPECT_FALSE(m_player->IsPlaying(foreign)) << std::hex << foreign;
    }
    EXPECT_TRUE(m_player->IsPlaying(current));
    m_player->StopAll();
    EXPECT_FALSE(m_player->IsPlaying(current));
}

TEST_F(OALSoundPlayerTest, HandlesNeverBecomeZeroWhenTheCountWraps)
{
    const float position[3] = {0.0f, 0.0f, 0.0f};
    uint32_t previous = 0;
    std::set<uint32_t> counts;
    // The group has one slot, so these 65539 plays share a source. There are 65535 non-zero 16-bit
    // counts, which leaves four plays after the wrap that reuse earlier counts.
    for (int i = 0; i < 0x10000 + 3; ++i) {
        const uint32_t handle = m_player->Play("single", 0, position, 1.0f, 1.0f);
        ASSERT_NE(handle, 0u) << "play " << i;
        ASSERT_NE(handle, previous);
        previous = handle;
        counts.insert(handle >> 16);
    }
    EXPECT_EQ(counts.count(0), 0u);
    EXPECT_EQ(counts.size(), 0xFFFFu) << "every count but 0 was used";
    EXPECT_TRUE(m_player->IsPlaying(previous));
}

TEST_F(OALSoundPlayerTest, SamplesThatDoNotDecodeNeverPlay)
{
    EXPECT_FALSE(m_player->IsDecoded("missing"));
    EXPECT_EQ(Play("ghost"), 0u);
    EXPECT_EQ(Play("nobody"), 0u);
    // The shuffle draws each sample once per cycle: one of the two requests
    // plays, the other finds no buffer.
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The group has two slots and can be cut, so a refusal here comes from the sample and not
        // from a full group.
        const uint32_t a = Play("mixed");
        const uint32_t b = Play("mixed");
        EXPECT_TRUE((a == 0) != (b == 0)) << a << " " << b;
        m_player->StopAll();
    }
}

TEST_F(OALSoundPlayerTest, DisabledPlayerDoesNothing)
{
    const uint32_t playing = Play("cut", 1);
    m_player->SetDisabled(true);
    EXPECT_EQ(Play("cut"), 0u);
    // While disabled, the player ignores stops as well as starts: the loop started earlier is
    // still running once it is enabled again.
    m_player->Stop(playing);
    m_player->StopAll();
    m_player->SetDisabled(false);
    EXPECT_TRUE(m_player->IsPlaying(playing));
}

TEST_F(OALSoundPlayerTest, FollowsTheSoundVolumeSetting)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("SoundVolume", "", Variant(0.5f), SettingsPersistent, SettingsPublic);
    auto player = std::make_shared<OALSoundPlayer>("Audio");
    player->Init();
    const float position[3] = {0.0f, 0.0f, 0.0f};
    const uint32_t handle = player->Play("cut", 1, position, 1.0f, 1.0f);
    EXPECT_NE(handle, 0u);
    settings.SetValue("SoundVolume", 0.25f);
    EXPECT_TRUE(player->IsPlaying(handle));
    // The player goes before the settings instance, and the next SetValue checks that a change no
    // longer reaches it.
    player.reset();
    settings.SetValue("SoundVolume", 1.0f); // the connection ended with the player
    SettingsHandler::DestroyInstance();
}

TEST_F(OALSoundPlayerTest, DecodesOnTheWorkerThread)
{
    // The queues exist before Init, so the sample is left to the worker instead of being decoded
    // inside Init as in SetUp.
    CreateWorkQueues();
    auto player = std::make_shared<OALSoundPlayer>("Audio");
    player->Init();
    DestroyWorkQueues(); // runs the queued job to its end
    EXPECT_TRUE(player->IsDecoded("long"));
    const float position[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_NE(player->Play("two", 0, position, 1.0f, 1.0f), 0u);
}

// The decoding job holds the player only while it decodes a sample: a player
// dropped before the job runs goes at once, and the job then ends without it.
TEST_F(OALSoundPlayerTest, DecodingJobEndsWhenThePlayerIsGone)
{
    CreateWorkQueues();
    std::promise<void> release;
    // This job blocks the worker, so the decoding job queued by Init cannot start before release
    // is set. A shared future can be copied, and so can the lambda that holds it.
    GetThreadedWorkQueue()->Push([gate = release.get_future().share()] { gate.wait(); });
    std::weak_ptr<OALSoundPlayer> weak;
    {
        const std::shared_ptr<OALSoundPlayer> player = NewPlayer();
        player->Init();
        EXPECT_FALSE(player->IsDecoded("long")) << "decoding is the worker's";
        weak = player;
    }
    EXPECT_TRUE(weak.expired()) << "the queued job keeps the player alive";

    std::promise<void> after;
    // Queued behind the decoding job, this one marks its end. The wait has a limit, so a job that
    // hangs becomes a failed test.
    GetThreadedWorkQueue()->Push([&after] { after.set_value(); });
    release.set_value();
    EXPECT_EQ(after.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the decoding job did not end";
    DestroyWorkQueues();
}

TEST_F(OALSoundPlayerTest, WithoutAContextThePlayerStaysSilent)
{
    // The fixture's player is released while its context still exists.
    m_player.reset();
    CloseOpenALContext();
    {
        auto player = std::make_shared<OALSoundPlayer>("Audio");
        player->Init();
        EXPECT_FALSE(player->HasOutput());
        EXPECT_FALSE(player->IsDecoded("long"));
        const float position[3] = {0.0f, 0.0f, 0.0f};
        const uint32_t handle = player->Play("cut", 0, position, 1.0f, 1.0f);
        EXPECT_EQ(handle, 0u);
        // 0x10000 has the form of a real handle, source 0 with count 1, yet no source was created
        // for it to reach.
        player->Stop(0x10000);
        player->StopAll();
        player->SetPitch(0x10000, 1.0f);
        player->SetPosition(0x10000, position, 1.0f);
        EXPECT_FALSE(player->IsPlaying(0x10000));
    }
    // The context belongs to the whole suite, so the tests that follow need it open again.
    ASSERT_TRUE(CreateOpenALContext());
}

} // namespace
} // namespace zov
