#pragma once

#include <cstddef>
#include <cstdint>

namespace zov {

// Running totals of the GL work the renderer issues, for tests, benchmarks
// and the performance overlay. Main thread only, like every GL call.
//
// A state change is one renderer-level switch, however many GL calls it
// takes: a blend mode set, a program made current, a texture bound for a
// run, a framebuffer bound, the scissor test turned on or off.
//
// State calls are the single GL calls behind them that the state cache lets
// through (binds, enables, attribute pointers, texture units, program, depth,
// culling), each uniform upload, and one per blend mode applied: what a flush
// repeating the previous one's state should no longer make.
struct RenderCounters
{
    uint64_t drawCalls = 0; // glDrawElements / glDrawArrays issued
    uint64_t stateChanges = 0;
    uint64_t stateCalls = 0;
    uint64_t bufferUploads = 0; // vertex data handed to the GL
    uint64_t bytesUploaded = 0;
};

const RenderCounters& GetRenderCounters();
void ResetRenderCounters();

// Called by the GL layer next to the GL calls they count.
void CountDrawCall();
void CountStateChange();
void CountStateCall();
void CountBufferUpload(size_t bytes);

} // namespace zov
