/*
 * Covers the view in black with an opacity that follows a fade clock. SetText opens the screen and
 * Close reverses it; Update moves the clock between its two ends, and Render turns it into the one
 * alpha used for cover and text. The laid-out line is cached until the text or the visible
 * rectangle changes.
 */
#include "LoadingScreen.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "FrameTime.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SystemComponents.h"

#include <algorithm>

namespace zov {

LoadingScreen::LoadingScreen(SystemComponents& components) : m_components(components) {}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::Start()
{
    SetText(std::string());
}

void LoadingScreen::SetText(const std::string& text)
{
    if (text != m_text) {
        m_label.reset();
    }
    m_text = text;
    m_shown = true;
    m_closing = false;
    // The fade restarts from 0 even when the screen was already fully shown.
    m_fadeTime = 0.0f;
}

void LoadingScreen::Close(bool immediate)
{
    // A second call, even an immediate one, does not cut a running fade short.
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_fadeTime = immediate ? 0.0f : kFadeDuration;
}

void LoadingScreen::Update(float dt)
{
    if (!m_shown) {
        return;
    }
    if (m_closing) {
        m_fadeTime = std::max(0.0f, m_fadeTime - dt);
    } else {
        m_fadeTime = std::min(kFadeDuration, m_fadeTime + dt);
    }
}

void LoadingScreen::Update(const FrameTime& time)
{
    Update(time.m_step);
}

float LoadingScreen::GetAlpha() const
{
    // Half of the duration, 0.075 of 0.15 s, gives 0.5.
    return std::clamp(m_fadeTime / kFadeDuration, 0.0f, 1.0f);
}

void LoadingScreen::Render(RenderContext& context)
{
    if (!IsVisible()) {
        return;
    }
    const float alpha = GetAlpha();
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(visible, Color4(0.0f, 0.0f, 0.0f, alpha).ToPackedRGBA8());
    primitives.Flush();

    // Without a debug font the black cover is still drawn, just without its line.
    if (m_text.empty() || !m_components.m_debugFont) {
        return;
    }
    if (!m_label || !(m_labelBox == visible)) {
        m_labelBox = visible;
        m_label = FontLayout::CreateLine(m_components.m_assetHandler, m_components.m_debugFont, m_text, visible,
                                         Anchor::Centre);
    }
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_label->Draw(quads, Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8());
    quads.Flush();
}

} // namespace zov
