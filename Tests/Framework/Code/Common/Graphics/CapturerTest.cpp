/*
 * Runs the capturer against an offscreen target and compares the TGA files it writes with the
 * colours that were drawn. Start builds a capturer whose callback paints two-coloured frames,
 * Capture steps it frame by frame, and Finish destroys it. Finish has to come before a file is
 * read, because a worker writes the images and completes its queue when the capturer ends. The
 * callback reads the viewport at each call, so a test can resize the view between frames. Messages
 * are caught by a log sink and by a recording debug drawing.
 */
#include "Capturer.h"

#include "IRenderState.h"
#include "LogHandler.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TextureSampling.h"

#include "GLTest.h"
#include "GLTestImage.h"
#include "RecordingDebugDraw.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 32;

using Rgba = std::array<uint8_t, 4>;

// Two colours per rendered frame: the top half and the bottom half of the view.
struct FrameColors
{
    Rgba top;
    Rgba bottom;
};

// A TGA the way an image viewer reads it: the header's origin bit says whether
// the rows run from the top or from the bottom. Gives RGBA rows, top first.
bool ReadTgaAsShown(const std::filesystem::path& path, test::GLTestImage& image)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Accepts just what the capturer is expected to write: a full 18-byte header, image type 2
    // (uncompressed true colour) and 32 bits per pixel.
    if (bytes.size() < 18 || bytes[2] != 2 || bytes[16] != 32) {
        return false;
    }
    // The sizes are stored low byte first: a width of 300 is the bytes 44 and 1, and 44 | 1 << 8
    // gives 300 again.
    const int w = bytes[12] | bytes[13] << 8;
    const int h = bytes[14] | bytes[15] << 8;
    const bool topFirst = (bytes[17] & 0x20) != 0;
    // Byte 0 holds the length of an optional text between the header and the pixels, which has to
    // be skipped.
    const size_t start = 18 + bytes[0];
    if (bytes.size() < start + static_cast<size_t>(w) * h * 4) {
        return false;
    }
    image = test::GLTestImage(w, h);
    for (int row = 0; row < h; ++row) {
        // For a file stored bottom first, row 0 of 32 lands at y = 31, the lowest line of the
        // image.
        const int y = topFirst ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const uint8_t* bgra = &bytes[start + (static_cast<size_t>(row) * w + x) * 4];
            uint8_t* rgba = image.At(x, y);
            rgba[0] = bgra[2];
            rgba[1] = bgra[1];
            rgba[2] = bgra[0];
            rgba[3] = bgra[3];
        }
    }
    return true;
}

