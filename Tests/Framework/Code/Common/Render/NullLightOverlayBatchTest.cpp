/*
 * Checks the light overlay batch that records quads and flushes instead of drawing them, and the
 * device that hands out such stand-alone forms when no window exists. A cycle runs from Begin to
 * Flush: quads are placed and stamped as they are added, and Flush stores one record with the
 * blend, depth mode and effect in force. Depth mode and effect are set outside the cycle, while
 * the light setting belongs to it.
 */
#include "ILightOverlayDevice.h"
#include "IRenderTarget.h"
#include "Matrix4.h"
#include "NullLightOverlayBatch.h"
#include "NullLightOverlayEffect.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The third size is that of one texel, 1/8 by 1/4, and must match the 8 x 4 pixels.
std::shared_ptr<PhysicalTexture> MakeTexture()
{
    return std::make_shared<PhysicalTexture>("t", fpVector2(8.0f, 4.0f), iVector2(8, 4), fpVector2(0.125f, 0.25f), 4,
                                             TextureSampling());
}

TEST(NullLightOverlayBatch, RecordsPlacedQuadsWithTheirLightSettingPerFlush)
{
    NullLightOverlayBatch batch(8);
    const std::shared_ptr<PhysicalTexture> texture = MakeTexture();
    batch.SetDepthMode(kLightDepthTest);
    // Set before Begin on purpose: the 9 must not survive into the cycle, whereas the depth mode
    // set above must.
    batch.SetLightSetting(9);
    batch.Begin(kBlendPremultiplied, Matrix4::Translation(100.0f, 0.0f, 0.0f));
    EXPECT_EQ(batch.GetLightSetting(), 0) << "a cycle starts with light setting 0";
    batch.SetLightSetting(5);
    // A 8 x 4 region with its pivot in the middle, placed at (10, 20).
    batch.DrawScaled(Texture(texture), fpVector2(10.0f, 20.0f), 0xFF00FF00u, 0u, fpVector2(4.0f, 2.0f), 0.0f, 3.0f,
                     fpVector2(1.0f, 1.0f), 0);
    // The setting is stamped on each quad when it is added, so the first quad keeps 5 and only the
    // next one gets 7.
    batch.SetLightSetting(7);
    batch.AddQuad(Texture(texture), fpRect(1.0f, 2.0f, 3.0f, 4.0f), fpRect(), 0x11u, 6.0f);
    batch.Flush();

    ASSERT_EQ(batch.GetFlushes().size(), 1u);
    const NullLightOverlayBatch::FlushRecord& flush = batch.GetFlushes()[0];
    EXPECT_EQ(flush.blend, kBlendPremultiplied);
    EXPECT_EQ(flush.depthMode, kLightDepthTest);
    EXPECT_EQ(flush.effect, &batch.GetDefaultEffect());
    EXPECT_EQ(flush.quadCount, 2u);

    ASSERT_EQ(batch.GetDrawnQuads().size(), 2u);
    const LightOverlayQuad& placed = batch.GetDrawnQuads()[0].quad;
    // Top-left and bottom-right corners, moved by the cycle's model transform.
    EXPECT_FLOAT_EQ(placed.vertices[0].x, 106.0f);
    // The pivot puts the top-left corner at (10 - 4, 20 - 2) = (6, 18), and the translation moves
    // it to (106, 18). Adding the 8 x 4 size gives (114, 22) for vertex 3.
    EXPECT_FLOAT_EQ(placed.vertices[0].y, 18.0f);
    EXPECT_FLOAT_EQ(placed.vertices[3].x, 114.0f);
    EXPECT_FLOAT_EQ(placed.vertices[3].y, 22.0f);
    EXPECT_FLOAT_EQ(placed.vertices[0].z, 3.0f);
    EXPECT_EQ(placed.vertices[0].color, 0xFF00FF00u);
    EXPECT_EQ(placed.vertices[2].lightStamp[3], 5);
    // The axis-aligned quad skips the transform.
    const LightOverlayQuad& straight = batch.GetDrawnQuads()[1].quad;
    // The far corner is (1 + 3, 2 + 4) = (4, 6); with the transform applied, x would be 104.
    EXPECT_FLOAT_EQ(straight.vertices[3].x, 4.0f);
    EXPECT_FLOAT_EQ(straight.vertices[3].y, 6.0f);
    EXPECT_FLOAT_EQ(straight.vertices[3].z, 6.0f);
    EXPECT_EQ(straight.vertices[0].lightStamp[3], 7);
}

