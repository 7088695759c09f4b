/*
 * Tests how a sample is picked from a cue, either through a shuffle bag that hands out each index
 * once per cycle or by one random draw per pick. CueIndex finds a cue by name and pairs it with a
 * bag, which the caller passes to PickSample, so the state of the shuffle lives outside the cue.
 * Picks use a presentation generator apart from the program-wide one, which the tests prove by
 * comparing generator states.
 */
#include "ShuffleBag.h"

#include "CueIndex.h"
#include "Random.h"
#include "SoundCue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace zov {
namespace {

TEST(ShuffleBag, DrawsEveryIndexOncePerCycle)
{
    for (int32_t count : {1, 2, 3, 7}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // Both seed words follow from the loop counter, so a failing case can be repeated from
            // the seed in its message.
            Random random(seed, seed * 7919u);
            ShuffleBag bag(count);
            // The bag is kept over the cycles to cover its refill: with count 3, draws 4 to 6 must
            // again give 0, 1 and 2 in some order.
            for (int cycle = 0; cycle < 4; ++cycle) {
                std::set<int32_t> drawn;
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t index = bag.Draw(random);
                    ASSERT_GE(index, 0);
                    ASSERT_LT(index, count);
                    drawn.insert(index);
                }
                // The set drops duplicates, so with the range checks above a full size means that
                // each index came exactly once.
                EXPECT_EQ(drawn.size(), size_t(count)) << "count " << count << " seed " << seed << " cycle " << cycle;
            }
        }
    }
}

TEST(ShuffleBag, OrderVariesAndEmptyBagDrawsNothing)
{
    Random random(12345, 678);
    ShuffleBag bag(3);
    std::set<std::vector<int32_t>> orders;
    for (int cycle = 0; cycle < 60; ++cycle) {
        std::vector<int32_t> order;
        for (int i = 0; i < 3; ++i) {
            order.push_back(bag.Draw(random));
        }
        orders.insert(order);
    }
    // Three indices have 3! = 6 orders. The seed is fixed, so the outcome is the same on each run.
    EXPECT_GT(orders.size(), 3u) << "cycles should not repeat one order";

    ShuffleBag empty(0);
    EXPECT_EQ(empty.Draw(random), -1);
}

class SoundCuePickTest : public ::testing::Test
{
protected:
    // The fixed seed matters: the random cue test compares the generator's state with it.
    void SetUp() override { CreateGlobalRandom(424242); }
    void TearDown() override { DestroyGlobalRandom(); }

    static SoundCue MakeCue(const char* name, int32_t method, int samples)
    {
        SoundCue cue;
        cue.m_name = InternString(name);
        cue.m_selectionMethod = method;
        for (int i = 0; i < samples; ++i) {
            SoundSample sample;
            // Numbered paths, such as steps_0 to steps_2, let a test tell which sample was picked.
            sample.m_path = std::string(name) + "_" + std::to_string(i);
            cue.m_samples.push_back(sample);
        }
        return cue;
    }
};

TEST_F(SoundCuePickTest, ShuffleCueGivesEachSampleOncePerThreePicks)
{
    const std::vector<SoundCue> cues{MakeCue("steps", SoundCue::kSelectShuffle, 3)};
    CueIndex index(cues);
    CueIndex::Entry* entry = index.Find("steps");
    ASSERT_NE(entry, nullptr);
    for (int cycle = 0; cycle < 5; ++cycle) {
        std::set<std::string> picked;
        for (int i = 0; i < 3; ++i) {
            picked.insert(entry->m_cue->PickSample(entry->m_bag).m_path);
        }
        EXPECT_EQ(picked, (std::set<std::string>{"steps_0", "steps_1", "steps_2"}));
    }
}

TEST_F(SoundCuePickTest, RandomCueTakesOneDrawPerPickAndStaysInRange)
{
    const std::vector<SoundCue> cues{MakeCue("rain", SoundCue::kSelectRandom, 4),
                                     MakeCue("one", SoundCue::kSelectRandom, 1)};
    CueIndex index(cues);
    CueIndex::Entry* rain = index.Find("rain");
    ASSERT_NE(rain, nullptr);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(rain->m_cue->PickSample(rain->m_bag).m_path);
    }
    // With four samples, 200 picks miss a given one with a chance of 0.75^200, which is
    // practically nil.
    EXPECT_EQ(seen.size(), 4u);

    // Even a cue of one sample takes its draw, from the presentation generator;
    // no pick, nor a sample's volume or pitch, touches the program-wide one.
    CueIndex::Entry* one = index.Find("one");
    uint32_t z = 0;
    uint32_t w = 0;
    GetPresentationRandom().GetState(z, w);
    // A copy in the same state is moved on by one draw; after the pick the real generator must
    // stand exactly where the copy does.
    Random expected(z, w);
    expected.NextUInt();
    const SoundSample& sample = one->m_cue->PickSample(one->m_bag);
    EXPECT_EQ(sample.m_path, "one_0");
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    GetPresentationRandom().GetState(z2, w2);
    uint32_t ze = 0;
    uint32_t we = 0;
    expected.GetState(ze, we);
    EXPECT_EQ(z2, ze);
    EXPECT_EQ(w2, we);
    sample.RandomVolume();
    sample.RandomPitch();
    GetGlobalRandom()->GetState(z2, w2);
    EXPECT_EQ(z2, 424242u);
    // The second state word is the seed times this factor, wrapped to 32 bits. Both words at their
    // start values mean that nothing drew from this generator.
    EXPECT_EQ(w2, 424242u * 16052147u);
}

TEST(CueIndex, FirstCueOfANameWins)
{
    SoundCue first;
    first.m_name = InternString("dup");
    first.m_group = 1;
    first.m_samples.resize(1);
    SoundCue second = first;
    second.m_group = 2;
    const std::vector<SoundCue> cues{first, second};
    CueIndex index(cues);
    ASSERT_NE(index.Find("dup"), nullptr);
    // The entry points at the caller's own element, not at a copy, so the vector must outlive the
    // index and must not reallocate.
    EXPECT_EQ(index.Find("dup")->m_cue, &cues[0]);
    EXPECT_EQ(index.Find("none"), nullptr);
}

} // namespace
} // namespace zov
