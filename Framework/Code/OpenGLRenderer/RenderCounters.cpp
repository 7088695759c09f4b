/*
 * Keeps one set of totals for the whole program, which the Count functions add to;
 * GetRenderCounters returns a reference to that live object, so later counts and resets show
 * through it.
 */
#include "RenderCounters.h"

namespace zov {

namespace {

RenderCounters& Counters()
{
    static RenderCounters counters;
    return counters;
}

} // namespace

const RenderCounters& GetRenderCounters()
{
    return Counters();
}

void ResetRenderCounters()
{
    Counters() = RenderCounters();
}

void CountDrawCall()
{
    ++Counters().drawCalls;
}

void CountStateChange()
{
    ++Counters().stateChanges;
}

void CountStateCall()
{
    ++Counters().stateCalls;
}

void CountBufferUpload(size_t bytes)
{
    ++Counters().bufferUploads;
    Counters().bytesUploaded += bytes;
}

} // namespace zov
