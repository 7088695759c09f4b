/*
 * Checks the two-word random generator, its ranged, float and Gaussian draws, and the ways code
 * reaches a generator. The Gaussian makes values in pairs and holds the second per thread rather
 * than per instance, so tests of it first bring that hidden state to a known point. The global
 * generator must be created before use and destroyed afterwards, a thread scope can replace it for
 * one thread, and presentation draws come from a separate per-thread generator. Most expectations
 * replay the same state in a local reference generator.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Calls NextGaussian until a call makes a new pair, so that exactly one value
// is held over on this thread afterwards.
void MakePairHeld(Random& random)
{
    // A value left over from earlier calls may be returned first, which takes no step. A changed
    // state is the sign that a new pair was made, one value returned and the other held, so this
    // ends after at most two calls unless a step leaves the state as it was.
    for (;;) {
        uint32_t z = 0;
        uint32_t w = 0;
        random.GetState(z, w);
        random.NextGaussian(0.0f, 1.0f);
        uint32_t z2 = 0;
        uint32_t w2 = 0;
        random.GetState(z2, w2);
        if (z != z2 || w != w2) {
            return;
        }
    }
}

TEST(Random, FirstStepFromAKnownState)
{
    Random random(1, 2);
    // The output combines both words: 73938 << 16 keeps 550633472 in 32 bits, and adding z = 18000
    // gives 550651472.
    EXPECT_EQ(random.NextUInt(), 550651472u);
    uint32_t z = 0;
    uint32_t w = 0;
    random.GetState(z, w);
    EXPECT_EQ(z, 18000u);
    EXPECT_EQ(w, 73938u);

    Random again(1, 2);
    // 10 * 550651472 = 5506514720, and its upper 32 bits are 1. Scaling this way keeps the result
    // below the bound without a modulo.
    EXPECT_EQ(again.NextInt(10), 1) << "upper half of 10 * 550651472";
}

TEST(Random, StateIsTwoWordsThatRoundTrip)
{
    Random random(7, 9);
    random.SetState(123456789u, 987654321u);
    uint32_t z = 0;
    uint32_t w = 0;
    random.GetState(z, w);
    EXPECT_EQ(z, 123456789u);
    EXPECT_EQ(w, 987654321u);

    uint32_t image[2] = {};
    // The copy takes the size of the object, so Random has to stay exactly two 32-bit words for it
    // to fit the image array.
    std::memcpy(image, &random, sizeof(random));
    EXPECT_EQ(image[0], 123456789u) << "the memory image is z then w";
    EXPECT_EQ(image[1], 987654321u);

    Random twin(z, w);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(random.NextUInt(), twin.NextUInt());
    }
}

TEST(Random, XorLowBytesStepsOncePerByteLikeNextUInt)
{
    // Length 0 checks that an empty buffer takes no step, since the draws compared afterwards must
    // still agree.
    for (const size_t length : {size_t(0), size_t(1), size_t(37)}) {
        Random bulk(0x7A3C5E91u, 0x1F2E3D4Cu);
        Random single(0x7A3C5E91u, 0x1F2E3D4Cu);
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<uint8_t>(i * 13);
        }
        std::vector<uint8_t> expected = bytes;
        for (uint8_t& byte : expected) {
            // One full draw is spent per byte and only its low 8 bits are used, so the bulk
            // version may not take several bytes from one draw.
            byte ^= static_cast<uint8_t>(single.NextUInt() & 0xFFu);
        }
        bulk.XorLowBytes(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, expected) << length;
        // Both generators continue from the same state.
        EXPECT_EQ(bulk.NextUInt(), single.NextUInt()) << length;
    }
}

TEST(Random, IntegerDrawsStayInTheirRanges)
{
    Random random(12345, 67890);
    std::set<int32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(random.NextInt(1), 0);
        // A bound of 0 leaves no valid value, and 0 is returned, the same as for a bound of 1.
        EXPECT_EQ(random.NextInt(0), 0);
        EXPECT_EQ(random.NextIntRange(5, 5), 5);
        const int32_t value = random.NextIntRange(3, 7);
        EXPECT_GE(value, 3);
        EXPECT_LT(value, 7);
        seen.insert(value);
        const int32_t below = random.NextInt(1000);
        EXPECT_GE(below, 0);
        EXPECT_LT(below, 1000);
        EXPECT_GE(random.NextInt31(), 0);
        // The span is 2^32 - 1, which fits in uint32_t but not in int32_t.
        const int32_t wide = random.NextIntRange(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX) << "a span wider than int32 must not wrap";
        const int32_t negative = random.NextIntRange(-10, -4);
        EXPECT_GE(negative, -10);
        EXPECT_LT(negative, -4);
    }
    // All four values turn up and 7 does not, as the upper end is excluded. The seeds are fixed,
    // so the outcome is the same on each run.
    EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5, 6}));
}

TEST(Random, WideRangeCoversBothSigns)
{
    Random random(99, 100);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        // A span of 4000000000 exceeds INT32_MAX, so signed arithmetic on it would overflow.
        const int32_t value = random.NextIntRange(-2000000000, 2000000000);
        EXPECT_GE(value, -2000000000);
        EXPECT_LT(value, 2000000000);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(Random, TopValuesRoundToExactlyOne)
{
    // z = w = 0xFFFF0000 steps to z = w = 0xFFFF, so v = 0xFFFFFFFF.
    Random top(0xFFFF0000u, 0xFFFF0000u);
    // Copying lets the raw output be checked without stepping the generator used for the float
    // draw.
    Random twin = top;
    EXPECT_EQ(twin.NextUInt(), 0xFFFFFFFFu);
    // A float has 24 significant bits, so 0xFFFFFFFF rounds up to 2^32 and the quotient is exactly
    // 1. Callers must therefore expect the upper end of the float ranges, unlike the integer ones.
    EXPECT_EQ(top.NextFloat(), 1.0f);

    Random max(0xFFFF0000u, 0xFFFF0000u);
    EXPECT_EQ(max.NextFloatMax(4.0f), 4.0f);
    Random range(0xFFFF0000u, 0xFFFF0000u);
    // 2 + 1.0 * (6 - 2) = 6, the upper end itself.
    EXPECT_EQ(range.NextFloatRange(2.0f, 6.0f), 6.0f);
    Random flag(0xFFFF0000u, 0xFFFF0000u);
    EXPECT_TRUE(flag.NextBool());
}

TEST(Random, UnitVectorsHaveLengthOne)
{
    Random random(5, 6);
    for (int i = 0; i < 100; ++i) {
        const fpVector2 v = random.NextUnitVector();
        EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-5f);
    }
}

TEST(Random, GaussianHoldsItsSecondValueOverForAnyInstance)
{
    Random first(11, 22);
    Random second(33, 44);
    MakePairHeld(first);

    uint32_t z = 0;
    uint32_t w = 0;
    second.GetState(z, w);
    // This call uses up the value held by the first generator's pair, though it is made on another
    // instance.
    second.NextGaussian(0.0f, 1.0f);
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    second.GetState(z2, w2);
    EXPECT_EQ(z, z2) << "the held-over value takes no step";
    EXPECT_EQ(w, w2);
}

TEST(Random, GaussianHasTheAskedMeanAndDeviation)
{
    Random random(2024, 7);
    constexpr int kCount = 20000;
    double sum = 0.0;
    double sumSquares = 0.0;
    for (int i = 0; i < kCount; ++i) {
        const double value = random.NextGaussian(10.0f, 2.0f);
        sum += value;
        sumSquares += value * value;
    }
    const double mean = sum / kCount;
    // The deviation is the root of the mean square less the squared mean. With 20000 samples the
    // standard error of the mean is about 2 / 141 = 0.014, so a tolerance of 0.1 leaves ample
    // room.
    const double deviation = std::sqrt(sumSquares / kCount - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(deviation, 2.0, 0.1);
}

TEST(Random, GaussianHeldValueBelongsToItsThread)
{
    Random mine(1, 2);
    MakePairHeld(mine);

    std::thread other([] {
        Random theirs(3, 4);
        uint32_t z = 0;
        uint32_t w = 0;
        // A new thread starts with nothing held, so this call has to step the local generator away
        // from 3 and 4.
        theirs.NextGaussian(0.0f, 1.0f);
        theirs.GetState(z, w);
        EXPECT_FALSE(z == 3 && w == 4) << "another thread makes its own pair";
    });
    other.join();

    uint32_t z = 0;
    uint32_t w = 0;
    mine.GetState(z, w);
    mine.NextGaussian(0.0f, 1.0f);
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    mine.GetState(z2, w2);
    EXPECT_EQ(z, z2) << "this thread's held value is still there";
    EXPECT_EQ(w, w2);
}

// Tears down the process-wide generator after each test that uses the fixture, even when an ASSERT
// ends the body early, so none leaks into the next test. Destroying must be harmless when there is
// no generator, since a test may already have done it.
class GlobalRandom : public ::testing::Test
{
protected:
    void TearDown() override { DestroyGlobalRandom(); }
};

TEST_F(GlobalRandom, LivesFromCreateToDestroy)
{
    DestroyGlobalRandom();
    EXPECT_EQ(GetGlobalRandom(), nullptr);
    CreateGlobalRandom(1000);
    ASSERT_NE(GetGlobalRandom(), nullptr);
    // The seed becomes z, and its product with 16052147, wrapped to 32 bits, becomes w. The other
    // global tests build their references by the same rule.
    Random reference(1000u, 1000u * 16052147u);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(GetGlobalRandom()->NextUInt(), reference.NextUInt());
    }
    DestroyGlobalRandom();
    EXPECT_EQ(GetGlobalRandom(), nullptr);
}

TEST_F(GlobalRandom, NegativeSeedWrapsAndZeroSeedStaysZero)
{
    CreateGlobalRandom(-5);
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    EXPECT_EQ(z, 0xFFFFFFFBu);
    EXPECT_EQ(w, 0xFFFFFFFBu * 16052147u);

    // Creating again replaces the existing generator without a destroy in between. With both words
    // 0 each step gives 0 again, so this seed yields a constant sequence.
    CreateGlobalRandom(0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(GetGlobalRandom()->NextUInt(), 0u);
    }
}

TEST_F(GlobalRandom, TwoThreadsShareOneSequenceWithoutLosingSteps)
{
    constexpr int kDraws = 20000;
    CreateGlobalRandom(424242);
    std::vector<uint32_t> mainValues;
    std::vector<uint32_t> workerValues;
    mainValues.reserve(kDraws);
    workerValues.reserve(kDraws);

    // Each thread appends only to its own vector, so the generator is the one thing they share and
    // its steps must be indivisible.
    std::thread worker([&] {
        for (int i = 0; i < kDraws; ++i) {
            workerValues.push_back(GetGlobalRandom()->NextUInt());
        }
    });
    for (int i = 0; i < kDraws; ++i) {
        mainValues.push_back(GetGlobalRandom()->NextUInt());
    }
    worker.join();

    // Every step of the one sequence was taken exactly once, by one thread.
    Random reference(424242u, 424242u * 16052147u);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 2 * kDraws; ++i) {
        expected.push_back(reference.NextUInt());
    }
    uint32_t z = 0;
    uint32_t w = 0;
    uint32_t rz = 0;
    uint32_t rw = 0;
    GetGlobalRandom()->GetState(z, w);
    reference.GetState(rz, rw);
    // An equal final state means exactly 40000 steps were taken; a lost update would leave the
    // global generator behind.
    EXPECT_EQ(z, rz);
    EXPECT_EQ(w, rw);

    std::vector<uint32_t> drawn = mainValues;
    drawn.insert(drawn.end(), workerValues.begin(), workerValues.end());
    // How the threads interleave varies from run to run, so the draws are compared as sorted
    // collections rather than in order.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
}

TEST_F(GlobalRandom, ThreadScopeGivesOneThreadItsOwnSequence)
{
    CreateGlobalRandom(77);
    Random* global = GetGlobalRandom();
    Random own(5u, 5u * 16052147u);
    Random reference(5u, 5u * 16052147u);
    std::vector<uint32_t> scoped;
    std::thread worker([&] {
        // While the scope lives, GetGlobalRandom returns this generator on this thread only. The
        // generator must outlive the scope that refers to it.
        const ScopedThreadRandom scope(own);
        for (int i = 0; i < 1000; ++i) {
            scoped.push_back(GetGlobalRandom()->NextUInt());
        }
        {
            Random inner(9u, 9u);
            const ScopedThreadRandom nested(inner);
            EXPECT_EQ(GetGlobalRandom(), &inner);
        }
        EXPECT_EQ(GetGlobalRandom(), &own) << "a nested scope gives back the outer one";
    });
    // The other thread keeps drawing from the program-wide generator meanwhile.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(GetGlobalRandom(), global);
        global->NextUInt();
    }
    worker.join();
    for (const uint32_t value : scoped) {
        ASSERT_EQ(value, reference.NextUInt());
    }

    // Left: the worker thread's scope never touched this thread's view or the global state.
    Random globalReference(77u, 77u * 16052147u);
    // Replays the 1000 draws made by the main thread. If the worker had drawn from the global
    // generator too, the next values would differ.
    for (int i = 0; i < 1000; ++i) {
        globalReference.NextUInt();
    }
    EXPECT_EQ(GetGlobalRandom()->NextUInt(), globalReference.NextUInt());
}

TEST_F(GlobalRandom, PresentationDrawsNeitherFromTheProgramWideGeneratorNorFromAThreadScope)
{
    CreateGlobalRandom(31);
    Random scoped(3u, 3u);
    // Each thread starts its own presentation generator from the same words.
    std::vector<uint32_t> mainDrawn;
    std::vector<uint32_t> workerDrawn;
    std::thread worker([&] {
        const ScopedThreadRandom scope(scoped);
        EXPECT_NE(&GetPresentationRandom(), &scoped);
        for (int i = 0; i < 500; ++i) {
            workerDrawn.push_back(GetPresentationRandom().NextUInt());
        }
    });
    Random& presentation = GetPresentationRandom();
    // Earlier use on this thread may have moved its presentation generator, so it is put back to
    // the starting words. The worker is a new thread and begins there by itself.
    presentation.SetState(0x2545F491u, 0x9E3779B9u);
    for (int i = 0; i < 500; ++i) {
        mainDrawn.push_back(presentation.NextUInt());
    }
    worker.join();
    EXPECT_EQ(mainDrawn, workerDrawn);
    EXPECT_NE(&presentation, GetGlobalRandom());

    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    // The state still equals the seed words, so 1000 presentation draws took no step here.
    EXPECT_EQ(z, 31u);
    EXPECT_EQ(w, 31u * 16052147u);
    scoped.GetState(z, w);
    EXPECT_EQ(z, 3u);
    EXPECT_EQ(w, 3u);
}

TEST(RandomSeed, FixedSeedIsUnsetUntilSetAndAfterClearing)
{
    // A process-wide value: this test leaves it unset again.
    int32_t seed = 0;
    EXPECT_FALSE(GetFixedRandomSeed(seed));
    SetFixedRandomSeed(-12);
    // Success is asserted before the value is read, because seed would otherwise still hold its
    // earlier content.
    ASSERT_TRUE(GetFixedRandomSeed(seed));
    EXPECT_EQ(seed, -12);
    ClearFixedRandomSeed();
    EXPECT_FALSE(GetFixedRandomSeed(seed));
}

TEST(RandomSeed, HundredthsOfASecondReducedModuloInt32Max)
{
    EXPECT_EQ(RandomSeedFromTime(0.0), 0);
    EXPECT_EQ(RandomSeedFromTime(1.5), 150);
    EXPECT_EQ(RandomSeedFromTime(30000000.0), 852516353); // 3e9 mod 2147483647
    // The reduction keeps the sign of the time, as a C remainder does, so a seed can be negative.
    EXPECT_EQ(RandomSeedFromTime(-1.5), -150);
    EXPECT_GE(RandomSeedFromClock(), 0) << "the clock is past 2001";
}

} // namespace
} // namespace zov
