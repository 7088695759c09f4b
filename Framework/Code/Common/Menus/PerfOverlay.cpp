#include "PerfOverlay.h"

#include "AssetHandler.h"
#include "DebugMenuEntry.h"
#include "Font.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "MovingAverage.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemClock.h"
#include "SystemComponents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace zov {

namespace {

constexpr int32_t kSampleCount = 100;
constexpr float kRefreshSeconds = 0.5f;
constexpr float kMinimumRate = 0.1f;
constexpr float kMaximumRate = 1000.0f;
constexpr float kBoxWidth = 300.0f;
constexpr float kBoxHeight = 39.0f;
constexpr size_t kTextBufferSize = 256;

// Markup colours of the traffic light: grey, yellow, red.
const char* const kMarkupColors[3] = {"0.6,0.6,0.6,1", "0.6,0.6,0,1", "0.75,0,0,1"};

// The extremes of one quantity since the last refresh.
struct Extremes
{
    float m_min = std::numeric_limits<float>::max();
    float m_max = std::numeric_limits<float>::min();

    void Fold(float value)
    {
        m_min = std::min(m_min, value);
        m_max = std::max(m_max, value);
    }
    void Reset() { *this = Extremes(); }
};

struct OverlayState
{
    SystemComponents* m_components = nullptr;
    bool m_visible = false;
    bool m_minMax = false;
    float m_refreshCountdown = 0.0f;
    MovingAverage m_stepRates{kSampleCount};
    MovingAverage m_updateIntervals{kSampleCount};
    MovingAverage m_renderIntervals{kSampleCount};
    Extremes m_stepRateExtremes;
    Extremes m_updateIntervalExtremes;
    Extremes m_renderIntervalExtremes;
    double m_lastUpdate = 0.0;
    int32_t m_drawCalls = 0;
    int32_t m_triangles = 0;
    int32_t m_renderCount = 0;
    int32_t m_shownDrawCalls = -1;
    int32_t m_shownTriangles = -1;
    int32_t m_fpsColorIndex = 0;
    std::string m_fpsText;
    std::string m_drawCallText;
    FontLayoutPtr m_fpsLine;
    FontLayoutPtr m_drawCallLine;
};

OverlayState& State()
{
    static OverlayState state;
    return state;
}

// The 0-2 traffic-light index of a value against its two thresholds.
int32_t ColorIndex(int32_t value, int32_t yellowAbove, int32_t redAbove)
{
    return (value > yellowAbove ? 1 : 0) + (value > redAbove ? 1 : 0);
}

FontLayoutPtr LayOut(const OverlayState& state, const std::string& text, const fpRect& box)
{
    return FontLayout::CreateLine(state.m_components->m_assetHandler, state.m_components->m_debugFont, text, box,
                                  Anchor::NorthWest);
}

void Refresh(OverlayState& state)
{
    const fpRect& visible = GetLastScreenLayout().visibleRect;
    const fpVector2 origin(visible.x + 5.0f, visible.y + 5.0f);
    const float lineHeight =
        state.m_components->m_debugFont ? static_cast<float>(state.m_components->m_debugFont->GetLineHeight()) : 0.0f;

    const float stepRate = state.m_stepRates.GetAverage();
    const float updateInterval = state.m_updateIntervals.GetAverage();
    const float renderInterval = state.m_renderIntervals.GetAverage();
    state.m_fpsColorIndex = (1.0f / renderInterval < 59.0f ? 1 : 0) + (1.0f / renderInterval < 50.0f ? 1 : 0);

    char buffer[kTextBufferSize];
    if (state.m_minMax) {
        std::snprintf(buffer, sizeof(buffer), "fps: [%.1f, %.1f] ([%.1f, %.1f])",
                      1.0 / state.m_updateIntervalExtremes.m_max, 1.0 / state.m_updateIntervalExtremes.m_min,
                      static_cast<double>(state.m_stepRateExtremes.m_min),
                      static_cast<double>(state.m_stepRateExtremes.m_max));
    } else {
        std::snprintf(buffer, sizeof(buffer), "fps: %.1f (%.1f)", 1.0 / updateInterval, static_cast<double>(stepRate));
    }
    if (state.m_fpsText != buffer) {
        state.m_fpsText = buffer;
        state.m_fpsLine = LayOut(state, state.m_fpsText, fpRect(origin.x, origin.y, kBoxWidth, kBoxHeight));
    }

    if (state.m_renderCount > 0) {
        state.m_drawCalls /= state.m_renderCount;
        state.m_triangles /= state.m_renderCount;
    }
    if (state.m_drawCalls != state.m_shownDrawCalls || state.m_triangles != state.m_shownTriangles) {
        state.m_shownDrawCalls = state.m_drawCalls;
        state.m_shownTriangles = state.m_triangles;
        std::snprintf(buffer, sizeof(buffer), "{color %s}dc/tris: {color %s}%d {color %s}/ {color %s}%d",
                      kMarkupColors[0], kMarkupColors[ColorIndex(state.m_drawCalls, 750, 1000)], state.m_drawCalls,
                      kMarkupColors[0], kMarkupColors[ColorIndex(state.m_triangles, 750000, 1000000)],
                      state.m_triangles);
        state.m_drawCallText = buffer;
        state.m_drawCallLine = LayOut(state, state.m_drawCallText,
                                      fpRect(origin.x, origin.y + lineHeight, kBoxWidth, kBoxHeight - lineHeight));
    }

    state.m_drawCalls = 0;
    state.m_triangles = 0;
    state.m_renderCount = 0;
    state.m_stepRateExtremes.Reset();
    state.m_updateIntervalExtremes.Reset();
    state.m_renderIntervalExtremes.Reset();
}

} // namespace

namespace PerfOverlay {

void Init(SystemComponents& components)
{
    State().m_components = &components;
    const DebugMenuEntry minMax(DebugMenuEntry::kToggle, "minmax", "perf");
}

void Shutdown()
{
    OverlayState& state = State();
    state.m_components = nullptr;
    state.m_fpsLine.reset();
    state.m_drawCallLine.reset();
}

void SetVisible(bool visible)
{
    State().m_visible = visible;
}

void AddStepRate(float rate)
{
    if (!std::isfinite(rate)) {
        return;
    }
    OverlayState& state = State();
    const float clamped = std::clamp(rate, kMinimumRate, kMaximumRate);
    state.m_stepRates.Push(clamped);
    state.m_stepRateExtremes.Fold(clamped);
}

void Update(const FrameTime& time)
{
    OverlayState& state = State();
    state.m_refreshCountdown -= time.m_step;

    const double now = GetAbsoluteTime();
    if (state.m_lastUpdate != 0.0) {
        const float interval = static_cast<float>(now - state.m_lastUpdate);
        state.m_updateIntervals.Push(interval);
        state.m_updateIntervalExtremes.Fold(interval);
    }
    state.m_lastUpdate = now;

    if (state.m_refreshCountdown > 0.0f || !state.m_visible || !state.m_components) {
        return;
    }
    state.m_refreshCountdown = kRefreshSeconds;
    Refresh(state);
}

} // namespace PerfOverlay

} // namespace zov
