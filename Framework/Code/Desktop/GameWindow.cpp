/*
 * Opens the SDL window with its OpenGL context and carries state both ways between the window and
 * the Screen.* settings. Window events write the display and size back to the store, while setting
 * changes arrive in OnScreenSettingChanged, which sets VSync at once but only records the wanted
 * fullscreen mode for ApplyFullscreenChange. Create has to run before ApplySettings, which works
 * on the window and its current context. Size changes meet in OnWindowSizeChanged, the one place
 * that updates the screen layout.
 */
#include "GameWindow.h"

#include "GLCapabilities.h"
#include "MainError.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SdlInput.h"
#include "SettingsHandler.h"
#include "SystemEvents.h"
#include "WindowSettings.h"

#include <SDL.h>

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kIconFile = "icon.bmp";
constexpr const char* kCursorImage = "UI/Cursors/cursor.png";
constexpr int kCursorHotspotX = 13;
constexpr int kCursorHotspotY = 11;

SettingsHandler& Settings()
{
    return *SettingsHandler::GetInstance();
}

void FireSystemEvent(Event<> SystemEvents::*event)
{
    // Without a SystemEvents instance the event is simply dropped.
    if (SystemEvents* events = SystemEvents::GetInstance()) {
        (events->*event).Emit();
    }
}

// The icon beside the program's working folder; a missing one is no error.
void SetWindowIcon(SDL_Window* window)
{
    SDL_RWops* file = SDL_RWFromFile(kIconFile, "rb");
    if (!file) {
        return;
    }
    // The 1 makes SDL close the file, even when the bitmap can't be read.
    if (SDL_Surface* icon = SDL_LoadBMP_RW(file, 1)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace

GameWindow::~GameWindow()
{
    DestroyWindowAndContext();
}

void GameWindow::Create(const std::string& title)
{
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const int display = ChooseDisplayIndex(Settings().GetInt("Screen.Display"), SDL_GetNumVideoDisplays());
    Uint32 flags = SDL_WINDOW_OPENGL;
    // Borderless wins: with both settings on, the window is not resizable.
    if (Settings().GetBool("Screen.Borderless")) {
        flags |= SDL_WINDOW_BORDERLESS;
    } else if (Settings().GetBool("Screen.WindowResizable")) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    m_windowedSize = ChooseWindowSize(Settings().GetVector2("Screen.WindowSize"));

    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED_DISPLAY(display),
                                SDL_WINDOWPOS_UNDEFINED_DISPLAY(display), m_windowedSize.x, m_windowedSize.y, flags);
    if (!m_window) {
        // From here on a throw leaves what was already created in the members, and the destructor
        // releases it.
        throw MainError(std::string("Could not create the game window, error: ") + SDL_GetError());
    }
    SDL_SetWindowMinimumSize(m_window, kMinimumWindowSize.x, kMinimumWindowSize.y);
    SetWindowIcon(m_window);
    m_cursor = CreateColorCursor(kCursorImage, kCursorHotspotX, kCursorHotspotY);
    if (m_cursor) {
        SDL_SetCursor(m_cursor);
    }

    m_context = SDL_GL_CreateContext(m_window);
    // Without a context the extension loader has nothing to load from: SDL's
    // reason is the better text then.
    std::string error = m_context ? "" : SDL_GetError();
    if (!m_context || !InitGlExtensions(error)) {
        throw MainError("Failed to initialized OpenGL extensions (GLEW), error: " + error);
    }
    const std::string missing = CheckGlRequirements();
    if (!missing.empty()) {
        throw MainError(missing);
    }
}

void GameWindow::ApplySettings()
{
    m_desiredFullscreen = Settings().GetBool("Screen.Fullscreen");
    ApplyVSync();
    OnWindowSizeChanged();
    ApplyMouseGrab();
    // Connected last, so a Screen.WindowSize write from OnWindowSizeChanged above doesn't come
    // back through this handler.
    m_settingsConnection = Settings().Changed.Connect(
        [this](const std::string& key, const Variant&, const Variant&) { OnScreenSettingChanged(key); });
}

void GameWindow::DestroyWindowAndContext()
{
    // The handler captures this and sets the swap interval, so the connection goes before the
    // context does.
    m_settingsConnection.reset();
    FreeCursor();
    if (m_context) {
        SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void GameWindow::FreeCursor()
{
    if (m_cursor) {
        SDL_FreeCursor(m_cursor);
        m_cursor = nullptr;
    }
}

void GameWindow::HandleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
        Settings().SetValue("Screen.Display", Variant::Value(int32_t{SDL_GetWindowDisplayIndex(m_window)}));
        break;
    case SDL_WINDOWEVENT_RESIZED:
        OnWindowSizeChanged();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Listeners run before m_unfocused changes, so IsUnfocused still gives them the old state.
        FireSystemEvent(&SystemEvents::FocusGained);
        m_unfocused = false;
        SDL_DisableScreenSaver();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        FireSystemEvent(&SystemEvents::FocusLost);
        m_unfocused = true;
        SDL_EnableScreenSaver();
        break;
    default:
        break;
    }
}

void GameWindow::ToggleFullscreenSetting()
{
    // Based on the mode in force, not the requested one: two calls while windowed, before the
    // change is applied, both store 1.
    Settings().SetValue("Screen.Fullscreen", Variant::Value(int32_t{m_fullscreen ? 0 : 1}));
}

void GameWindow::ApplyFullscreenChange()
{
    if (m_desiredFullscreen == m_fullscreen) {
        return;
    }
    if (m_desiredFullscreen) {
        // Remembers the windowed position for the way back.
        SDL_GetWindowPosition(m_window, &m_savedX, &m_savedY);
        const std::string sizeText = Settings().GetString("Screen.FullscreenSize");
        iVector2 size;
        // "desktop" and any text that doesn't parse as a size keep the desktop's resolution.
        if (sizeText == "desktop" || !ParseScreenSize(sizeText, size)) {
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            // The size goes first because SDL picks the display mode for real fullscreen from the
            // window's size.
            SDL_SetWindowSize(m_window, size.x, size.y);
            SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN);
        }
    } else {
        // Set in both fullscreen modes.
        const bool wasFullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(m_window, 0);
        // Still the last windowed size, since OnWindowSizeChanged leaves m_windowedSize alone in
        // fullscreen.
        SDL_SetWindowSize(m_window, m_windowedSize.x, m_windowedSize.y);
        SDL_ShowCursor(SDL_ENABLE);
        m_cursorShown = SDL_ENABLE;
        // If SDL never reported the window as fullscreen, it stays where it is.
        if (wasFullscreen) {
            SDL_SetWindowPosition(m_window, m_savedX, m_savedY);
        }
    }
    // Must precede the calls below: OnWindowSizeChanged would otherwise store the fullscreen size
    // as the windowed one, and ApplyMouseGrab would read the other mode's setting.
    m_fullscreen = m_desiredFullscreen;
    FireSystemEvent(&SystemEvents::FullscreenToggled);
    OnWindowSizeChanged();
    ApplyMouseGrab();
}

