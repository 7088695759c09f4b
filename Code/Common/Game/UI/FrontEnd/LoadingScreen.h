#pragma once

#include "FontLayout.h"
#include "Sprite.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class SpriteManager;
class SystemComponents;
struct FrameTime;
struct RenderContext;

// The screen shown while a game is built, a cutscene or an encounter loads:
// opaque black with the turning "loader" sprite of "Menus/loader" in the
// middle of the main screen and an optional text line below it. Only sprite
// and text fade; the black does not. Main thread, except the sprite set's
// load, which runs on the worker.
//
// The fade time grows from 0 while shown (past kFadeDuration, where the
// alpha stays 1) and shrinks once closing: Hide sets it to kFadeDuration (0
// at once), so the fade-out always lasts kFadeDuration. The owner drops the
// screen once it is closing and the fade time is 0 or less.
class LoadingScreen : public std::enable_shared_from_this<LoadingScreen>
{
public:
    static constexpr float kFadeDuration = 0.15f;
    static constexpr const char* kSpriteSet = "Menus/loader";

    // The components must outlive the screen.
    explicit LoadingScreen(SystemComponents& components);
    ~LoadingScreen();

    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Shows the screen and loads the loader art in the background; the screen
    // must be held by a shared pointer (the load's completion holds one).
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
    void Render(RenderContext& context);

    // The loader art has arrived (null: it failed, and the screen stays plain black).
    void OnLoaded(const std::shared_ptr<SpriteManager>& set);

    bool IsClosing() const { return m_closing; }
    float GetFadeTime() const { return m_fadeTime; }
    float GetAlpha() const;
    // Shown and not yet faded out.
    bool IsVisible() const { return m_shown && !(m_closing && m_fadeTime <= 0.0f); }
    const std::string& GetText() const { return m_text; }
    Sprite* GetLoaderSprite() const { return m_loaderSprite.get(); }
    const FontLayoutPtr& GetTextLayout() const { return m_textLayout; }
    uint32_t GetTextColour() const { return m_textColour; }

private:
    SystemComponents& m_components;
    std::string m_text;
    bool m_shown = false;
    bool m_closing = false;
    float m_fadeTime = 0.0f;
    SpritePtr m_loaderSprite;
    FontLayoutPtr m_textLayout;
    uint32_t m_textColour = 0;
};

} // namespace zov
