/*
 * Measures the time between updates and between renders, gathers draw statistics and named
 * counters, and shows them as lines of text. The sampling functions write into one shared state
 * whether or not the overlay is visible. When the countdown has run out and the overlay is
 * visible, Update calls Refresh, which formats averages or extremes and lays out again just the
 * lines whose text changed. Render draws the stored layouts and never formats text itself. Until
 * Init has supplied the components, Update samples but does not refresh.
 */
#include "PerfOverlay.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "DebugMenuEntry.h"
#include "Font.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MovingAverage.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemClock.h"
#include "SystemComponents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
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
constexpr int32_t kMaximumPrecision = 9;

// Line colours of the traffic light, packed RGBA8: grey, yellow, red.
constexpr uint32_t kLineColors[3] = {0xFFA0A0A0u, 0xFF00A0A0u, 0xFF0000C0u};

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

// One named line. m_text is the text last formatted and serves to detect changes; m_line is its
// layout, null until the first refresh and also when there is no debug font.
struct OverlayCounter
{
    std::string m_label;
    std::string m_text;
    MovingAverage m_samples{kSampleCount};
    Extremes m_extremes;
    int32_t m_precision = 0;
    FontLayoutPtr m_line;
};

struct OverlayState
{
    SystemComponents* m_components = nullptr;
    bool m_visible = false;
    bool m_minMax = false;
    // Starts at 0 and keeps falling while the overlay is hidden, so an overlay shown after a
    // longer pause refreshes at the next update instead of waiting half a second.
    float m_refreshCountdown = 0.0f;
    MovingAverage m_stepRates{kSampleCount};
    MovingAverage m_updateIntervals{kSampleCount};
    MovingAverage m_renderIntervals{kSampleCount};
    Extremes m_stepRateExtremes;
    Extremes m_updateIntervalExtremes;
    Extremes m_renderIntervalExtremes;
    // Here and in m_lastRender, 0 means that no earlier call exists: the first call only stores
    // its time, since there is no interval to sample yet.
    double m_lastUpdate = 0.0;
    double m_lastRender = 0.0;
    int32_t m_drawCalls = 0;
    int32_t m_triangles = 0;
    int32_t m_renderCount = 0;
    // -1 differs from a real count of 0, so the first refresh writes the draw call line even if
    // nothing was drawn.
    int32_t m_shownDrawCalls = -1;
    int32_t m_shownTriangles = -1;
    int32_t m_fpsColorIndex = 0;
    std::string m_fpsText;
    std::string m_drawCallText;
    FontLayoutPtr m_fpsLine;
    FontLayoutPtr m_drawCallLine;
    // Ordered by name, so the lines keep their places between refreshes.
    std::map<std::string, OverlayCounter> m_counters;
};

OverlayState& State()
{
    static OverlayState state;
    return state;
}

// The 0-2 traffic-light index of a value against its two thresholds.
int32_t ColorIndex(int32_t value, int32_t yellowAbove, int32_t redAbove)
{
    // Each threshold exceeded adds one. Against 750 and 1000, a value of 750 gives 0, 800 gives 1
    // and 1200 gives 2.
    return (value > yellowAbove ? 1 : 0) + (value > redAbove ? 1 : 0);
}

FontLayoutPtr LayOut(const OverlayState& state, const std::string& text, const fpRect& box)
{
    if (!state.m_components->m_debugFont) {
        return nullptr; // a bundle without a font set (tools): the texts are kept, nothing is drawn
    }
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
    // Based on the render rate, while the numbers in the text come from update intervals and step
    // rates. An average interval of 0.018 s is about 55.6 per second and gives 1; 0.025 s is 40
    // per second, below both limits, and gives 2.
    state.m_fpsColorIndex = (1.0f / renderInterval < 59.0f ? 1 : 0) + (1.0f / renderInterval < 50.0f ? 1 : 0);

    char buffer[kTextBufferSize];
    if (state.m_minMax) {
        // The longest interval gives the lowest rate, so m_max comes first: intervals from 0.01 to
        // 0.02 s print as [50.0, 100.0].
        std::snprintf(buffer, sizeof(buffer), "fps: [%.1f, %.1f] ([%.1f, %.1f])",
                      1.0 / state.m_updateIntervalExtremes.m_max, 1.0 / state.m_updateIntervalExtremes.m_min,
                      static_cast<double>(state.m_stepRateExtremes.m_min),
                      static_cast<double>(state.m_stepRateExtremes.m_max));
    } else {
        std::snprintf(buffer, sizeof(buffer), "fps: %.1f (%.1f)", 1.0 / updateInterval, static_cast<double>(stepRate));
    }
    // Comparing the rounded text avoids a new layout when the value changes by less than the shown
    // decimal.
    if (state.m_fpsText != buffer) {
        state.m_fpsText = buffer;
        state.m_fpsLine = LayOut(state, state.m_fpsText, fpRect(origin.x, origin.y, kBoxWidth, kBoxHeight));
    }

    // The totals cover all frames since the last refresh: 3000 draw calls over 30 renders become
    // 100. The division drops the remainder, and the test avoids dividing by zero when no frame
    // was rendered in between.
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

    int32_t line = 2;
    for (auto& [name, counter] : state.m_counters) {
        // The format is built first so the precision becomes its digit count.
        char format[32];
        if (state.m_minMax) {
            // "%%" leaves a single "%" for the second pass: a precision of 2 builds "%s: [%.2f,
            // %.2f]", which is then filled with the label and both extremes.
            std::snprintf(format, sizeof(format), "%%s: [%%.%df, %%.%df]", counter.m_precision, counter.m_precision);
            std::snprintf(buffer, sizeof(buffer), format, counter.m_label.c_str(),
                          static_cast<double>(counter.m_extremes.m_min), static_cast<double>(counter.m_extremes.m_max));
        } else {
            std::snprintf(format, sizeof(format), "%%s: %%.%df", counter.m_precision);
            std::snprintf(buffer, sizeof(buffer), format, counter.m_label.c_str(),
                          static_cast<double>(counter.m_samples.GetAverage()));
        }
        if (counter.m_text != buffer) {
            counter.m_text = buffer;
            const float top = static_cast<float>(line) * lineHeight;
            counter.m_line = LayOut(state, counter.m_text,
                                    fpRect(origin.x, origin.y + top, kBoxWidth, std::max(kBoxHeight - top, 0.0f)));
        }
        // Extremes cover one refresh period, whereas m_samples is not reset here and carries its
        // samples on into the next one.
        counter.m_extremes.Reset();
        ++line;
    }

    // Totals and render count restart together, so that the next division again uses matching
    // frames.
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
    // Back to the start-up state: the lines and counters are released and a
    // later Init samples and shows from scratch.
    State() = OverlayState();
}

