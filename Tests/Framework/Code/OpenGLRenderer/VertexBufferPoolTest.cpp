/*
 * Checks how vertex buffers are sorted into size classes, handed out, parked after release and
 * reused. The pool is global state, so the fixture sets it up before each test with a one-frame
 * wait and destroys it afterwards. Tests acquire and release buffers, then call
 * RecycleVertexBuffers to stand for the end of a frame, comparing pointers to tell a reused buffer
 * from a new one.
 */
#include "RecordingDebugDraw.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "VertexBuffer.h"
#include "VertexBufferPool.h"

#include "GLTest.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

// Class k covers sizes up to 128 << k, rounding up: 129 goes to class 1 (256), and 16 MiB is 128
// << 17, so one byte more gives 18. The last two cases need 64-bit arithmetic, since class 25 ends
// at 2^32.
TEST(VertexBufferSizeClass, PowerOfTwoClassesFromOneHundredTwentyEightBytes)
{
    const struct
    {
        uint64_t bytes;
        int sizeClass;
    } cases[] = {{0, 0},
                 {1, 0},
                 {100, 0},
                 {128, 0},
                 {129, 1},
                 {256, 1},
                 {300, 2},
                 {512, 2},
                 {196512, 11},
                 {16u << 20, 17},
                 {(16u << 20) + 1, 18},
                 {0x80000001ull, 25},
                 {0xFFFFFFFFull, 25}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetVertexBufferSizeClass(c.bytes), c.sizeClass) << c.bytes;
    }
}

class VertexBufferPoolTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it must be
        // checked here before the pool is made.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        InitVertexBufferPool(1);
    }

    // GoogleTest calls this even when SetUp returned early.
    void TearDown() override { DestroyVertexBufferPool(); }
};

TEST_F(VertexBufferPoolTest, ReleasedBuffersComeBackAfterOneFrame)
{
    VertexBuffer* small = AcquireVertexBuffer(100);
    EXPECT_EQ(small->GetCapacity(), 128u);
    VertexBuffer* larger = AcquireVertexBuffer(129);
    EXPECT_EQ(larger->GetCapacity(), 256u);

    ReleaseVertexBuffer(small);
    VertexBuffer* fresh = AcquireVertexBuffer(100);
    EXPECT_NE(fresh, small) << "reused within the frame that released it";
    EXPECT_EQ(GetVertexBufferPoolStats().waiting, 1u);

    RecycleVertexBuffers();
    EXPECT_EQ(GetVertexBufferPoolStats().waiting, 0u);
    // 64 bytes share class 0 with 100, so the released 128-byte buffer serves this request.
    VertexBuffer* reused = AcquireVertexBuffer(64);
    EXPECT_EQ(reused, small);
    for (VertexBuffer* buffer : {fresh, reused, larger}) {
        ReleaseVertexBuffer(buffer);
    }
}

TEST_F(VertexBufferPoolTest, GrownBufferReturnsToTheClassOfItsNewCapacity)
{
    VertexBuffer* buffer = AcquireVertexBuffer(100);
    std::vector<uint8_t> bytes(300, 7);
    // 300 bytes exceed the 128 held, so the storage grows to exactly 300, not to a class size.
    buffer->Upload(bytes.data(), bytes.size(), false);
    EXPECT_EQ(buffer->GetCapacity(), 300u);
    buffer->Upload(bytes.data(), 200, false); // fits: updated in place
    EXPECT_EQ(buffer->GetCapacity(), 300u);
    ReleaseVertexBuffer(buffer);
    RecycleVertexBuffers();
    // Capacity 300 belongs to class 2 (257 to 512), as does a request for 400, so the class
    // decides the match.
    EXPECT_EQ(AcquireVertexBuffer(400), buffer);
    ReleaseVertexBuffer(buffer);
}

TEST_F(VertexBufferPoolTest, RequestsAboveTheLargestClassStayOutOfThePool)
{
    const unsigned huge = (16u << 20) + 1;
    VertexBuffer* buffer = AcquireVertexBuffer(huge);
    EXPECT_EQ(buffer->GetCapacity(), 32u << 20);
    ReleaseVertexBuffer(buffer);
    RecycleVertexBuffers();
    const VertexBufferPoolStats stats = GetVertexBufferPoolStats();
    EXPECT_EQ(stats.total, 0u);
    EXPECT_EQ(stats.memory, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VertexBufferPoolTest, WaitsAsManyFramesAsAsked)
{
    // Replaces the one-frame wait from SetUp.
    InitVertexBufferPool(2);
    VertexBuffer* buffer = AcquireVertexBuffer(1000);
    ReleaseVertexBuffer(buffer);
    RecycleVertexBuffers();
    VertexBuffer* fresh = AcquireVertexBuffer(1000);
    EXPECT_NE(fresh, buffer);
    RecycleVertexBuffers();
    VertexBuffer* reused = AcquireVertexBuffer(1000);
    EXPECT_EQ(reused, buffer);
    ReleaseVertexBuffer(fresh);
    ReleaseVertexBuffer(reused);
}

TEST_F(VertexBufferPoolTest, StatisticsShowOnTheDebugDrawingWhenToggled)
{
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    test::RecordingDebugDraw draw;
    const test::ScopedCurrentDebugDraw current(&draw);
    ReleaseVertexBuffer(AcquireVertexBuffer(100));
    ReleaseVertexBuffer(AcquireVertexBuffer(1000));

    RecycleVertexBuffers();
    EXPECT_TRUE(draw.GetShapes().empty());
    // Takes the ready 128-byte buffer again, so the total stays at two.
    ReleaseVertexBuffer(AcquireVertexBuffer(100));
    GetVertexBufferPoolStatsFlag() = true;
    RecycleVertexBuffers();
    // The flag outlives this test, so it is cleared for the others.
    GetVertexBufferPoolStatsFlag() = false;

    const auto shapes = draw.GetShapes();
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].text, "Total: 2");
    // Counted before this recycle frees the buffer.
    EXPECT_EQ(shapes[1].text, "Waiting: 1");
    // 128 + 1024 bytes.
    EXPECT_EQ(shapes[2].text, "Memory: 1152");
    EXPECT_EQ(shapes[1].rect, fpRect(160.0f, 120.0f, 1000.0f, 1000.0f));
    EXPECT_EQ(shapes[0].anchor, 8);
    EXPECT_EQ(shapes[0].color, 0xFFFFFFFFu);
}

} // namespace
} // namespace zov
