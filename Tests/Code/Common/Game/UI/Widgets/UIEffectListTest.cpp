/*
 * Checks that a list of named particle effects refuses a repeated name unless told otherwise,
 * draws into the batch it is given, and empties itself once its effects have run out.
 */
#include "NullTextureBatch.h"
#include "ParticleManager.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "UIEffectList.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(UIEffectList, AddsOncePerNameUnlessAskedAndDropsFinishedEffects)
{
    test::PromptTestEnvironment environment("UIEffectList", {});
    ParticleManager manager(environment.Assets(), "Effects/ui.pe");
    // Declared after the manager it points to, so it is destroyed first.
    UIEffectList list(&manager);
    NullTextureBatch batch(4096);
    RenderContext context;
    context.quads = &batch;
    list.Render(context);
    EXPECT_EQ(batch.GetFlushedQuadCount(), 0u) << "an empty list opens no pass";

    EXPECT_TRUE(list.Add("ui_burst", false));
    EXPECT_FALSE(list.Add("ui_burst", false));
    EXPECT_TRUE(list.Add("ui_burst", true));
    EXPECT_TRUE(list.Add("no_such_effect", false)) << "an unknown name adds nothing, and says yes";
    // The first burst and the one added on request; the refused repeat and the unknown name count
    // for nothing.
    EXPECT_EQ(list.GetCount(), 2u);

    list.SetPosition(fpVector2(100.0f, 100.0f));
    list.Update(0.1f);
    list.Render(context);
    EXPECT_GT(batch.GetFlushedQuadCount(), 0u);
    // The burst's particles live at most 0.65 s.
    for (int i = 0; i < 20 && list.GetCount() > 0; ++i) {
        // At most 20 steps, or 2 s, so effects that never finish fail the check below instead of
        // looping forever.
        list.Update(0.1f);
    }
    EXPECT_EQ(list.GetCount(), 0u);
}

} // namespace
} // namespace zov
