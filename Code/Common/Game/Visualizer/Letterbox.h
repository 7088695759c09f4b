#pragma once

namespace zov {

struct FrameTime;
struct RenderContext;
struct ScreenLayout;

// The black bars at the top and bottom of the screen that frame scripted scenes. The
// owner sets the mode before every Update (0 off, 1 normal, 2 thick); the bars ease in
// over the ease time and back out over the time they took. The bar size is chosen when
// they start to come in, so a switch between normal and thick while they are fully
// shown waits until they have gone. The aspects and the ease time are read from the
// settings once, at construction.
class Letterbox
{
public:
    Letterbox();

    void SetMode(int mode) { m_mode = mode; }
    void Update(const FrameTime& frame);
    // Both bars into the context's primitive batch, in screen coordinates.
    void Render(RenderContext& context) const;

    int GetMode() const { return m_mode; }
    // Seconds the bars have been coming in; 0 when there are none.
    float GetShownTime() const { return m_shownTime; }
    float GetCurrentAspect() const { return m_currentAspect; }
    // The height each bar has now on that screen, ease applied, in virtual units; 0
    // when none are drawn.
    float GetBarHeight(const ScreenLayout& layout) const;

private:
    int m_mode = 0;
    float m_shownTime = 0.0f;
    float m_currentAspect = 1.0f;
    float m_normalAspect = 0.0f;
    float m_thickAspect = 0.0f;
    float m_easeTime = 0.0f;
};

} // namespace zov
