#pragma once

namespace zov {

class SystemComponents;
struct FrameTime;

// The developer overlay of update rate and draw statistics over the last
// screen, in the debug font. It samples every fixed step whatever its
// visibility and rebuilds its texts at most every 0.5 s while visible. Free
// functions over module state; main thread only.
namespace PerfOverlay {

// At start-up, after debug drawing: remembers the components (asset handler
// and debug font) and declares the overlay's "minmax" toggle.
void Init(SystemComponents& components);
// Forgets the components and releases the laid-out texts.
void Shutdown();
void SetVisible(bool visible);
// 1 / the unscaled step length. Infinity and NaN are ignored; anything else
// is clamped to 0.1..1000 and sampled.
void AddStepRate(float rate);
// Once per fixed step, after AddStepRate.
void Update(const FrameTime& time);

} // namespace PerfOverlay

} // namespace zov
