/*
 * Renders extra views of the running program and saves them as numbered TGA images. CaptureFrame
 * counts frames in groups of m_samplesPerImage, renders each eye, sums the pixels if averaging is
 * on, and on the last frame of a group hands the finished image to a worker queue. WriteImage runs
 * there, so file access does not hold up rendering. The sums and the read buffer belong to the
 * capturing side, and the file number is used by the queued jobs. FindNextCaptureNumber has to be
 * queued before the first image.
 */
#include "Capturer.h"

#include "Assert.h"
#include "FileHandler.h"
#include "IDebugDraw.h"
#include "IRenderState.h"
#include "LogHandler.h"
#include "PackedColor.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"
#include "fpRect.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

namespace zov {

namespace {

constexpr const char* kCaptureFolder = "Captures";
constexpr size_t kTgaHeaderSize = 18;
// A TGA header stores width and height in 16 bits each.
constexpr int32_t kTgaMaxSide = 0xFFFF;
// Each channel sum of an averaged pixel has 16 bits: 257 x 255 = 65535.
constexpr uint64_t kMaxSummedFrames = 257;
constexpr int32_t kLogLevelError = 3;

void LogCaptureError(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(0, static_cast<LogHandler::LevelType>(kLogLevelError), message, __FILE__, __LINE__, "", "Capture");
}

std::string FormatFixed2(double value)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

// The number in front of ".tga" of a capture file path; false when the name
// does not end in digits and ".tga".
bool ParseCaptureNumber(const std::string& path, uint64_t& number)
{
    constexpr std::string_view kExtension = ".tga";
    if (path.size() <= kExtension.size() ||
        path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
        return false;
    }
    const size_t end = path.size() - kExtension.size();
    // Walks back from the extension over the digits: "Captures/left0000012.tga" gives 12. At most
    // 18 digits are accepted, which always fit in 64 bits.
    size_t start = end;
    while (start > 0 && path[start - 1] >= '0' && path[start - 1] <= '9') {
        --start;
    }
    // More digits than a 64-bit number holds are no capture of ours.
    if (start == end || end - start > 18) {
        return false;
    }
    number = 0;
    for (size_t i = start; i < end; ++i) {
        number = number * 10 + static_cast<uint64_t>(path[i] - '0');
    }
    return true;
}

// Stores the low byte first, as TGA demands, whatever the byte order of the machine: 1920 is
// 0x0780 and becomes 0x80, 0x07.
void PutLittle16(uint8_t* out, int32_t value)
{
    out[0] = static_cast<uint8_t>(value & 0xFF);
    out[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace

// Each queued image job holds a copy of this pointer, so its use count less the static's own
// reference is the number of images not yet written. The counter is shared by all capturers.
const NrJobsCounter& GetCaptureJobCounter()
{
    static const NrJobsCounter counter = std::make_shared<EmptyStruct>();
    return counter;
}

Capturer::Capturer(uint64_t samplesPerImage, int accumulateMode, bool mono, ViewRenderer renderView)
    : m_samplesPerImage(samplesPerImage)
    , m_accumulateMode(accumulateMode)
    , m_mono(mono)
    , m_renderView(std::move(renderView))
{
    ASSERT_RELEASE(samplesPerImage >= 1, "Capturer needs at least one sample per image");
    ASSERT_RELEASE(accumulateMode >= 0 && accumulateMode <= 2, "Unknown capture accumulate mode " << accumulateMode);
    // Mode 2 averages only the later part of each group: of 5 samples it skips 2 and sums 3. This
    // count must agree with the start index d in CaptureFrame, or the 16-bit channel sums could
    // overflow.
    const uint64_t summed = accumulateMode == 2 ? (samplesPerImage + 1) / 2 : samplesPerImage;
    ASSERT_RELEASE(accumulateMode == 0 || summed <= kMaxSummedFrames,
                   "Capturer cannot average " << summed << " frames; at most " << kMaxSummedFrames);

    const iRect& viewport = GetScreenLayout(0).viewport;
    PrepareBuffers(viewport.w, viewport.h);

    m_workQueue = NewThreadedWorkQueue();
    // Queued ahead of any image, because WriteImage takes its number from what this job finds.
    m_workQueue->Push([this] { FindNextCaptureNumber(); });
}

Capturer::~Capturer()
{
    // The queued jobs use this object: the worker finishes them before it stops.
    m_workQueue.reset();
}

// Sizes the buffers for a viewport and returns false for an empty one. An unchanged size keeps the
// running sums. A new size clears them together with m_summedFrames, so that an average never
// mixes frames of different dimensions.
bool Capturer::PrepareBuffers(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (width == m_width && height == m_height) {
        return true;
    }
    m_width = width;
    m_height = height;
    m_pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    m_readBuffer.assign(m_pixelCount, 0);
    if (m_accumulateMode != 0) {
        for (std::vector<uint32_t>& sums : m_accumulators) {
            sums.assign(m_pixelCount, 0);
        }
        m_summedFrames = 0;
    }
    return true;
}

void Capturer::CaptureFrame()
{
    // The position of this frame in its group, with d the first position that is summed. With 8
    // samples in mode 2, d is 4, and positions 4 to 7 are summed; the image is written at 7.
    const uint64_t b = m_frameCount % m_samplesPerImage;
    const uint64_t d = m_accumulateMode == 2 ? m_samplesPerImage / 2 : 0;
    const bool lastFrame = b == m_samplesPerImage - 1;
    const bool averaging = m_accumulateMode != 0;

    // Without averaging only the last frame of a group is rendered; the others just advance the
    // count.
    if (lastFrame || (averaging && b >= d)) {
        const ScreenLayout& layout = GetScreenLayout(0);
        const int32_t width = layout.viewport.w;
        const int32_t height = layout.viewport.h;
        const bool tooLarge = width > kTgaMaxSide || height > kTgaMaxSide;
        if (tooLarge && !m_reportedOversize) {
            LogCaptureError(
                (boost::format("Capture skipped: a %1% x %2% frame does not fit a TGA image") % width % height).str());
        }
        // Remembering the state logs the error once per run of oversized frames, and again if the
        // size fits for a while and then grows too large.
        m_reportedOversize = tooLarge;

        if (!tooLarge && PrepareBuffers(width, height)) {
            if (averaging && b == d) {
                for (std::vector<uint32_t>& sums : m_accumulators) {
                    std::fill(sums.begin(), sums.end(), 0u);
                }
                m_summedFrames = 0;
            }
            if (averaging) {
                // Counted once per frame, not per eye, since each eye has its own sums and both
                // are divided by this number.
                ++m_summedFrames;
            }

            const StereoModeEnum monoEyes[] = {kStereoMono};
            const StereoModeEnum stereoEyes[] = {kStereoLeft, kStereoRight};
            const StereoModeEnum* eyes = m_mono ? monoEyes : stereoEyes;
            const int eyeCount = m_mono ? 1 : 2;
            IRenderState& state = GetRenderState();
            // The left eye must come before the right one: WriteImage moves on to the next file
            // number after the right image.
            for (int e = 0; e < eyeCount; ++e) {
                const StereoModeEnum eye = eyes[e];
                state.ClearColorAndDepth();
                RenderContext context;
                context.screenIndex = 0;
                context.stereoEye = eye;
                state.SetViewport(layout);
                if (m_renderView) {
                    m_renderView(context);
                }

                std::shared_ptr<uint32_t[]> image;
                uint32_t* target = m_readBuffer.data();
                if (lastFrame) {
                    // The last frame gets a buffer of its own, because the worker reads it after
                    // this method has returned. Earlier frames are only summed and can share
                    // m_readBuffer.
                    image = std::make_shared<uint32_t[]>(m_pixelCount);
                    target = image.get();
                }
                state.ReadViewportPixelsBGRA(GetScreenLayout(0), target);

                if (averaging) {
                    // Left uses the first pair of sums; right and mono use the second.
                    const int pair = eye == kStereoLeft ? 0 : 1;
                    Accumulate(pair, target);
                    if (lastFrame) {
                        Average(pair, target);
                    }
                }
                if (lastFrame) {
                    // The size is captured by value, as PrepareBuffers may change the members
                    // before the job runs. The captured counter marks the job as waiting until it
                    // is destroyed.
                    m_workQueue->Push([this, eye, image, width, height, counter = GetCaptureJobCounter()] {
                        WriteImage(eye, image, width, height, counter);
                    });
                }
            }
        }
    }

    // Skipped frames count too, so the grouping stays in step with the calls.
    ++m_frameCount;
    ShowStatus();
}

// Adds a frame to the sums with two channels packed in each 32-bit word, 16 bits apart. The pixel
// 0x11223344 adds 0x00220044 to the first word and 0x00110033 to the second. No channel carries
// into its neighbour as long as the frame limit checked in the constructor holds.
void Capturer::Accumulate(int pair, const uint32_t* pixels)
{
    uint32_t* first = m_accumulators[pair * 2].data();
    uint32_t* second = m_accumulators[pair * 2 + 1].data();
    for (uint64_t i = 0; i < m_pixelCount; ++i) {
        const uint32_t p = pixels[i];
        first[i] += p & 0x00FF00FFu;
        second[i] += (p >> 8) & 0x00FF00FFu;
    }
}

void Capturer::Average(int pair, uint32_t* target) const
{
    // The frames actually summed: (N + 1) / 2 in mode 2 and N in mode 1,
    // fewer when the viewport changed size during the image.
    const uint32_t count = static_cast<uint32_t>(std::max<uint64_t>(m_summedFrames, 1));
    const uint32_t* first = m_accumulators[pair * 2].data();
    const uint32_t* second = m_accumulators[pair * 2 + 1].data();
    for (uint64_t i = 0; i < m_pixelCount; ++i) {
        // Each 16-bit half is divided on its own and rounded down: channel values 10 and 13 over
        // two frames give 23 / 2 = 11.
        const uint32_t b0 = (first[i] & 0xFFFFu) / count;
        const uint32_t b1 = (second[i] & 0xFFFFu) / count;
        const uint32_t b2 = (first[i] >> 16) / count;
        const uint32_t b3 = (second[i] >> 16) / count;
        // Puts the channels back where Accumulate took them from: the first word holds bytes 0 and
        // 2, the second bytes 1 and 3.
        target[i] = b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    }
}

void Capturer::ShowStatus() const
{
    IDebugDraw* debugDraw = GetCurrentDebugDraw();
    if (debugDraw == nullptr) {
        return;
    }
    const double bytesPerFrame = static_cast<double>(m_pixelCount) * 4.0;
    // Less the reference held by the static counter itself. The worker may finish jobs meanwhile,
    // so this is a momentary figure for display.
    const uint64_t waiting = static_cast<uint64_t>(GetCaptureJobCounter().use_count() - 1);
    // Clearing the lowest bit rounds down to an even count, in line with the halved number shown:
    // after 5 frames the text says 2 and the size covers 4.
    const double capturedGiB = static_cast<double>(m_frameCount & ~uint64_t{1}) * bytesPerFrame / 1073741824.0;
    const double bufferedMiB = static_cast<double>(waiting) * bytesPerFrame / 1048576.0;

    const int32_t anchor = 8;
    const float lifetime = 0.0f;
    debugDraw->DrawMessage(
        (boost::format("Capturing... %1% (%2% GiB)") % (m_frameCount / 2) % FormatFixed2(capturedGiB)).str(),
        fpRect(160.0f, 184.0f, 1000.0f, 1000.0f), anchor, GetWhiteColor(), lifetime);
    debugDraw->DrawMessage((boost::format("Buffered Frames: %1%") % waiting).str(),
                           fpRect(160.0f, 200.0f, 1000.0f, 1000.0f), anchor, GetWhiteColor(), lifetime);
    debugDraw->DrawMessage((boost::format("Buffered Data: %1% MiB") % FormatFixed2(bufferedMiB)).str(),
                           fpRect(160.0f, 216.0f, 1000.0f, 1000.0f), anchor, GetWhiteColor(), lifetime);
}

// Continues after the highest number among the left-eye files of earlier runs, so that those are
// not overwritten: with 3 and 7 present the next is 8, unless m_nextNumber is already higher.
void Capturer::FindNextCaptureNumber()
{
    FileHandler::CreateDirectory(kCaptureFolder, FileHandler::User);
    std::vector<std::string> files;
    FileHandler::FindFiles(kCaptureFolder, "left*.tga", files, false, FileHandler::User);
    for (const std::string& path : files) {
        uint64_t number = 0;
        if (ParseCaptureNumber(path, number) && number < UINT64_MAX) {
            m_nextNumber = std::max(m_nextNumber, number + 1);
        }
    }
}

// Writes one image on the worker. The left image uses the number without advancing it and the
// right one uses it and then advances, so a stereo pair shares a number, such as left0000012 and
// right0000012. A mono image advances each time. The number is used up even when writing fails.
void Capturer::WriteImage(StereoModeEnum eye, std::shared_ptr<uint32_t[]> pixels, int32_t width, int32_t height,
                          NrJobsCounter /*counter*/)
{
    const uint64_t number = m_nextNumber;
    if (eye != kStereoLeft) {
        m_nextNumber += 1;
    }
    // An eighth digit would break the numbering that the next run reads back.
    if (number > kMaxCaptureNumber) {
        // Logged once, since every later image would end here as well.
        if (!m_reportedNumbersExhausted) {
            LogCaptureError("Capture stopped: no seven-digit file number is left");
            m_reportedNumbersExhausted = true;
        }
        return;
    }

    const char* pattern = eye == kStereoLeft    ? "Captures/left%1%.tga"
                          : eye == kStereoRight ? "Captures/right%1%.tga"
                                                : "Captures/capture%1%.tga";
    std::ostringstream digits;
    // Pads with zeros to seven digits, 12 becoming "0000012", so that names sort in capture order.
    digits << std::setw(7) << std::setfill('0') << number;
    const std::string name = (boost::format(pattern) % digits.str()).str();
    const std::string path = FileHandler::GetFullPath(FileHandler::User, name);

    uint8_t header[kTgaHeaderSize] = {};
    header[2] = 2; // uncompressed true-colour
    PutLittle16(header + 12, width);
    PutLittle16(header + 14, height);
    header[16] = 32;   // bits per pixel
    // Rows are written in buffer order, so with this origin the bottom row has to come first in
    // the pixels.
    header[17] = 0x08; // 8 alpha bits, origin at the lower left

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        LogCaptureError("Could not open capture file " + path);
        return;
    }
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    bool written = std::fwrite(header, 1, kTgaHeaderSize, file) == kTgaHeaderSize;
    written = written && std::fwrite(pixels.get(), sizeof(uint32_t), pixelCount, file) == pixelCount;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered data may reach the disk only at this point.
    written = std::fclose(file) == 0 && written;
    if (!written) {
        // A cut-off image is no use to anyone: do not leave it behind.
        std::remove(path.c_str());
        LogCaptureError("Could not write capture file " + path);
    }
}

} // namespace zov
