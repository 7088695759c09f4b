#pragma once

#include "GameHooks.h"
#include "GameWindow.h"
#include "InputNames.h"
#include "InputScript.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class Capturer;
class FrameClock;
class FramePacer;
class ILoopTime;
class InputHandler;
class PlatformComponents;

// The program around the engine: it opens the window with its OpenGL context,
// starts the engine, runs the fixed-step main loop on the main thread until
// the player quits, and tears everything down in order.
//
// One per process (the engine's services are process-wide): Start, then
// RunLoop, then Exit; after a fatal error (MainError) only OnFatalError.
// Main thread only.
//
// Two commands of the command line exist for tests and measurements:
// "-quitafter <updates>" ends the run like a state's quit request once that
// many fixed updates have run, and "-capture <frames>" turns the frame
// capture on, one image per that many frames, with the capture's fixed frame
// time (the images go to "Captures" in the user folder). "-inputscript
// <file>" plays the scripted inputs of InputScript. "-fixedstep" ties the run
// to the game's clock alone: each pass of the loop runs one update and one
// frame, without sleeping, and the sound player's timing follows the updates;
// "-drawevery <updates>" then draws, shows and captures only every so many updates.
// "-reportfirstframe" prints "First frame shown" after the first swap, for
// timing the start-up from outside.
class GameProgram
{
public:
    explicit GameProgram(const GameHooks& hooks);
    ~GameProgram();

    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;

    // The start-up, from the engine's pre-initialisation to the input layer
    // and the loop's clock. Any failure throws; MainError carries the text the
    // player is shown.
    void Start(int argc, const char* const* argv);
    // Iterations until the quit flag is set or the player closes the window.
    void RunLoop();
    // One iteration: the window's events, a pending fullscreen change, a frame
    // when one is due, then a sleep: 20 ms while unfocused, else until the
    // next frame is nearly due. Under -fixedstep: one frame of one update, no sleep. False when the loop must end at once (Alt+F4,
    // the window closed).
    bool RunIteration();
    // One frame of frameTime seconds: the update steps it is due, the
    // pre-render pass, one render per screen, the buffer swap.
    void RunFrame(FrameClock& clock, double frameTime);
    // The normal exit: saves the settings, joins the worker, tears the engine
    // down. The window and its context go with the object.
    void Exit();
    // After a fatal error: joins the worker (its queued jobs still run) while
    // everything it may use still exists, releases the audio as the normal
    // exit does, closes the window and shows the error dialog. Settings are
    // not saved.
    void OnFatalError(const std::string& text);

    // Sets the quit flag: the current iteration finishes, then the loop ends.
    void RequestQuit() { m_quit = true; }
    uint64_t GetUpdateCount() const { return m_updateCount; }
    GameWindow& GetWindow() { return m_window; }

private:
    // Debug switches of the loop; no menu sets them, only the capture
    // command of the command line sets capture.
    struct Switches
    {
        bool capture = false;
        bool disableVSync = false;
        bool disableSleep = false;
        bool wireframe = false;
        bool sleepALot = false;
        bool fixedStep = false; // -fixedstep
    };

    void RegisterCommands();
    // False when the loop must end at once (Alt+F4, the window closed).
    bool PollEvents();
    void RunUpdateStep(float step);
    // Queues the scripted key's press or release when one is due.
    void PushScriptedKey();
    // Queues the input script's pointer moves and presses due after this
    // update, and the releases of the last update's presses.
    void PushScriptedInputs();
    void RenderFrame(float alpha, float frameTime);

    GameHooks m_hooks;
    GameWindow m_window;
    std::unique_ptr<FrameClock> m_clock;
    std::unique_ptr<ILoopTime> m_loopTime;
    std::unique_ptr<FramePacer> m_pacer; // paces m_clock's frames on m_loopTime
    std::shared_ptr<InputHandler> m_inputHandler;
    std::shared_ptr<PlatformComponents> m_platform;
    std::unique_ptr<Capturer> m_capturer;
    Switches m_switches;
    bool m_quit = false;
    bool m_engineStarted = false;
    bool m_reportFirstFrame = false; // -reportfirstframe, until the first frame
    uint64_t m_updateCount = 0;
    uint64_t m_quitAfterUpdates = 0; // 0: never
    uint64_t m_drawEvery = 1;        // -drawevery, with -fixedstep
    // Scripted input for unattended runs: every m_pressEvery updates (0: never)
    // the next key of the sequence, which starts over at its end, is pressed
    // through SDL's event queue and released after one update.
    std::vector<InputButton> m_pressButtons;
    uint64_t m_pressEvery = 0;
    size_t m_pressNext = 0;
    uint64_t m_captureFramesPerImage = 2;
    // The -inputscript entries, and the buttons pressed by the last update's
    // entries, released after the next update.
    InputScript m_inputScript;
    std::vector<InputButton> m_scriptedHeld;
    // Where the script's pointer last went, in window pixels.
    int32_t m_scriptedPointerX = 0;
    int32_t m_scriptedPointerY = 0;
};

// main's body: the -glinfo mode when asked for, else the whole run inside the
// last-chance handler that turns every failure into the error dialog.
// Returns main's status: 0 after a normal exit, -1 after a fatal error.
int RunProgram(int argc, const char* const* argv, const GameHooks& hooks);

} // namespace zov
