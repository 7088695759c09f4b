#pragma once

#include "ConnectionTag.h"
#include "iVector2.h"

#include <string>

struct SDL_Window;
struct SDL_Cursor;
struct SDL_WindowEvent;
typedef void* SDL_GLContext;

namespace zov {

// The program's one window with its OpenGL context and mouse cursor, and the
// rules that tie them to the Screen.* settings: the windowed size follows
// every resize while windowed (Screen.WindowSize), the display the window was
// moved to is stored (Screen.Display), and fullscreen changes are requested
// through Screen.Fullscreen and applied once per loop iteration.
//
// The window always opens windowed; a stored fullscreen setting takes effect
// at the first ApplyFullscreenChange. Screen 0 of the screen table follows
// the window's size.
//
// Needs the settings store and the system events for its whole life. Main
// thread only.
class GameWindow
{
public:
    GameWindow() = default;
    // Forgets the window, the context and the cursor (DestroyWindowAndContext).
    ~GameWindow();

    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window titled so from the Screen.* settings with its icon,
    // cursor and OpenGL context, and checks what the program needs of the
    // OpenGL implementation. SDL's video must be initialised. Throws
    // MainError with the text the player is shown.
    void Create(const std::string& title);

    // After the engine has started: applies the screen settings (VSync,
    // window size, mouse grab) and follows their changes from then on.
    void ApplySettings();

    // Frees the cursor, deletes the OpenGL context and destroys the window,
    // each when present, and forgets them.
    void DestroyWindowAndContext();
    // Frees the cursor alone (the exit sequence keeps the window to the end).
    void FreeCursor();

    // The window events the window reacts to: moves, resizes, focus changes.
    void HandleWindowEvent(const SDL_WindowEvent& event);
    // Alt+Return: asks for the opposite of the current mode through the setting.
    void ToggleFullscreenSetting();
    // Switches mode when the setting asks for a change.
    void ApplyFullscreenChange();
    // The cursor is shown while windowed, and in fullscreen only while the
    // mouse was recently active.
    void UpdateCursorVisibility();
    // Presents the frame; re-applies the swap interval in force when something
    // changed it (0 with disableVSync).
    void SwapBuffers(bool disableVSync);

    bool IsUnfocused() const { return m_unfocused; }
    // The refresh rate of the display the window is on; 0 when unknown.
    int GetRefreshRate() const;
    bool IsFullscreen() const { return m_fullscreen; }
    SDL_Window* GetWindow() const { return m_window; }

private:
    void ApplyVSync();
    void OnWindowSizeChanged();
    void ApplyMouseGrab();
    void OnScreenSettingChanged(const std::string& key);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    SDL_Cursor* m_cursor = nullptr;
    iVector2 m_windowedSize{-1, -1};
    iVector2 m_appliedSize{-1, -1};
    int m_savedX = -1;
    int m_savedY = -1;
    bool m_desiredFullscreen = false;
    bool m_fullscreen = false;
    int m_swapInterval = 0;
    bool m_unfocused = false;
    int m_cursorShown = -1; // SDL_ShowCursor state last set; -1 before the first
    ConnectionTagPtr m_settingsConnection;
};

} // namespace zov
