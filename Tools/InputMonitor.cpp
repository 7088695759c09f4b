// input_monitor: opens a window, feeds its keyboard, mouse and controller input
// through the SDL input layer and the "controls" bindings the way the program
// does, and prints what each step's snapshot says, for checking input by hand.
//
//   input_monitor [--resources DIR]
//
// DIR is the resource folder that holds "Bundle"; by default ZOV_RESOURCE_DIR or
// the program's own search decides. The bindings are the user's controls.cfg
// merged over the defaults of "Config", as in the game. Close the window to quit.

#include "DefinitionLoader.h"
#include "FileHandler.h"
#include "FrameworkDefinitions.h"
#include "InputHandler.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SdlInput.h"
#include "SystemEvents.h"
#include "UserInput.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>

// Allocations SDL's helpers (D-Bus, X11) keep for the life of the process;
// the leak checker of sanitized builds ignores them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\nleak:libxcb.so\nleak:libdbus-1.so\nleak:libSDL2\n";
}

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 540;
constexpr float kStep = 1.0f / 60.0f;

void FitScreen(SDL_Window* window)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    zov::GetMutableScreenLayout(0).SetTarget(zov::iVector2(width, height), zov::iRect(0, 0, width, height));
}

// Prints the step's news: actions pressed and released, pointer gestures and
// the device family.
class Printer
{
public:
    void OnStep(zov::UserInput& input)
    {
        ++m_step;
        for (const auto& [name, state] : input.GetActions()) {
            if (state.m_flags & zov::kInputPressed) {
                Line() << "pressed  " << name << (state.m_flags & zov::kInputDigital ? "" : " (analogue)") << " value "
                       << state.m_value << '\n';
            }
            if (state.m_flags & zov::kInputReleased) {
                Line() << "released " << name << '\n';
            }
        }
        const zov::PointerState& pointer = input.GetPointerState();
        const zov::fpVector2& at = pointer.GetPosition();
        if (pointer.IsDoubleTap()) {
            Line() << "double tap at " << at.x << ", " << at.y << '\n';
        }
        if (pointer.IsTap()) {
            Line() << "tap at " << at.x << ", " << at.y << '\n';
        }
        if (pointer.IsDragging() && !m_dragging) {
            const zov::fpVector2& from = pointer.GetPressPosition();
            Line() << "drag from " << from.x << ", " << from.y << '\n';
        }
        m_dragging = pointer.IsDragging();
        if (pointer.GetWheel() != 0.0f) {
            Line() << "wheel " << pointer.GetWheel() << '\n';
        }
        if (input.GetDeviceType() != m_deviceType) {
            m_deviceType = input.GetDeviceType();
            Line() << "device " << m_deviceType << '\n';
        }
    }

private:
    std::ostream& Line() { return std::cout << "[" << m_step << "] "; }

    long m_step = 0;
    bool m_dragging = false;
    zov::InputDeviceType m_deviceType = zov::InputDeviceUnknown;
};

int Run()
{
    zov::FileHandler::Init("Bundle");
    zov::RegisterFrameworkDefinitionTables();
    zov::LoadDefinitionGroup(0);
    zov::SystemEvents::CreateInstance();

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        std::cerr << "SDL: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Input monitor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                          kWindowHeight, SDL_WINDOW_RESIZABLE);
    if (!window) {
        std::cerr << "SDL window: " << SDL_GetError() << '\n';
        SDL_Quit();
        return 1;
    }
    zov::SetScreenCount(1);
    zov::GetMutableScreenLayout(0).SetVirtualSize(zov::fpVector2(1920, 1080), 1, 1.0f);
    FitScreen(window);

    SDL_Cursor* cursor = zov::CreateColorCursor("UI/Cursors/cursor.png", 13, 11);
    if (cursor) {
        SDL_SetCursor(cursor);
    }

    auto handler = std::make_shared<zov::InputHandler>();
    zov::InitInput(handler);
    Printer printer;
    const zov::ConnectionTagPtr tag =
        handler->GetInputEvent().Connect([&printer](zov::UserInput& input) { printer.OnStep(input); });
    std::cout << "Watching input; close the window to quit.\n";

    Uint64 last = SDL_GetPerformanceCounter();
    double pending = 0.0;
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                running = false;
            } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                FitScreen(window);
            } else {
                zov::HandleInputEvent(event);
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        pending += double(now - last) / double(SDL_GetPerformanceFrequency());
        last = now;
        for (int steps = 0; pending >= kStep && steps < 5; ++steps) {
            zov::UpdateInput(kStep);
            pending -= kStep;
        }
        pending = std::min(pending, double(kStep));
        SDL_Delay(2);
    }

    zov::ShutdownInput();
    if (cursor) {
        SDL_FreeCursor(cursor);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    zov::SystemEvents::DestroyInstance();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--resources" && i + 1 < argc) {
            setenv("ZOV_RESOURCE_DIR", std::filesystem::absolute(argv[++i]).string().c_str(), 1);
        } else {
            std::cerr << "usage: input_monitor [--resources DIR]\n";
            return 2;
        }
    }
    try {
        return Run();
    } catch (const std::exception& error) {
        std::cerr << "input_monitor: " << error.what() << '\n';
        return 1;
    }
}
