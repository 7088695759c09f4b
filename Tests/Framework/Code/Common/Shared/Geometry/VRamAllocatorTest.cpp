/*
 * Checks an allocator that hands out offsets from the numeric range given to Init; no real memory
 * stands behind the offsets here. Apart from the padding arithmetic, each test builds its own
 * allocators, calls Init before use, and judges Allocate and Free by the returned offsets and by
 * the counters for free bytes, free spans and allocations. Allocate reports failure as 0, so the
 * tests that look for a failure use ranges starting above 0. The last two tests cover the drawing
 * done when an allocation fails and use from several threads at once.
 */
#include "VRamAllocator.h"

#include "RecordingDebugDraw.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zov {
namespace {

using test::RecordingDebugDraw;
using test::ScopedCurrentDebugDraw;

TEST(VRamAllocator, AlignPadding)
{
    // The result is the distance up to the next multiple of the alignment: 8 needs 8 more bytes to
    // reach 16, while 32 is already a multiple of 16. Alignments 1 and 0 both ask for no padding.
    EXPECT_EQ(VRamAllocator::AlignPadding(8, 16), 8u);
    EXPECT_EQ(VRamAllocator::AlignPadding(32, 16), 0u);
    EXPECT_EQ(VRamAllocator::AlignPadding(33, 1), 0u);
    EXPECT_EQ(VRamAllocator::AlignPadding(5, 0), 0u);
}

TEST(VRamAllocator, AllocateTakesPaddingAndSplitsLargeRemainders)
{
    // One allocation from a fresh range, with the state expected after it. In the second row
    // offset 8 needs 8 bytes of padding to reach 16, so 108 bytes leave the free count and 1024 -
    // 108 = 916 remain.
    struct Case
    {
        uint64_t base;
        uint64_t total;
        uint64_t size;
        uint64_t alignment;
        uint64_t result;
        uint64_t freeAfter; // bytes not handed out
        size_t spansAfter;
        uint64_t largestAfter;
    };
    const Case cases[] = {
        {0, 1024, 100, 16, 0, 924, 1, 924},      // at offset 0: looks like a failure
        {8, 1024, 100, 16, 16, 916, 1, 916},     // 8 bytes of padding are taken too
        {0, 227, 100, 1, 0, 0, 0, 0},            // a 127-byte remainder stays with the allocation
        {0, 228, 100, 1, 0, 128, 1, 128},        // a 128-byte one is split off
        {4096, 1024, 100, 0, 4096, 924, 1, 924}, // alignment 0 counts as 1
    };
    for (const Case& c : cases) {
        VRamAllocator allocator(0);
        allocator.Init(c.base, c.total);
        EXPECT_EQ(allocator.Allocate(c.size, c.alignment), c.result) << c.base << "/" << c.total;
        EXPECT_EQ(allocator.GetFreeBytes(), c.freeAfter) << c.base << "/" << c.total;
        EXPECT_EQ(allocator.GetFreeSpanCount(), c.spansAfter) << c.base << "/" << c.total;
        EXPECT_EQ(allocator.GetLargestFreeSpan(), c.largestAfter) << c.base << "/" << c.total;
        // The count tells success from failure where the returned offset cannot: the first row
        // returns 0 for a valid allocation at the start of its range.
        EXPECT_EQ(allocator.GetAllocationCount(), 1u);
    }

    // The split-off rest starts right after the allocation.
    VRamAllocator allocator(0);
    allocator.Init(8, 1024);
    ASSERT_EQ(allocator.Allocate(100, 16), 16u);
    // The first allocation covers 16 to 115, so the rest begins at 116. Asking for all 916 bytes
    // also shows that no byte was lost in the split.
    EXPECT_EQ(allocator.Allocate(916, 1), 116u);
}

TEST(VRamAllocator, ChoosesTheSmallestSpanWithRoomForAnyPadding)
{
    VRamAllocator allocator(0);
    // The blocks lie back to back from 1024: 304, 208, 608, 208, 2000 and 208 bytes, 3536 in all,
    // which leaves a tail of 10000 - 3536 = 6464.
    allocator.Init(1024, 10000);
    // Free spans of 304, 608 and 2000 bytes between kept allocations, and the tail.
    const uint64_t a = allocator.Allocate(304, 1);
    const uint64_t keep1 = allocator.Allocate(208, 1);
    const uint64_t b = allocator.Allocate(608, 1);
    const uint64_t keep2 = allocator.Allocate(208, 1);
    const uint64_t c = allocator.Allocate(2000, 1);
    const uint64_t keep3 = allocator.Allocate(208, 1);
    // The kept blocks must stay allocated: they separate the freed ones, which would otherwise
    // merge with each other or with the tail and spoil the span sizes.
    ASSERT_TRUE(keep1 != 0 && keep2 != 0 && keep3 != 0);
    allocator.Free(a);
    allocator.Free(b);
    allocator.Free(c);
    EXPECT_EQ(allocator.GetFreeSpanCount(), 4u);
    EXPECT_EQ(allocator.GetLargestFreeSpan(), 6464u);

    // 290 + 16 does not fit the 304-byte span: the 608-byte one is the best fit.
    EXPECT_EQ(allocator.Allocate(290, 16), b);
    // Enough bytes in all, but no span holds them.
    EXPECT_FALSE(allocator.CanAllocate(7000, 1));
    EXPECT_TRUE(allocator.CanAllocate(6464, 1));
}

TEST(VRamAllocator, SpanWithoutRoomForTheWorstPaddingStillServesWhenItsOwnFits)
{
    // 300 + 16 = 316 exceeds the only span of 304, so the allocation depends on the padding this
    // span really needs. At 1024 that is 0 and 300 bytes fit.
    VRamAllocator aligned(0);
    aligned.Init(1024, 304);
    EXPECT_EQ(aligned.Allocate(300, 16), 1024u);
    EXPECT_EQ(aligned.GetFreeBytes(), 0u) << "the 4-byte rest stays with the allocation";

    VRamAllocator misaligned(0);
    // 1032 is 8 past a multiple of 16, so 8 + 300 = 308 bytes would be needed and 304 are there.
    // The failure must leave the free count untouched.
    misaligned.Init(1032, 304);
    EXPECT_FALSE(misaligned.CanAllocate(300, 16));
    EXPECT_EQ(misaligned.Allocate(300, 16), 0u);
    EXPECT_EQ(misaligned.GetFreeBytes(), 304u);
}

TEST(VRamAllocator, FreeCoalescesNeighboursInEitherOrder)
{
    // The orders cover merging with a following span, with a preceding one, and with both at once:
    // in 0, 2, 1 the middle block is freed last and joins the spans on its two sides.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
    for (const std::vector<int>& order : orders) {
        VRamAllocator allocator(0);
        allocator.Init(1000, 4096);
        // A braced list is evaluated from left to right, so the offsets come out in address order:
        // 1000, 2000 and 3000.
        const uint64_t offsets[3] = {allocator.Allocate(1000, 1), allocator.Allocate(1000, 1),
                                     allocator.Allocate(1000, 1)};
        ASSERT_EQ(allocator.GetFreeSpanCount(), 1u); // the 1096-byte tail
        for (int i : order) {
            allocator.Free(offsets[i]);
        }
        EXPECT_EQ(allocator.GetFreeSpanCount(), 1u);
        EXPECT_EQ(allocator.GetLargestFreeSpan(), 4096u);
        EXPECT_EQ(allocator.GetFreeBytes(), 4096u);
        EXPECT_EQ(allocator.GetAllocationCount(), 0u);
        // Only a truly merged span can serve the whole range again; correct totals alone would not
        // prove that.
        EXPECT_EQ(allocator.Allocate(4096, 1), 1000u);
    }
}

TEST(VRamAllocator, QueriesAndUnknownFreesChangeNothing)
{
    VRamAllocator allocator(0);
    allocator.Init(64, 1024);
    EXPECT_FALSE(allocator.CanAllocate(2000, 16));
    EXPECT_TRUE(allocator.CanAllocate(1024, 1));
    EXPECT_EQ(allocator.GetFreeBytes(), 1024u);
    EXPECT_EQ(allocator.GetAllocationCount(), 0u);

    // Taking the whole range leaves no free span, so the largest span reads 0 and even a one-byte
    // request fails.
    const uint64_t all = allocator.Allocate(1024, 1);
    EXPECT_EQ(all, 64u);
    EXPECT_EQ(allocator.GetLargestFreeSpan(), 0u);
    EXPECT_EQ(allocator.Allocate(1, 1), 0u);

    // Both bad frees must be ignored. If the second free of the same offset counted, the free
    // bytes would exceed 1024 or a duplicate span would appear.
    allocator.Free(12345); // never handed out
    allocator.Free(all);
    allocator.Free(all); // freed already
    EXPECT_EQ(allocator.GetFreeBytes(), 1024u);
    EXPECT_EQ(allocator.GetFreeSpanCount(), 1u);
    EXPECT_EQ(allocator.GetLargestFreeSpan(), 1024u);
}

TEST(VRamAllocator, FailedAllocationDrawsTheRegion)
{
    VRamAllocator allocator(2);
    allocator.Init(1000, 3200);
    ASSERT_EQ(allocator.Allocate(100, 1), 1000u);
    EXPECT_EQ(allocator.Allocate(5000, 1), 0u) << "no current debug drawing: nothing drawn";

    // The recorder becomes the current drawing only now, after the failure above, so the shapes it
    // holds come from the next failed allocation alone.
    RecordingDebugDraw draw;
    ScopedCurrentDebugDraw current(&draw);
    ASSERT_EQ(allocator.Allocate(5000, 1), 0u);

    const auto messages = draw.GetShapes(RecordingDebugDraw::Kind::Message);
    ASSERT_EQ(messages.size(), 5u);
    const char* texts[] = {"VRam 2", "total: 3200", "free: 3100", "spans: 1", "allocs: 1"};
    const float ys[] = {35, 50, 65, 80, 95};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(messages[i].text, texts[i]);
        EXPECT_EQ(messages[i].rect, fpRect(300.0f, ys[i], 1000.0f, 1000.0f));
        EXPECT_EQ(messages[i].anchor, 8);
        EXPECT_EQ(messages[i].color, 0xFFFFFFFFu);
        EXPECT_EQ(messages[i].lifetime, 0.0f);
    }
    const auto bars = draw.GetShapes(RecordingDebugDraw::Kind::FilledRect);
    // The scale is 10 bytes per unit, with positions relative to the start of the range. The
    // 100-byte allocation spans 10 units and is drawn 9 wide; the 3100 free bytes start at 10 and
    // are drawn 309 wide, which leaves a one-unit gap.
    ASSERT_EQ(bars.size(), 2u);
    // Allocations in red, then free spans in green; 320 units for 3200 bytes.
    EXPECT_EQ(bars[0].rect, fpRect(0.0f, 240.0f, 9.0f, 40.0f));
    EXPECT_EQ(bars[0].color, 0xFF0000FFu);
    EXPECT_EQ(bars[1].rect, fpRect(10.0f, 240.0f, 309.0f, 40.0f));
    EXPECT_EQ(bars[1].color, 0xFF00FF00u);