TEST(NullLightOverlayBatch, AFullCycleDropsQuadsAndAllocatesTheSpareSlot)
{
    NullLightOverlayBatch batch(1);
    const std::shared_ptr<PhysicalTexture> texture = MakeTexture();
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    QuadDescription empty;
    // This refusal is not counted as a drop, which is why the dropped count below is 2 and not 3.
    batch.AddQuad(empty);
    EXPECT_EQ(batch.GetCount(), 0u) << "a quad without a texture is refused";

    LightOverlayQuad& first = batch.AllocQuad(texture);
    first.vertices[0].x = 42.0f;
    // The single slot is taken, so the caller gets a spare one. It can be written like any other,
    // but its contents never reach a flush.
    LightOverlayQuad& spare = batch.AllocQuad(texture);
    EXPECT_NE(&first, &spare);
    spare.vertices[0].x = -1.0f;
    batch.Draw(Texture(texture), fpVector2());
    EXPECT_EQ(batch.GetCount(), 1u);
    // The second AllocQuad and the Draw are the two drops.
    EXPECT_EQ(batch.GetDroppedCount(), 2u);
    batch.Flush();
    ASSERT_EQ(batch.GetDrawnQuads().size(), 1u);
    EXPECT_FLOAT_EQ(batch.GetDrawnQuads()[0].quad.vertices[0].x, 42.0f) << "the written slot is drawn, the spare not";
}

TEST(NullLightOverlayBatch, SettersReachTheCurrentEffectAndNullRestoresItsOwn)
{
    NullLightOverlayBatch batch(4);
    NullLightOverlayEffect ao;
    batch.SetEffect(&ao);
    batch.SetOverlayTexGen(Matrix4::Scaling(2.0f, 3.0f, 1.0f));
    // The remaining 14 values are zero.
    const float offsets[16] = {1.0f, 2.0f};
    batch.SetOffsets(offsets);
    // The values are read before any Begin, so the setters must write through to the effect at
    // once.
    EXPECT_EQ(ao.GetOverlayTexGen(), Matrix4::Scaling(2.0f, 3.0f, 1.0f));
    EXPECT_FLOAT_EQ(ao.GetOffsets()[1], 2.0f);
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    batch.Flush();
    batch.SetEffect(nullptr);
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    batch.Flush();
    ASSERT_EQ(batch.GetFlushes().size(), 2u);
    // The effect is recorded per flush, so changing it afterwards leaves the first record as it
    // was.
    EXPECT_EQ(batch.GetFlushes()[0].effect, &ao);
    EXPECT_EQ(batch.GetFlushes()[1].effect, &batch.GetDefaultEffect());
}

TEST(LightOverlayDevice, WithoutAWindowMakesNullFormsThatDrawNothing)
{
    // Clearing the device still leaves a usable one: the getter returns a reference, and the
    // objects it makes must be null forms, not null pointers.
    SetLightOverlayDevice(nullptr);
    ILightOverlayDevice& device = GetLightOverlayDevice();
    const std::unique_ptr<ILightOverlayBatch> batch = device.CreateBatch(16);
    ASSERT_NE(dynamic_cast<NullLightOverlayBatch*>(batch.get()), nullptr);
    EXPECT_NE(device.CreateAOEffect(), nullptr);
    EXPECT_NE(device.CreateWriteDepthEffect(), nullptr);
    const std::unique_ptr<IRenderTarget> target = device.CreateRenderTarget(iVector2(64, 32), 0, TextureSampling());
    EXPECT_EQ(target->GetSize(), iVector2(64, 32));
    EXPECT_EQ(target->GetBounds(), fpRect(0.0f, 0.0f, 64.0f, 32.0f));
    // Even a target that draws nothing must offer a texture, so that callers can use it as a
    // source without a check.
    EXPECT_NE(target->GetTexture().texture, nullptr);
}

} // namespace
} // namespace zov
