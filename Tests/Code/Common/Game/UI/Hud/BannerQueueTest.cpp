/*
 * Feeds banners to the queue by name and steps it with fixed frames, watching which banner a
 * channel shows, how many wait behind it and which sounds were played. A channel shows one banner
 * at a time, and that banner runs through intro, life and outro before the next in its channel
 * takes over, while other channels go on independently. The sound rule spans the channels: a
 * banner added while others are still queued stays silent. Loops that wait for a state have a
 * frame limit, so a banner that never gets there fails a check instead of hanging the run.
 */
#include "BannerQueue.h"

#include "ActionTestMission.h"
#include "BannerDefinition.h"
#include "BannerUI.h"
#include "DefinitionLoader.h"
#include "RecordingSoundPlayer.h"
#include "TacticsHudEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Banners on the sample art: two share the top channel, one has the objective channel;
// each names a sound, one an effect; "bq_brief" lives 0 s and "bq_stuck" a negative time.
constexpr const char* kBannerQueueBanners = R"(<Banners>
    <Banner><Name>bq_first</Name><Sprite>banner_red</Sprite><Channel>top</Channel><Sound>banner_warning</Sound>
        <ParticleEffect>banner_sparks</ParticleEffect><Life>1</Life></Banner>
    <Banner><Name>bq_second</Name><Sprite>banner_amber</Sprite><Channel>top</Channel><Sound>banner_alarm</Sound>
        <Life>1</Life></Banner>
    <Banner><Name>bq_other</Name><Sprite>banner_teal</Sprite><Channel>objective</Channel><Sound>banner_alarm</Sound>
        <Life>1</Life></Banner>
    <Banner><Name>bq_brief</Name><Sprite>banner_red</Sprite><Channel>brief</Channel></Banner>
    <Banner><Name>bq_stuck</Name><Sprite>banner_red</Sprite><Channel>stuck</Channel><Life>-1</Life></Banner>
</Banners>)";

constexpr float kBannerQueueFrame = 1.0f / 30.0f;

class BannerQueueTest : public ::testing::Test
{
protected:
    // The definitions are loaded into the shared table and the recording player is put into the
    // components before the queue is made, so both are in place for the first Add.
    BannerQueueTest() : m_environment("BannerQueueTest", m_mission.World())
    {
        pugi::xml_document document;
        document.load_string(kBannerQueueBanners);
        LoadDefinitionEntries(BannerDefinition::GetTable(), document.document_element(), "banners.xml");
        m_environment.Components()->m_soundPlayer = m_sounds;
        m_queue = std::make_unique<BannerQueue>(m_environment.Components());
    }

    // An idle channel gives an empty name, so tests can compare without checking for null first.
    std::string Shown(const char* channel) const
    {
        const BannerQueue::Banner* banner = m_queue->GetShown(channel);
        return banner == nullptr ? "" : banner->name;
    }

    // Updates until the channel's banner is idle; the frames it took.
    int UntilIdle(const char* channel)
    {
        int frames = 0;
        // The menu is fetched anew each time round because an update may remove it. The limit of
        // 100 frames is about 3.3 s.
        while (m_queue->GetShownMenu(channel) != nullptr && !m_queue->GetShownMenu(channel)->IsIdle() &&
               frames < 100) {
            m_queue->Update(kBannerQueueFrame);
            ++frames;
        }
        return frames;
    }

    test::ActionTestMission m_mission;
    test::TacticsHudEnvironment m_environment;
    std::shared_ptr<test::RecordingSoundPlayer> m_sounds = std::make_shared<test::RecordingSoundPlayer>();
    std::unique_ptr<BannerQueue> m_queue;
};

