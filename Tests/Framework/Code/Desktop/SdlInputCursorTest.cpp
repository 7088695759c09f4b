/*
 * Checks which image files can be turned into SDL colour cursors, using real cursor creation by
 * the video driver. The fixture probes the driver once for the suite and keeps the outcome in a
 * shared string, which is read before each test to decide whether it can run. The tests then mount
 * a resource folder or a temporary bundle and try to load cursors from it by path.
 */
#include "SdlInput.h"

#include "PngTestFile.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

// Cursors need a video driver that makes them (X11 under xvfb-run in CI).

// SdlInputTest.cpp, in the same program, holds the leak checker's suppressions for SDL.

namespace zov {
namespace {

class SdlInputCursorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            s_problem = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        // A blank 8x8 surface tests the driver itself, so a driver without cursors isn't mistaken
        // for an image failure.
        SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Cursor* cursor = probe ? SDL_CreateColorCursor(probe, 0, 0) : nullptr;
        if (!cursor) {
            s_problem = std::string("the video driver makes no cursors: ") + SDL_GetCurrentVideoDriver();
        }
        // SDL accepts null in both calls, so a failed probe needs no separate cleanup path.
        SDL_FreeCursor(cursor);
        SDL_FreeSurface(probe);
    }

    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        if (s_problem.empty()) {
            return;
        }
        if (test::RunningInCI()) {
            // FAIL returns from SetUp, so in CI the skip below is never reached and a missing
            // driver can't pass unnoticed.
            FAIL() << s_problem;
        }
        GTEST_SKIP() << s_problem;
    }

    // Creates and frees the cursor; whether there was one.
    static bool Makes(const std::string& path)
    {
        SDL_Cursor* cursor = CreateColorCursor(path, 13, 11);
        SDL_FreeCursor(cursor);
        return cursor != nullptr;
    }

    static std::string Png(uint32_t width, uint32_t height, uint8_t colorType, uint8_t bitDepth = 8)
    {
        test::PngTestFile png;
        png.width = width;
        png.height = height;
        png.colorType = colorType;
        png.bitDepth = bitDepth;
        // The size, colour type and depth are set before RowBytes is asked for the row length. A
        // flat fill is enough, as only the cursor's existence is checked.
        png.samples.assign(png.RowBytes(width) * height, 0x80);
        return png.Build();
    }

    // Empty means cursors work; static because the suite's set-up runs once, outside any test
    // object.
    static inline std::string s_problem;
};

TEST_F(SdlInputCursorTest, TheGamesCursorImageMakesACursor)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SdlInputCursorUser"));
    EXPECT_TRUE(Makes("UI/Cursors/cursor.png"));
}

TEST_F(SdlInputCursorTest, ImagesUpTo64SquareOfAnyKindMakeCursorsOthersNone)
{
    test::TempBundle bundle("SdlInputCursorTest");
    bundle.Write("rgba64.png", Png(64, 64, 6));
    bundle.Write("wide.png", Png(65, 8, 6));
    bundle.Write("tall.png", Png(8, 65, 6));
    bundle.Write("rgb16.png", Png(16, 16, 2, 16));
    bundle.Write("grey.png", Png(16, 16, 0));
    bundle.Write("greyalpha.png", Png(16, 16, 4));
    bundle.Write("text.png", "not an image at all");
    bundle.Mount();

    struct Case
    {
        const char* path;
        bool cursor;
    };
    // The limit is inclusive and holds for each side: 64x64 passes, while 65x8 and 8x65 fail
    // despite having fewer pixels. Unreadable, missing and empty paths must give null.
    const Case cases[] = {
        {"rgba64.png", true},    {"rgb16.png", true},    {"grey.png", true},
        {"greyalpha.png", true}, {"wide.png", false},    {"tall.png", false},
        {"text.png", false},     {"missing.png", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Makes(c.path), c.cursor) << "'" << c.path << "'";
    }
}

} // namespace
} // namespace zov
