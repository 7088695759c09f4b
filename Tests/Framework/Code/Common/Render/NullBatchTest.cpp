/*
 * Checks the counters of the batches that draw nothing, which let callers observe passes, flushes
 * and shapes without a renderer. Both follow a Begin, add, Flush cycle, and the numbers differ in
 * whether Flush or the next Begin resets them.
 */
#include "Camera.h"
#include "Matrix4.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "QuadDescription.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(NullTextureBatch, CountsPassesAndDropsWhatAFullBatchDrops)
{
    // With room for two quads, the third is counted as dropped and does not grow the batch.
    NullTextureBatch batch(2);
    QuadDescription quad;
    batch.Begin(kBlendAdditive, nullptr, Matrix4::Identity());
    EXPECT_TRUE(batch.IsInBatch());
    EXPECT_EQ(batch.GetBlendMode(), kBlendAdditive);
    batch.AddQuad(quad);
    batch.AddQuad(quad);
    batch.AddQuad(quad);
    EXPECT_EQ(batch.GetCount(), 2u);
    EXPECT_EQ(batch.GetDroppedCount(), 1u);
    batch.Flush();
    EXPECT_FALSE(batch.IsInBatch());
    EXPECT_EQ(batch.GetCount(), 0u);
    // Flushing empties the current count but keeps the total of flushed quads, which leaves out
    // the dropped one.
    EXPECT_EQ(batch.GetFlushedQuadCount(), 2u);

    Camera camera;
    camera.isOrthographic = true;
    batch.SetCamera(camera);
    EXPECT_TRUE(batch.GetCamera().isOrthographic);
    EXPECT_EQ(batch.GetPassCount(), 1u);
    EXPECT_EQ(batch.GetFlushCount(), 1u);
}

TEST(NullPrimitiveBatch, CountsShapesByRunKindPerPass)
{
    NullPrimitiveBatch batch;
    batch.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    batch.AddFilledRect(fpRect(0, 0, 1, 1), 0x11u);
    batch.AddRectOutline(fpRect(0, 0, 1, 1), 0x22u);
    batch.AddPoint(fpVector3(0, 0, 0), 0x33u);
    batch.AddFilledCircle(fpVector3(0, 0, 4), 0x44u);
    batch.Flush();
    // The filled rectangle and the filled circle both count as triangles. The counts are still
    // readable after Flush and go back to 0 at the next Begin.
    EXPECT_EQ(batch.GetShapeCount(NullPrimitiveBatch::kTriangles), 2u);
    EXPECT_EQ(batch.GetShapeCount(NullPrimitiveBatch::kLines), 1u);
    EXPECT_EQ(batch.GetShapeCount(NullPrimitiveBatch::kPoints), 1u);
    EXPECT_EQ(batch.GetLastColor(), 0x44u);

    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    EXPECT_EQ(batch.GetShapeCount(NullPrimitiveBatch::kTriangles), 0u) << "a pass starts empty";
    EXPECT_EQ(batch.GetPassCount(), 2u);
}

} // namespace
} // namespace zov