TEST_F(BannerQueueTest, ABurstPlaysOneSoundAndEachChannelShowsOneBanner)
{
    m_queue->Add("bq_first", "Header", "Body");
    m_queue->Add("bq_second", "", "");
    m_queue->Add("bq_other", "", "");
    // Only the first Add is heard, although the other two banners name a sound as well, and
    // bq_other even shows at once in its own channel.
    EXPECT_EQ(m_sounds->played, (std::vector<std::string>{"banner_warning"}));
    EXPECT_EQ(Shown("top"), "bq_first");
    EXPECT_EQ(Shown("objective"), "bq_other") << "a free channel shows at once";
    EXPECT_EQ(m_queue->GetWaitingCount("top"), 1u);
    ASSERT_NE(m_queue->GetShownMenu("top"), nullptr);
    EXPECT_EQ(m_queue->GetEffectCount(), 1u);

    // The second shows once the first has played its intro, life and outro.
    int frames = 0;
    // At most 200 frames, about 6.7 s, for a banner with a life of 1 s.
    while (Shown("top") == "bq_first" && frames < 200) {
        m_queue->Update(kBannerQueueFrame);
        ++frames;
    }
    EXPECT_EQ(Shown("top"), "bq_second");
    EXPECT_GT(frames * kBannerQueueFrame, 1.0f) << "life plus intro and outro";
    EXPECT_EQ(m_sounds->played.size(), 1u) << "the burst is not over yet";

    // Once everything has gone, the next banner plays its sound again.
    for (int i = 0; i < 200 && (m_queue->Contains("bq_second") || m_queue->Contains("bq_other")); ++i) {
        // Contains covers waiting and shown banners alike, so the loop ends when both have left
        // the queue, outro included.
        m_queue->Update(kBannerQueueFrame);
    }
    m_queue->Add("bq_other", "", "");
    EXPECT_EQ(m_sounds->played, (std::vector<std::string>{"banner_warning", "banner_alarm"}));
}

TEST_F(BannerQueueTest, AskingAgainLeavesAWaitingBannerAndRestartsAShownOne)
{
    m_queue->Add("bq_first", "", "");
    m_queue->Add("bq_second", "old", "");
    m_queue->Add("bq_second", "new", "");
    EXPECT_EQ(m_queue->GetWaitingCount("top"), 1u);

    // The life starts to run once the intro is over, so the intro has to finish before time can be
    // measured.
    UntilIdle("top");
    m_queue->Update(0.75f);
    // 1 - 0.75 leaves 0.25. One frame of slack allows for life already spent in the frame where
    // the banner became idle.
    EXPECT_NEAR(m_queue->GetShown("top")->timeLeft, 0.25f, kBannerQueueFrame + 1e-4f);
    m_queue->Add("bq_first", "", "");
    // Asking again sets the full life of 1 s and does not add to what was left, which would give
    // 1.25.
    EXPECT_FLOAT_EQ(m_queue->GetShown("top")->timeLeft, 1.0f);
}

TEST_F(BannerQueueTest, ShortLivesCloseRightAfterTheIntroAndStayQueuedThroughTheOutro)
{
    for (const char* name : {"bq_brief", "bq_stuck"}) {
        SCOPED_TRACE(name);
        // The comparison goes through std::string because two char pointers would be compared by
        // address.
        const char* channel = name == std::string("bq_brief") ? "brief" : "stuck";
        m_queue->Add(name, "", "");
        int frames = 0;
        while (m_queue->GetShownMenu(channel) != nullptr &&
               m_queue->GetShownMenu(channel)->GetAnimationName() != "outro" && frames < 100) {
            m_queue->Update(kBannerQueueFrame);
            ++frames;
        }
        // The loop also ends when the menu is gone, so this tells a banner in its outro from one
        // that vanished without playing it.
        ASSERT_NE(m_queue->GetShownMenu(channel), nullptr);
        EXPECT_GE(frames, 5) << "the intro plays first";
        EXPECT_TRUE(m_queue->Contains(name)) << "still there while it leaves";
        // Thirty frames make one second, enough for the outro to end and the banner to leave the
        // queue.
        for (int i = 0; i < 30; ++i) {
            m_queue->Update(kBannerQueueFrame);
        }
        EXPECT_FALSE(m_queue->Contains(name));
    }
}

TEST_F(BannerQueueTest, ANegativeLifeCanNoLongerBeExtended)
{
    m_queue->Add("bq_stuck", "", "");
    m_queue->Add("bq_stuck", "", "");
    m_queue->Remove("bq_stuck");
    m_queue->Clear();
    // Still shown and still at -1: a second Add does not restart it as it does bq_first, and
    // Remove and Clear do not take it off at once. No update runs in between, so this is the state
    // right after the calls.
    EXPECT_FLOAT_EQ(m_queue->GetShown("stuck")->timeLeft, -1.0f);
}

} // namespace
} // namespace zov