// Sets the scissor box but does not switch the test on. The clear is confined to the box while the
// caller has GL_SCISSOR_TEST enabled; without it the whole target takes the colour.
void ClearScissored(int x, int y, int w, int h, const Rgba& color)
{
    glScissor(x, y, w, h);
    glClearColor(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Captures from an offscreen target standing in for the window; the user
// folder is a fresh temporary one.
class CapturerTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to stop by itself before it touches GL.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_bundle = std::make_unique<test::TempBundle>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_bundle->Mount();
        // Where the capturer puts its files. The folder is not created here; tests that plant old
        // files make it first.
        m_captures = m_bundle->UserFolder() / "Captures";

        TextureSampling nearest;
        nearest.filter = 0;
        m_target = std::make_unique<RenderTarget>(iVector2(kWidth, kHeight), 0, nearest);
        ASSERT_TRUE(m_target->IsComplete());
        // The target stays bound for the whole test, so the callback draws into it and the
        // capturer reads from it.
        m_target->Bind(true);
        SetScreenCount(1);
        SetViewport(kWidth, kHeight);

        LogHandler::CreateInstance().AddSink(LogHandler::kAllChannels, LogHandler::LevelType(0), "%1%",
                                             [this](const std::string& text, LogHandler::LevelType) {
                                                 // The lock is needed because messages can come from
                                                 // the capturer's worker as well as from the test's
                                                 // thread.
                                                 std::lock_guard<std::mutex> lock(m_logMutex);
                                                 m_log.push_back(text);
                                             });
    }

    void TearDown() override
    {
        // The capturer goes first, as its worker may still write and log. The log handler follows
        // while the fixture is alive, because its sink points into it, and the target is deleted
        // last.
        m_capturer.reset();
        LogHandler::DestroyInstance();
        DeleteRenderTarget(m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    static void SetViewport(int w, int h)
    {
        // The target keeps its full size; just the view changes, anchored at the top left corner.
        GetMutableScreenLayout(0).SetTarget(iVector2(kWidth, kHeight), iRect(0, 0, w, h));
    }

    // A capturer whose view renderer draws m_colors[k] at its k-th call.
    void Start(uint64_t samples, int mode, bool mono)
    {
        m_capturer = std::make_unique<Capturer>(samples, mode, mono, [this](RenderContext& context) {
            m_contexts.push_back(context);
            // Colours repeat in a cycle: with two entries, renders 0 and 2 use the first and
            // renders 1 and 3 the second.
            const FrameColors& colors = m_colors.at(m_renders++ % m_colors.size());
            const iRect& view = GetScreenLayout(0).viewport;
            // GL counts rows from the bottom of the target.
            const int bottom = kHeight - (view.y + view.h);
            glEnable(GL_SCISSOR_TEST);
            // With an odd height the spare row goes to the top half, the same split that
            // ExpectedTga makes.
            ClearScissored(view.x, bottom + view.h / 2, view.w, view.h - view.h / 2, colors.top);
            ClearScissored(view.x, bottom, view.w, view.h / 2, colors.bottom);
            glDisable(GL_SCISSOR_TEST);
        });
    }

    // Counts frames, not images: with two samples per image, two calls make one file.
    void Capture(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_capturer->CaptureFrame();
        }
    }

    // Ends the capture: the worker writes every queued image first.
    void Finish() { m_capturer.reset(); }

    // A file that cannot be opened gives an empty vector, so a missing capture shows up as a
    // failed comparison.
    std::vector<uint8_t> ReadCapture(const std::string& name) const
    {
        std::ifstream file(m_captures / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> CaptureNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_captures)) {
            names.push_back(entry.path().filename().string());
        }
        // The directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool Logged(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    // The expected file: header, then rows bottom first, pixels blue green red alpha.
    static std::vector<uint8_t> ExpectedTga(int w, int h, const FrameColors& colors)
    {
        std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // These six bytes complete the 18-byte header: width and height low byte first, 32 bits
        // per pixel, and 0x08 for eight alpha bits. The origin bit 0x20 stays clear, which means
        // that rows run from the bottom.
        tga.insert(tga.end(), {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8), 32, 0x08});
        for (int row = 0; row < h; ++row) {
            const Rgba& c = row < h / 2 ? colors.bottom : colors.top;
            for (int x = 0; x < w; ++x) {
                tga.insert(tga.end(), {c[2], c[1], c[0], c[3]});
            }
        }
        return tga;
    }

    std::unique_ptr<test::TempBundle> m_bundle;
    std::filesystem::path m_captures;
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<Capturer> m_capturer;
    // The channels within a colour differ, so swapped channels would show, and the alpha of 4
    // shows that alpha is written as drawn and not forced to 255.
    std::vector<FrameColors> m_colors = {{{200, 10, 30, 255}, {5, 100, 250, 255}}, {{1, 2, 3, 4}, {90, 80, 70, 255}}};
    std::vector<RenderContext> m_contexts;
    size_t m_renders = 0;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

TEST_F(CapturerTest, MonoCaptureWritesEverySecondFrameAsATga)
{
    // In mode 0 with two samples, one frame renders nothing and four frames render twice, so the
    // frames in between cost no rendering.
    Start(2, 0, true);
    Capture(1);
    EXPECT_EQ(m_renders, 0u);
    Capture(3);
    ASSERT_EQ(m_renders, 2u);
    for (const RenderContext& context : m_contexts) {
        EXPECT_EQ(context.screenIndex, 0);
        EXPECT_EQ(context.stereoEye, 0);
    }
    Finish();

    EXPECT_EQ(CaptureNames(), (std::vector<std::string>{"capture0000000.tga", "capture0000001.tga"}));
    const std::vector<uint8_t> first = ReadCapture("capture0000000.tga");
    // 18 header bytes plus 64 * 32 pixels of 4 bytes make 8210.
    EXPECT_EQ(first.size(), 18u + kWidth * kHeight * 4);
    EXPECT_EQ(first, ExpectedTga(kWidth, kHeight, m_colors[0]));
    EXPECT_EQ(ReadCapture("capture0000001.tga"), ExpectedTga(kWidth, kHeight, m_colors[1]));
}

// Read as a viewer reads it, a capture is the frame the window shows: the same
// pixels as a read-back of that frame, the top of the screen at the top.
TEST_F(CapturerTest, ACaptureShowsTheFrameAsTheWindowDoes)
{
    // The virtual size equals the pixel size, so the scissor rectangle below covers 32 x 8 pixels.
    GetMutableScreenLayout(0).SetVirtualSize(fpVector2(kWidth, kHeight), 4, 1.0f);
    const Rgba background{5, 100, 250, 255};
    const Rgba corner{200, 10, 30, 255};
    m_capturer = std::make_unique<Capturer>(1, 0, true, [&](RenderContext& context) {
        ClearScissored(0, 0, kWidth, kHeight, background);
        // The top-left quarter in the screen's own units (y downward).
        GetRenderState().EnableScissor(fpRect(0.0f, 0.0f, kWidth / 2.0f, kHeight / 4.0f),
                                       context.GetScreenLayout());
        glClearColor(corner[0] / 255.0f, corner[1] / 255.0f, corner[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GetRenderState().DisableScissor();
    });
    Capture(1);
    // Read before Finish, while the target still holds the one frame that was captured.
    const test::GLTestImage window = test::ReadFramebuffer(0, 0, kWidth, kHeight);
    Finish();

    test::GLTestImage captured;
    ASSERT_TRUE(ReadTgaAsShown(m_captures / "capture0000000.tga", captured));
    EXPECT_TRUE(test::ImagesMatch("capture_as_shown", captured, window));
    const auto colorAt = [&captured](int x, int y) {
        const uint8_t* p = captured.At(x, y);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // The points (0, 0) and (31, 7) lie inside the coloured corner, while (0, 31) and (63, 0) lie
    // outside. An image flipped either way would fail.
    EXPECT_EQ(colorAt(0, 0), corner);
    EXPECT_EQ(colorAt(kWidth / 2 - 1, kHeight / 4 - 1), corner);
    EXPECT_EQ(colorAt(0, kHeight - 1), background);
    EXPECT_EQ(colorAt(kWidth - 1, 0), background);
}

TEST_F(CapturerTest, StereoNumbersFollowTheHighestLeftEyeFile)
{
    std::filesystem::create_directories(m_captures);
    // Stereo numbering looks at the left files alone: the highest is 9, so the next pair is 10,
    // and the higher numbers 42 and 50 are ignored.
    for (const char* name : {"left0000009.tga", "capture0000042.tga", "right0000050.tga"}) {
        std::ofstream(m_captures / name) << "old";
    }
    Start(1, 0, false);
    Capture(2);
    // Two frames with two eyes each make four renders, the left eye (1) before the right (2).
    ASSERT_EQ(m_contexts.size(), 4u);
    EXPECT_EQ(m_contexts[0].stereoEye, 1);
    EXPECT_EQ(m_contexts[1].stereoEye, 2);
    Finish();

    for (const char* name : {"left0000010.tga", "right0000010.tga", "left0000011.tga", "right0000011.tga"}) {
        EXPECT_EQ(ReadCapture(name).size(), 18u + kWidth * kHeight * 4) << name;
    }
    // Left, right, left, right: the renders alternate colours.
    EXPECT_EQ(ReadCapture("right0000010.tga"), ExpectedTga(kWidth, kHeight, m_colors[1]));
    EXPECT_EQ(ReadCapture("left0000011.tga"), ExpectedTga(kWidth, kHeight, m_colors[0]));
}

TEST_F(CapturerTest, AveragedImagesSumTheirLastFrames)
{
    struct Case
    {
        uint64_t samples;
        int mode;
        std::vector<uint8_t> values; // byte value of each rendered frame
        size_t renders;              // frames rendered for one image
        uint8_t average;
    };
    const Case cases[] = {
        {3, 1, {10, 11, 12}, 3, 11},
        // Mode 2 of four: the first two frames are neither rendered nor read.
        {4, 2, {20, 31}, 2, 25},
        {1, 1, {77}, 1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.samples);
        // Numbering follows the files already there, so emptying the folder makes the next case
        // start at capture0000000.tga again.
        std::filesystem::remove_all(m_captures);
        m_colors.clear();
        for (uint8_t v : c.values) {
            // The three channels differ by one, so each has its own sum: for 20 and 31 the green
            // values 21 and 32 give 26, one above the 25 of red.
            const Rgba color = {v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), 255};
            m_colors.push_back({color, color});
        }
        // Has to be zero before the capture starts, so that the first render takes the first value
        // of this case.
        m_renders = 0;
        Start(c.samples, c.mode, true);
        Capture(static_cast<int>(c.samples));
        EXPECT_EQ(m_renders, c.renders);
        Finish();
        const Rgba average = {c.average, static_cast<uint8_t>(c.average + 1), static_cast<uint8_t>(c.average + 2), 255};
        EXPECT_EQ(ReadCapture("capture0000000.tga"), ExpectedTga(kWidth, kHeight, {average, average}));
    }
}

TEST_F(CapturerTest, BuffersFollowTheViewportSize)
{
    // Built for a small view, then the view grows: the reads must not pass the buffers.
    SetViewport(16, 8);
    Start(1, 0, true);
    SetViewport(kWidth, kHeight);
    Capture(1);
    SetViewport(20, 10);
    Capture(1);
    Finish();
    EXPECT_EQ(ReadCapture("capture0000000.tga"), ExpectedTga(kWidth, kHeight, m_colors[0]));
    EXPECT_EQ(ReadCapture("capture0000001.tga"), ExpectedTga(20, 10, m_colors[1]));
}

TEST_F(CapturerTest, AResizeDuringAnAveragedImageRestartsItsSums)
{
    // Mode 1 renders both frames of the image, and the view changes between them, so the sum of
    // the first no longer fits.
    Start(2, 1, true);
    Capture(1);
    SetViewport(24, 12);
    Capture(1);
    Finish();
    // Only the frame read at the new size is in the image.
    EXPECT_EQ(ReadCapture("capture0000000.tga"), ExpectedTga(24, 12, m_colors[1]));
}

TEST_F(CapturerTest, AFailedWriteIsReportedAndTheNumberingMovesOn)
{
    // A folder where the first image goes: the file cannot be opened.
    std::filesystem::create_directories(m_captures / "capture0000000.tga");
    Start(1, 0, true);
    Capture(2);
    Finish();
    EXPECT_TRUE(Logged("Could not open capture file"));
    // The second image has the second render's colours, so the failed one used up its number and
    // did not stop the capture.
    EXPECT_EQ(ReadCapture("capture0000001.tga"), ExpectedTga(kWidth, kHeight, m_colors[1]));
}

TEST_F(CapturerTest, FileNumbersNeverPassSevenDigits)
{
    std::filesystem::create_directories(m_captures);
    // The first pair gets 9999999; the second would need 10000000, which has eight digits, so the
    // capture stops with a message instead.
    std::ofstream(m_captures / "left9999998.tga") << "old";
    Start(1, 0, false);
    Capture(2);
    Finish();
    EXPECT_EQ(ReadCapture("left9999999.tga").size(), 18u + kWidth * kHeight * 4);
    EXPECT_EQ(ReadCapture("right9999999.tga").size(), 18u + kWidth * kHeight * 4);
    EXPECT_TRUE(Logged("Capture stopped: no seven-digit file number is left"));
    // The planted left file and one new pair; the second frame left nothing.
    EXPECT_EQ(CaptureNames().size(), 3u);
}

TEST_F(CapturerTest, AViewTooLargeForTheHeaderIsSkipped)
{
    Start(1, 0, true);
    // TGA stores each side in two bytes, so 65535 is the largest width it can hold. Just the
    // layout is enlarged; the real target keeps its size, since nothing is meant to be drawn.
    GetMutableScreenLayout(0).SetTarget(iVector2(70000, kHeight), iRect(0, 0, 70000, kHeight));
    Capture(1);
    // The size is checked before rendering, so a skipped frame does not call the view renderer.
    EXPECT_EQ(m_renders, 0u);
    SetViewport(kWidth, kHeight);
    Capture(1);
    Finish();
    EXPECT_TRUE(Logged("Capture skipped: a 70000 x 32 frame does not fit a TGA image"));
    // The skipped frame took no number, so the next one that fits is still image 0.
    EXPECT_EQ(CaptureNames(), (std::vector<std::string>{"capture0000000.tga"}));
}

TEST_F(CapturerTest, StatusLinesGoToTheCurrentDebugDrawing)
{
    test::RecordingDebugDraw recorder;
    // Declared after the recorder, so it is destroyed first and does not outlast the object it
    // points to.
    test::ScopedCurrentDebugDraw current(&recorder);
    Start(2, 0, true);
    Capture(3);
    const auto shapes = recorder.GetShapes(test::RecordingDebugDraw::Kind::Message);
    // Three lines for each of three frames; indices 6 to 8 are those of the last one. By then one
    // image of two samples is complete, and its 8210 bytes round to 0.00 GiB.
    ASSERT_EQ(shapes.size(), 9u);
    EXPECT_EQ(shapes[6].text, "Capturing... 1 (0.00 GiB)");
    // Just the fixed start of the buffer lines is compared, since their figures can vary with the
    // worker's progress.
    EXPECT_EQ(shapes[7].text.rfind("Buffered Frames: ", 0), 0u);
    EXPECT_EQ(shapes[8].text.rfind("Buffered Data: ", 0), 0u);
    const float ys[] = {184.0f, 200.0f, 216.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[6 + i].rect, fpRect(160.0f, ys[i], 1000.0f, 1000.0f));
        EXPECT_EQ(shapes[6 + i].anchor, 8);
        EXPECT_EQ(shapes[6 + i].color, 0xFFFFFFFFu);
        EXPECT_EQ(shapes[6 + i].lifetime, 0.0f);
    }
}

} // namespace
} // namespace zov
