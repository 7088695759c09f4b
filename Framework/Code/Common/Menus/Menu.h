#pragma once

#include "ConnectionTag.h"
#include "FocusNavigator.h"
#include "MenuItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A whole screen (or screen-sized layer) built from one named sprite of a
// sprite set: sits on one screen of the screen table, fills its visible
// rectangle minus the safe-area margin, plays "intro", "idle" and "outro"
// around its life and moves focus between its direct children.
//
// Lifecycle: intro → idle (looping) → Close → outro (input swallowed) →
// closed flag and callback. The owner destroys it once closed.
class Menu : public MenuItem
{
public:
    // Stops on a release assertion when the set or the sprite is missing.
    Menu(MenuComponents* components, const std::string& spriteSetPath, const std::string& spriteName);
    // Without sprite, on the given layer (popups, debug menus).
    Menu(MenuComponents* components, int layer);
    ~Menu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void OnAnimationFinished(const std::string& name) override;

    // Plays the outro when there is one, else closes at once; once only.
    virtual void Close();
    // The outro is playing or has played.
    virtual bool IsClosing();
    // Fits the menu to its screen minus the safe-area margin.
    virtual void UpdateScreenRect();
    virtual void OnClosed();

    bool Focus(MenuItem* item);
    bool FocusFirst();

    bool IsClosed() const { return m_closed; }
    void SetOnClose(std::function<void()> callback) { m_onClose = std::move(callback); }
    int GetLayer() const { return m_layer; }
    float GetSafeAreaScale() const { return m_safeAreaScale; }
    FocusNavigator& GetNavigator() { return *m_navigator; }
    const FocusNavigator& GetNavigator() const { return *m_navigator; }

protected:
    void InitMenu();

private:
    struct Setup
    {
        SpriteRef sprite;
        int layer = 0;
    };
    static Setup LoadSprite(MenuComponents* components, const std::string& spriteSetPath,
                            const std::string& spriteName);
    Menu(MenuComponents* components, Setup setup);

protected:
    std::function<void()> m_onClose;
    bool m_closed = false;
    int m_layer = 0;
    float m_safeAreaScale = 0.0f;
    std::unique_ptr<FocusNavigator> m_navigator;
    EventConnections m_connections; // setting events, released with the menu
};

} // namespace zov
