#pragma once

#include "FontLayout.h"
#include "fpRect.h"

#include <string>

namespace zov {

class SystemComponents;
struct FrameTime;
struct RenderContext;

// The screen shown while a game is built or an encounter loads: its text in
// the debug font on black, fading in when shown and out when closed. Until the
// loader's own art exists there is no menu behind it. Main thread only.
//
// The fade time runs from 0 up to kFadeDuration while shown and back down to 0
// once closing; the alpha is fade time / kFadeDuration.
class LoadingScreen
{
public:
    static constexpr float kFadeDuration = 0.15f;

    // The components must outlive the screen.
    explicit LoadingScreen(SystemComponents& components);
    ~LoadingScreen();

    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Shows the screen without text.
    void Start();
    // Shows the screen with a text (empty: no text line), fading in from
    // nothing; a closing screen opens again.
    void SetText(const std::string& text);
    // Starts closing: over kFadeDuration, or at once when immediate. Only the
    // first call after the screen was shown counts.
    void Close(bool immediate = false);
    void Hide(bool immediate = false) { Close(immediate); }

    void Update(float dt);
    void Update(const FrameTime& time);
    // Draws while visible, into the view's visible rectangle.
    void Render(RenderContext& context);

    bool IsClosing() const { return m_closing; }
    float GetFadeTime() const { return m_fadeTime; }
    float GetAlpha() const;
    // Shown and not yet faded out.
    bool IsVisible() const { return m_shown && !(m_closing && m_fadeTime <= 0.0f); }
    const std::string& GetText() const { return m_text; }

private:
    SystemComponents& m_components;
    std::string m_text;
    bool m_shown = false;
    bool m_closing = false;
    float m_fadeTime = 0.0f;
    // The text laid out in the box it was last drawn in.
    FontLayoutPtr m_label;
    fpRect m_labelBox;
};

} // namespace zov
