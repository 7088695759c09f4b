/*
 * Loads single PNG files into textures and reads them back from GL to check pixels, sizes and
 * failures. The fixture needs a GL context, thread info and work queues as well as a mounted
 * bundle, because a load uploads at once on the main thread but from the worker leaves its upload
 * to the pumped queue. The last test follows that second path step by step.
 */
#include "TextureLoading.h"

#include "GLTest.h"
#include "GLTestImage.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "WorkQueues.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds a PNG file in memory. By the PNG standard colour type 0 is grey, 2 is RGB and 6 is RGB
// with alpha, so the samples must hold 1, 3 or 4 bytes for each pixel.
std::string Png(uint32_t width, uint32_t height, uint8_t colorType, Bytes samples)
{
    test::PngTestFile file;
    file.width = width;
    file.height = height;
    file.colorType = colorType;
    file.samples = std::move(samples);
    return file.Build();
}

// Straight-alpha pixels: half-transparent, fully transparent with colour, opaque.
const Bytes kStraight = {200, 100, 50, 128, 90, 80, 70, 0, 10, 20, 30, 255};
// Each colour is multiplied by alpha / 255: 200 * 128 / 255 is about 100.4 and becomes 100. Zero
// alpha clears the colour, and 255 leaves it as it was.
const Bytes kPremultiplied = {100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255};

class TextureLoadingTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        InitThreadInfo();
        CreateWorkQueues();
        m_bundle = std::make_unique<test::TempBundle>("TextureLoadingBundle");
        m_bundle->Write("Tex/straight.png", Png(3, 1, 6, kStraight));
        m_bundle->Write("Tex/glow[add, nonpremul].png", Png(3, 1, 6, kStraight));
        m_bundle->Write("Tex/glow[nonpremul.png", Png(3, 1, 6, kStraight));
        m_bundle->Write("Tex/plain [nonpremul] more.png", Png(3, 1, 6, kStraight));
        m_bundle->Write("Tex/grey.png", Png(3, 2, 0, {1, 2, 3, 4, 5, 6}));
        m_bundle->Write("Tex/rgb.png", Png(3, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // The PNG signature and header chunk take 33 bytes, so a cut at 40 leaves a readable size
        // but no usable pixel data. The next file ends within the signature itself.
        m_bundle->Write("Tex/broken.png", Png(3, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}).substr(0, 40));
        m_bundle->Write("Tex/short.png", "\x89PNG");
        m_bundle->Mount();
    }
    void TearDown() override
    {
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    // Reads the pixels back through GL, so the texture must already have its GL image.
    static Bytes ReadRgba(const PhysicalTexture& texture)
    {
        const test::GLTestImage image = test::ReadTexture(texture.GetGlName());
        return image.pixels;
    }

    std::unique_ptr<test::TempBundle> m_bundle;
};

TEST_F(TextureLoadingTest, PremultipliesUnlessTheLastTagListSaysNonpremul)
{
    // A tag list counts only with both brackets, so "[nonpremul" is part of an ordinary name and
    // the image is premultiplied. Text after the closing bracket does no harm.
    const struct
    {
        const char* name;
        const Bytes& expected;
    } cases[] = {
        {"Tex/straight", kPremultiplied},
        {"Tex/glow[add, nonpremul]", kStraight},
        {"Tex/glow[nonpremul", kPremultiplied},
        {"Tex/plain [nonpremul] more", kStraight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<PhysicalTexture> texture = LoadPhysicalTexture(c.name, TextureSampling(), 0, 1.0f);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetName(), c.name);
        ASSERT_NE(texture->GetGlName(), 0u);
        EXPECT_EQ(ReadRgba(*texture), c.expected);
    }
}

TEST_F(TextureLoadingTest, DescribesTheImageAndItsScale)
{
    TextureSampling sampling;
    sampling.filter = 0;
    std::shared_ptr<PhysicalTexture> grey = LoadPhysicalTexture("Tex/grey", sampling, 7, 2.0f);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->GetChannels(), 1);
    EXPECT_EQ(grey->GetPixelSize(), iVector2(3, 2));
    // The scale 2 doubles the 3 x 2 pixels to a size of 6 x 4. The texel scale is one over that
    // size, not over the pixel count.
    EXPECT_EQ(grey->GetSize(), fpVector2(6.0f, 4.0f));
    EXPECT_EQ(grey->GetTexelScale(), fpVector2(1.0f / 6.0f, 1.0f / 4.0f));
    EXPECT_EQ(grey->GetFormat(), 0);
    EXPECT_EQ(grey->GetSampling(), sampling);

    std::shared_ptr<PhysicalTexture> rgb = LoadPhysicalTexture("Tex/rgb", TextureSampling(), 0, 1.0f);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->GetChannels(), 3);
    EXPECT_EQ(ReadRgba(*rgb), (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}));
}

// A file that cannot be decoded is reported, not passed off as a blank image.
TEST_F(TextureLoadingTest, UnreadableFilesGiveNoTexture)
{
    for (const char* name : {"Tex/missing", "Tex/broken", "Tex/short"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadPhysicalTexture(name, TextureSampling(), 0, 1.0f), nullptr);
    }
    // A load that fails must not leave an upload behind for the next pump.
    EXPECT_FALSE(GetPumpedWorkQueue()->HasWork());
}

// Off the main thread the texture comes back at once with its sizes; its GL
// image is made at the next pump, before completions pushed after the load.
TEST_F(TextureLoadingTest, LoadOnTheWorkerUploadsAtTheNextPump)
{
    std::shared_ptr<PhysicalTexture> loaded;
    uint32_t nameSeenByCompletion = 0;
    std::atomic<bool> done{false};
    GetThreadedWorkQueue()->Push([&] {
        loaded = LoadPhysicalTexture("Tex/straight", TextureSampling(), 0, 1.0f);
        std::shared_ptr<PhysicalTexture> texture = loaded;
        // Pushed after the load has queued its upload, so the pump gets to the upload first and
        // this job sees a GL name.
        GetPumpedWorkQueue()->Push([&, texture] { nameSeenByCompletion = texture->GetGlName(); });
        done = true;
    });
    // Waits without pumping, since a pump here would already make the GL image. The atomic flag is
    // set last, so "loaded" can be read once it is true.
    while (!done) {
        std::this_thread::yield();
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPixelSize(), iVector2(3, 1));
    EXPECT_EQ(loaded->GetGlName(), 0u);

    PumpWorkQueues();
    EXPECT_NE(loaded->GetGlName(), 0u);
    EXPECT_EQ(nameSeenByCompletion, loaded->GetGlName());
    EXPECT_TRUE(test::ImagesMatch("worker_upload", test::ReadTexture(loaded->GetGlName()), [] {
        test::GLTestImage expected(3, 1);
        expected.pixels = kPremultiplied;
        return expected;
    }()));
}

} // namespace
} // namespace zov
