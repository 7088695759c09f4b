/*
 * Loads textures in the background through the engine's work queues and checks what the caller
 * gets back. The fixture mounts a small bundle, creates the queues and then the handler; a test
 * starts a load and pumps the queues from its own thread until a flag or a cache lookup shows that
 * the load is done. Without that pumping no upload or completion would run, since the test's
 * thread plays the main thread.
 */
#include "TextureHandler.h"

#include "GLTest.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "PumpWorkQueuesUntil.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zov {
namespace {

// Background loads with the engine's queues: the worker decodes, the main
// thread (this test's, with a GL context) uploads and runs the completions.
class TextureHandlerAsyncTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        // A skipped or failed GL setup ends here, before there are queues or a handler, so
        // TearDown has to cope with neither existing.
        test::GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();

        m_bundle = std::make_unique<test::TempBundle>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_bundle->Write("Definitions/textures.xml", "<T><Rule Pattern=\"UI/*\"/></T>");
        m_bundle->Write("Atlases/atlases.map", "");
        for (const char* name : {"UI/Button.png", "UI/Other.png"}) {
            test::PngTestFile png;
            png.width = 4;
            png.height = 4;
            png.samples.assign(4 * 4 * 4, 0xff);
            m_bundle->Write(name, png.Build());
        }
        m_bundle->Mount();
        CreateWorkQueues();
        m_handler = std::make_unique<TextureHandler>();
    }

    void TearDown() override
    {
        // The queues go first, so that no job left in them can reach a handler that is already
        // destroyed.
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
        m_handler.reset();
    }

    std::unique_ptr<test::TempBundle> m_bundle;
    std::unique_ptr<TextureHandler> m_handler;
};

TEST_F(TextureHandlerAsyncTest, CallbackRunsOnTheCompletionQueueWithAnUploadedTexture)
{
    bool called = false;
    Texture received;
    uint32_t glNameSeen = 0;
    m_handler->LoadTextureAsync(
        std::string("UI/Button.png"),
        [&](const Texture& texture) {
            EXPECT_TRUE(IsMainThread());
            called = true;
            received = texture;
            // The GL name is read inside the callback: this proves that the upload came before the
            // completion, not merely before the checks below.
            glNameSeen = texture.texture != nullptr ? texture.texture->GetGlName() : 0;
        },
        GetPumpedWorkQueue());
    ASSERT_TRUE(test::PumpWorkQueuesUntil([&] { return called; }));
    ASSERT_NE(received.texture, nullptr);
    EXPECT_EQ(std::string_view(received.name), "UI/Button");
    EXPECT_NE(glNameSeen, 0u);
    EXPECT_EQ(m_handler->FindTexture(std::string("UI/Button")).texture, received.texture);
}

TEST_F(TextureHandlerAsyncTest, EmptyCallbackStillLoadsAndCaches)
{
    // With neither a callback nor a queue nothing signals the end of the load, so the pump polls
    // the cache instead.
    m_handler->LoadTextureAsync(std::string("UI/Other"), nullptr, nullptr);
    ASSERT_TRUE(
        test::PumpWorkQueuesUntil([&] { return m_handler->FindTexture(std::string("UI/Other")).texture != nullptr; }));

    bool missingCalled = false;
    // Starts out filled, so that a null image at the end can only come from the callback.
    Texture missing(m_handler->FindTexture(std::string("UI/Other")));
    m_handler->LoadTextureAsync(
        std::string("No/Rule"),
        [&](const Texture& texture) {
            missingCalled = true;
            missing = texture;
        },
        GetPumpedWorkQueue());
    ASSERT_TRUE(test::PumpWorkQueuesUntil([&] { return missingCalled; }));
    EXPECT_EQ(missing.texture, nullptr);
}

// An image uploaded on the main thread has its residency check queued for the
// next pump; giving the image back before that pump still drops it.
TEST_F(TextureHandlerAsyncTest, AnImageGivenBackBeforeItsResidencyCheckRunsLeavesTheCache)
{
    Texture texture = m_handler->GetTexture(std::string("UI/Button"));
    ASSERT_NE(texture.texture, nullptr);
    ASSERT_TRUE(GetPumpedWorkQueue()->HasWork());
    // A weak pointer watches the image without counting as a holder, which would keep the release
    // below from dropping it.
    const std::weak_ptr<PhysicalTexture> image = texture.texture;

    m_handler->ReleaseTexture(texture);
    EXPECT_EQ(texture.texture, nullptr);
    EXPECT_TRUE(image.expired());
    EXPECT_EQ(m_handler->FindTexture(std::string("UI/Button")).texture, nullptr);
    // The check that finds its image gone does nothing.
    PumpWorkQueues();
}

} // namespace
} // namespace zov
