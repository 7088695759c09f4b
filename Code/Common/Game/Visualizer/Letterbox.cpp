#include "Letterbox.h"

#include "BlendMode.h"
#include "Color4.h"
#include "FrameTime.h"
#include "IPrimitiveBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"

#include <algorithm>
#include <cmath>

namespace zov {
namespace {

} // namespace

Letterbox::Letterbox()
    : m_normalAspect(SettingsHandler::ReadFloat("Visualizer.LetterBoxingAspectRatio"))
    , m_thickAspect(SettingsHandler::ReadFloat("Visualizer.LetterBoxingAspectRatioThick"))
    , m_easeTime(SettingsHandler::ReadFloat("Visualizer.LetterBoxingEaseTime"))
{
}

void Letterbox::Update(const FrameTime& frame)
{
    const float dt = frame.m_step;
    if (m_mode != 0) {
        // Once fully shown the size stays, whatever mode comes next, until the bars have gone.
        if (m_shownTime < m_easeTime) {
            m_shownTime = std::min(m_shownTime + dt, m_easeTime);
            m_currentAspect = m_mode == 2 ? m_thickAspect : m_normalAspect;
        }
    } else if (m_shownTime > 0.0f) {
        m_shownTime = std::max(m_shownTime - dt, 0.0f);
    }
}

float Letterbox::GetBarHeight(const ScreenLayout& layout) const
{
    // A non-positive aspect names no frame at all; dividing by it would size the bars
    // from an infinity.
    if (m_shownTime <= 0.0f || !(m_currentAspect > 0.0f)) {
        return 0.0f;
    }
    const float safeArea = SettingsHandler::ReadFloat("Screen.SafeAreaScale");
    const float full =
        std::round((layout.virtualSize.y - layout.virtualSize.x / m_currentAspect + safeArea * layout.visibleRect.h) *
                   0.5f);
    // The shown time never passes the ease time, so a positive one means a positive ease time.
    const float remaining = 1.0f - std::min(m_shownTime / m_easeTime, 1.0f);
    return full * (1.0f - remaining * remaining);
}

void Letterbox::Render(RenderContext& context) const
{
    if (context.primitives == nullptr) {
        return;
    }
    const ScreenLayout& layout = context.GetScreenLayout();
    const float height = GetBarHeight(layout);
    if (height == 0.0f) {
        return;
    }
    const fpRect& visible = layout.visibleRect;
    const uint32_t black = Color4(0.0f, 0.0f, 0.0f, 1.0f).ToPackedRGBA8();
    IPrimitiveBatch& batch = *context.primitives;
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    batch.AddFilledRect(fpRect{visible.x, visible.y, visible.w, height}, black);
    batch.AddFilledRect(fpRect{visible.x, visible.y + visible.h - height, visible.w, height}, black);
    batch.Flush();
}

} // namespace zov