void SetVisible(bool visible)
{
    State().m_visible = visible;
}

void AddStepRate(float rate)
{
    // Tested before the clamp, which would turn positive infinity into a plausible 1000 and let
    // NaN through into the average.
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

    // Intervals are measured with the clock, while the refresh countdown above runs on the step
    // length.
    const double now = GetAbsoluteTime();
    if (state.m_lastUpdate != 0.0) {
        const float interval = static_cast<float>(now - state.m_lastUpdate);
        state.m_updateIntervals.Push(interval);
        state.m_updateIntervalExtremes.Fold(interval);
    }
    // Stored whether or not the overlay is visible, so the first interval after showing it does
    // not include the hidden time.
    state.m_lastUpdate = now;

    if (state.m_refreshCountdown > 0.0f || !state.m_visible || !state.m_components) {
        return;
    }
    state.m_refreshCountdown = kRefreshSeconds;
    Refresh(state);
}

void Render(RenderContext& context)
{
    OverlayState& state = State();
    const double now = GetAbsoluteTime();
    if (state.m_lastRender != 0.0) {
        const float interval = static_cast<float>(now - state.m_lastRender);
        state.m_renderIntervals.Push(interval);
        state.m_renderIntervalExtremes.Fold(interval);
    }
    state.m_lastRender = now;
    // Counted before the visibility test, just as AddDrawCalls and AddTriangles add regardless of
    // it, so that the totals and their divisor cover the same frames.
    ++state.m_renderCount;

    if (!state.m_visible || !context.quads) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // A layout is null before the first refresh or without a debug font; such a line is skipped.
    if (state.m_fpsLine) {
        state.m_fpsLine->Draw(quads, kLineColors[state.m_fpsColorIndex], Matrix4::Identity());
    }
    if (state.m_drawCallLine) {
        // This text carries its colours as markup, so white is passed; the fps and counter texts
        // get their colour from the argument instead.
        state.m_drawCallLine->Draw(quads, 0xFFFFFFFFu, Matrix4::Identity());
    }
    for (const auto& [name, counter] : state.m_counters) {
        if (counter.m_line) {
            counter.m_line->Draw(quads, kLineColors[0], Matrix4::Identity());
        }
    }
    quads.Flush();
}

void AddDrawCalls(int count)
{
    State().m_drawCalls += count;
}

void AddTriangles(int count)
{
    State().m_triangles += count;
}

void SetCounter(const std::string& name, int precision, float value)
{
    // Creates the counter on first use. It then stays listed until Shutdown, even if no further
    // values arrive.
    OverlayCounter& counter = State().m_counters[name];
    counter.m_label = name;
    // Beyond 9 digits a float shows only noise, and a negative count would
    // make the built format ask for an argument that is not there.
    counter.m_precision = std::clamp(precision, 0, kMaximumPrecision);
    counter.m_samples.Push(value);
    counter.m_extremes.Fold(value);
}

std::vector<std::string> GetLineTexts()
{
    const OverlayState& state = State();
    // These two entries are present even before the first refresh, as empty strings, so the
    // counter texts start at index 2.
    std::vector<std::string> texts{state.m_fpsText, state.m_drawCallText};
    for (const auto& [name, counter] : state.m_counters) {
        texts.push_back(counter.m_text);
    }
    return texts;
}

} // namespace PerfOverlay

} // namespace zov
