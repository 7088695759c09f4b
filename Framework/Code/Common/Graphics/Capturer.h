#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zov {

class ThreadedWorkQueue;
struct RenderContext;

// Which image a capture renders: the values of RenderContext::stereoEye.
enum StereoModeEnum : int32_t
{
    kStereoMono = 0,
    kStereoLeft = 1,
    kStereoRight = 2,
};

// The shared object every queued capture image holds a copy of: its use count
// minus one is the number of images waiting to be written.
struct EmptyStruct
{
};
using NrJobsCounter = std::shared_ptr<EmptyStruct>;
const NrJobsCounter& GetCaptureJobCounter();

// Records the rendered screen as numbered uncompressed TGA images in the
// folder "Captures" of the user folder: "capture%1%.tga" for mono,
// "left%1%.tga" and "right%1%.tga" for the two eyes, %1% a seven-digit number.
//
// Every samplesPerImage-th call of CaptureFrame re-renders screen 0 through
// the view renderer, reads the pixels back and queues the image; with
// averaging the last frames of each image are summed and averaged (mode 1:
// all of them, mode 2: the last (N + 1) / 2). The pixel buffers follow the
// size of screen 0's viewport from frame to frame; each image is written with
// the size it was read with.
//
// Threading: construction, CaptureFrame and destruction on the main thread
// with the GL context current. The files are written by a worker thread of
// the capturer's own, in posting order; the next file number lives on that
// thread only. Destruction lets the worker write every image still queued.
class Capturer
{
public:
    // Draws screen 0 for the context (the engine's view rendering, which
    // sits above this layer); when empty the target is read as it stands.
    using ViewRenderer = std::function<void(RenderContext&)>;

    // samplesPerImage must be at least 1; accumulateMode is 0, 1 or 2, and an
    // averaged image may sum at most 257 frames (its channel sums have 16 bits).
    Capturer(uint64_t samplesPerImage, int accumulateMode, bool mono, ViewRenderer renderView);
    ~Capturer();
    Capturer(const Capturer&) = delete;
    Capturer& operator=(const Capturer&) = delete;

    // Once per presented frame, after the buffer swap: renders and reads back
    // when the frame is due, queues the image when it is complete, and shows
    // the capture status through the current debug drawing.
    void CaptureFrame();

    uint64_t GetFrameCount() const { return m_frameCount; }

    // The last file number the capture can write.
    static constexpr uint64_t kMaxCaptureNumber = 9999999;

private:
    // Worker thread: creates the folder and continues after the highest
    // left-eye number already there.
    void FindNextCaptureNumber();
    // Worker thread: writes one image of width x height pixels (bottom row first).
    void WriteImage(StereoModeEnum eye, std::shared_ptr<uint32_t[]> pixels, int32_t width, int32_t height,
                    NrJobsCounter counter);

    // Sizes the buffers for the current viewport; a new size restarts the
    // sums of an image being averaged. False when nothing can be captured.
    bool PrepareBuffers(int32_t width, int32_t height);
    void Accumulate(int pair, const uint32_t* pixels);
    void Average(int pair, uint32_t* target) const;
    void ShowStatus() const;

    uint64_t m_pixelCount = 0;
    uint64_t m_frameCount = 0;
    uint64_t m_nextNumber = 0;               // worker thread only
    bool m_reportedNumbersExhausted = false; // worker thread only
    uint64_t m_samplesPerImage;
    int m_accumulateMode;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint32_t> m_readBuffer;
    // Left eye first and second, then mono/right eye first and second; the
    // first of a pair sums bytes 0 and 2 of each pixel, the second bytes 1 and 3.
    std::vector<uint32_t> m_accumulators[4];
    // Frames summed into the accumulators since they were last cleared.
    uint64_t m_summedFrames = 0;
    bool m_mono;
    bool m_reportedOversize = false;
    ViewRenderer m_renderView;
    std::unique_ptr<ThreadedWorkQueue> m_workQueue;
};

} // namespace zov