void GameWindow::UpdateCursorVisibility()
{
    const int shown = !m_fullscreen || IsMouseRecentlyActive() ? SDL_ENABLE : SDL_DISABLE;
    // m_cursorShown starts at -1, which matches neither state, so the first call always reaches
    // SDL.
    if (shown != m_cursorShown) {
        SDL_ShowCursor(shown);
        m_cursorShown = shown;
    }
}

int GameWindow::GetRefreshRate() const
{
    SDL_DisplayMode mode{};
    if (!m_window || SDL_GetWindowDisplayMode(m_window, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

void GameWindow::SwapBuffers(bool disableVSync)
{
    if (disableVSync) {
        // m_swapInterval keeps its value, so once disableVSync is off again the branch below
        // restores it.
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_GetSwapInterval() != m_swapInterval) {
        SDL_GL_SetSwapInterval(m_swapInterval);
    }
    SDL_GL_SwapWindow(m_window);
}

void GameWindow::ApplyVSync()
{
    m_swapInterval = Settings().GetInt("Screen.VSync");
    // m_swapInterval has to end up as an interval the driver accepts. If -1 were refused but kept,
    // SwapBuffers would find a mismatch and retry on every frame.
    if (SDL_GL_SetSwapInterval(m_swapInterval) == -1) {
        // Adaptive sync (or any other interval) the driver refuses: plain VSync.
        m_swapInterval = 1;
        SDL_GL_SetSwapInterval(1);
    }
}

void GameWindow::OnWindowSizeChanged()
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_window, &width, &height);
    // Keeps both sides at least 1, so a reported 0 x 480 becomes 1 x 480 and the layout never gets
    // an empty target.
    const iVector2 size{std::max(width, 1), std::max(height, 1)};

    if (!m_fullscreen && (size.x != m_windowedSize.x || size.y != m_windowedSize.y)) {
        m_windowedSize = size;
        Settings().SetValue("Screen.WindowSize",
                            Variant::Value(fpVector2(static_cast<float>(size.x), static_cast<float>(size.y))));
    }
    // m_appliedSize starts at -1 x -1, which no clamped size equals, so the first call always sets
    // the layout. The layout changes before the event, so listeners already see the new size.
    if (size.x != m_appliedSize.x || size.y != m_appliedSize.y) {
        m_appliedSize = size;
        GetMutableScreenLayout(0).SetTarget(size, iRect{0, 0, size.x, size.y});
        FireSystemEvent(&SystemEvents::ScreenSizeChanged);
    }
}

void GameWindow::ApplyMouseGrab()
{
    const bool grab =
        Settings().GetBool(m_fullscreen ? "Screen.KeepMouseInsideFullscreen" : "Screen.KeepMouseInsideWindowed");
    SDL_SetWindowGrab(m_window, grab ? SDL_TRUE : SDL_FALSE);
}

void GameWindow::OnScreenSettingChanged(const std::string& key)
{
    // Seven is the length of the prefix: "Screen.VSync" passes, while a key with "Screen." further
    // in does not.
    if (key.compare(0, 7, "Screen.") != 0) {
        return;
    }
    m_desiredFullscreen = Settings().GetBool("Screen.Fullscreen");
    ApplyVSync();
}

} // namespace zov
