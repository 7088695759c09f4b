// The engine's cost per frame next to the 1/60 s a frame may take at 60 Hz:
// one fixed update of an empty state, one render of it (with the buffer
// swap), and both together; and the time from process start to the first
// rendered frame. The engine runs as the program runs it, headless, on the
// repository's Resources with a temporary user folder and without the game.
// Needs a display (run under xvfb-run where there is none).
//
// The counter frame_share is the main thread's CPU time per iteration divided
// by 1/60 s.

#include "FrameClock.h"
#include "GameHooks.h"
#include "GameProgram.h"
#include "MainError.h"
#include "SettingsHandler.h"
#include "System.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#ifndef ZOV_SOURCE_DIR
#define ZOV_SOURCE_DIR "."
#endif

namespace zov {
namespace {

constexpr double kFrameBudget = 1.0 / 60.0;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds since the process started, to the kernel's clock tick.
double SecondsSinceProcessStart()
{
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks); start time is field 22.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {}
    double uptime = 0.0;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The running program, started once for the whole run and ended at exit.
struct Engine
{
    GameProgram* program = nullptr;
    std::string error;
    double startToFirstFrame = 0.0;
    double sinceProcessStart = 0.0;

    static Engine& Get()
    {
        static Engine engine = Start();
        return engine;
    }

private:
    static Engine Start()
    {
        Engine engine;
        const std::filesystem::path user = std::filesystem::temp_directory_path() / "zov-engine-frame-bench";
        std::filesystem::remove_all(user);
        setenv("ZOV_RESOURCE_DIR", ZOV_SOURCE_DIR "/Resources", 0);
        setenv("ZOV_USER_DIR", user.c_str(), 1);
        setenv("ZOV_HEADLESS", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);

        // The engine's own settings declarations; no game.
        GameHooks hooks;
        hooks.m_registerGameSettings = [] {
            SettingsHandler::GetInstance()->LoadDeclarations("Definitions/settings.xml");
        };
        const char* arguments[] = {"EngineFrameBench", "-set", "Screen.VSync", "0"};
        const auto begin = std::chrono::steady_clock::now();
        try {
            engine.program = new GameProgram(hooks);
            engine.program->Start(4, arguments);
            FrameClock clock(0.0, 0.0, 60.0);
            engine.program->RunFrame(clock, kFrameBudget);
        } catch (const MainError& error) {
            engine.error = error.what();
            return engine;
        }
        engine.startToFirstFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        engine.sinceProcessStart = SecondsSinceProcessStart();
        std::atexit([] { Get().program->Exit(); });

        // The empty state: the engine's own error state, which does nothing.
        System::SwitchStateNow(System::kStateErrorState);
        FrameClock clock(0.0, 0.0, 60.0);
        for (int i = 0; i < 60 && System::GetTransitionPhase() != System::kPhaseIdle; ++i) {
            engine.program->RunFrame(clock, kFrameBudget);
        }
        return engine;
    }
};

// Returns false (and skips) when the engine could not start.
bool Ready(benchmark::State& state)
{
    const Engine& engine = Engine::Get();
    if (!engine.program) {
        state.SkipWithError(("the engine did not start: " + engine.error).c_str());
        return false;
    }
    return true;
}

template <class Body>
void MeasureFrames(benchmark::State& state, Body&& body)
{
    if (!Ready(state)) {
        return;
    }
    const double cpuBegin = ThreadCpuSeconds();
    for (auto _ : state) {
        body();
    }
    const double cpuPerIteration = (ThreadCpuSeconds() - cpuBegin) / static_cast<double>(state.iterations());
    state.counters["frame_share"] = cpuPerIteration / kFrameBudget;
}

void BM_StartToFirstFrame(benchmark::State& state)
{
    if (!Ready(state)) {
        return;
    }
    const Engine& engine = Engine::Get();
    for (auto _ : state) {
        state.SetIterationTime(engine.startToFirstFrame);
    }
    state.counters["since_process_start_s"] = engine.sinceProcessStart;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_EmptyStateUpdate(benchmark::State& state)
{
    MeasureFrames(state, [] { System::Update(static_cast<float>(kFrameBudget)); });
}
BENCHMARK(BM_EmptyStateUpdate)->Unit(benchmark::kMicrosecond);

void BM_EmptyStateRender(benchmark::State& state)
{
    // A step of 10^9 s never falls due: the frame only renders.
    FrameClock clock(0.0, 0.0, 1e-9);
    MeasureFrames(state, [&clock] { Engine::Get().program->RunFrame(clock, kFrameBudget); });
}
BENCHMARK(BM_EmptyStateRender)->Unit(benchmark::kMicrosecond);

void BM_EmptyStateUpdateAndRender(benchmark::State& state)
{
    FrameClock clock(0.0, 0.0, 60.0);
    MeasureFrames(state, [&clock] { Engine::Get().program->RunFrame(clock, kFrameBudget); });
}
BENCHMARK(BM_EmptyStateUpdateAndRender)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
