#pragma once

namespace zov {

class IDebugDraw;

// The tactical game's debug drawing (world layer). The mission draws its overlays
// (path trees, spawn counts, tile-map views) here without knowing the UI toolkit's
// drawing; the game's start-up makes the object and installs it for the run.

// A release assertion while none is installed.
IDebugDraw& GetGameDebugDraw();
// Null when none is installed.
IDebugDraw* FindGameDebugDraw();
// Not owned: the installer keeps it alive until it installs null. Main thread.
void SetGameDebugDraw(IDebugDraw* draw);

} // namespace zov
