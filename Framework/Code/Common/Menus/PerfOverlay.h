#pragma once

#include <string>
#include <vector>

namespace zov {

class SystemComponents;
struct FrameTime;
struct RenderContext;

// The developer overlay of update rate and draw statistics over the last
// screen, in the debug font. It samples every fixed step whatever its
// visibility and rebuilds its texts at most every 0.5 s while visible. Free
// functions over module state; main thread only.
namespace PerfOverlay {

// At start-up, after debug drawing: remembers the components (asset handler
// and debug font) and declares the overlay's "minmax" toggle.
void Init(SystemComponents& components);
// Forgets the components, releases the texts and counters and resets the samples.
void Shutdown();
void SetVisible(bool visible);
// 1 / the unscaled step length. Infinity and NaN are ignored; anything else
// is clamped to 0.1..1000 and sampled.
void AddStepRate(float rate);
// Once per fixed step, after AddStepRate.
void Update(const FrameTime& time);
// Once per frame: samples the render interval, then, when visible, draws the
// lines in one pass of the context's quad batch.
void Render(RenderContext& context);
// Draw calls and triangles of the frame; shown as per-frame averages.
void AddDrawCalls(int count);
void AddTriangles(int count);
// Samples a named counter, shown on a line of its own with precision digits
// after the decimal point (0..9). Counters are listed by name.
void SetCounter(const std::string& name, int precision, float value);
// The texts of the lines as last refreshed: fps, draw calls, then the counters.
std::vector<std::string> GetLineTexts();

} // namespace PerfOverlay

} // namespace zov