    // Cleared first, so that the count covers this direct call only: five messages and two bars,
    // the same as after a failure.
    draw.Clear();
    allocator.DrawDebug();
    EXPECT_EQ(draw.GetShapes().size(), 7u);
}

TEST(VRamAllocator, ThreadsShareOneAllocator)
{
    VRamAllocator allocator(0);
    allocator.Init(4096, 1 << 20);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The allocator is shared by reference and outlives the threads, which are joined below.
        // The loop counter is copied, since it changes while the threads run.
        threads.emplace_back([&allocator, t] {
            std::vector<uint64_t> held;
            for (int i = 0; i < 500; ++i) {
                // Sizes run from 64 to 963 and differ between threads, so blocks of different
                // lengths interleave in the range.
                const uint64_t offset = allocator.Allocate(static_cast<uint64_t>(64 + (i * 37 + t) % 900), 16);
                if (offset != 0) {
                    EXPECT_EQ(offset % 16, 0u);
                    held.push_back(offset);
                }
                // Freeing the oldest block once more than 20 are held mixes frees with allocations
                // and punches holes behind the newer blocks.
                if (held.size() > 20) {
                    allocator.Free(held.front());
                    held.erase(held.begin());
                }
            }
            for (uint64_t offset : held) {
                allocator.Free(offset);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // The counters are read after the joins, when every block has been returned, so one span of
    // the full size shows that no free was lost and all neighbours merged.
    EXPECT_EQ(allocator.GetAllocationCount(), 0u);
    EXPECT_EQ(allocator.GetFreeSpanCount(), 1u);
    EXPECT_EQ(allocator.GetFreeBytes(), uint64_t(1) << 20);
}

} // namespace
} // namespace zov
