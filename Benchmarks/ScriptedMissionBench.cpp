// The scripted first mission played by the real program, as the first-mission smoke test
// plays it (seed 1, the encounter request, Tests/Smoke/first_mission.inputs) with
// -fixedstep, headless in a 320 x 180 window: the wall time of the whole run, its updates
// per second and that rate as a multiple of real time (60 updates to the second).
// Runs the program built beside it on a copy of the repository's Resources, in a
// temporary user folder. Needs a display (run under xvfb-run where there is none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#ifndef ZOV_SOURCE_DIR
#define ZOV_SOURCE_DIR "."
#endif
#ifndef ZOV_QUILLMARCH
#define ZOV_QUILLMARCH "quillmarch"
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kUpdatesPerSecond = 60.0;
// The mission goes on after the script's last input until the crew is home and saved.
constexpr int kUpdatesAfterScript = 200;

int LastScriptedUpdate(const fs::path& script)
{
    std::ifstream file(script);
    int last = 0;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            last = std::max(last, std::atoi(line.c_str()));
        }
    }
    return last;
}

void BM_ScriptedFirstMission(benchmark::State& state)
{
    const fs::path source = ZOV_SOURCE_DIR;
    const fs::path script = source / "Tests" / "Smoke" / "first_mission.inputs";
    const int updates = LastScriptedUpdate(script) + kUpdatesAfterScript;
    const fs::path root = fs::temp_directory_path() / ("zov_scripted_mission_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(source / "Resources", root / "Resources", fs::copy_options::recursive);

    int run = 0;
    for (auto _ : state) {
        const fs::path user = root / ("user" + std::to_string(run++));
        fs::create_directories(user);
        std::ofstream(user / "settings.xml")
            << "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"320;180\"/>\n</Settings>\n";
        const std::string command = "cd '" + root.string() + "' && ALSOFT_DRIVERS=null ZOV_HEADLESS=1 ZOV_RESOURCE_DIR='" +
                                    (root / "Resources").string() + "' ZOV_USER_DIR='" + user.string() + "' '" +
                                    ZOV_QUILLMARCH +
                                    "' -set Screen.VSync 0 -fixedstep -seed 1 -set Debug.SetEncounter encounter_first "
                                    "-quitafter " +
                                    std::to_string(updates) + " -inputscript '" + script.string() + "' >'" +
                                    (user / "output.txt").string() + "' 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0 || !fs::exists(user / "savegame_000.dat")) {
            state.SkipWithError("the run failed or saved nothing; see its output.txt");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["updates_per_second"] = updates / seconds;
        state.counters["times_real_time"] = updates / kUpdatesPerSecond / seconds;
    }
    fs::remove_all(root);
}
BENCHMARK(BM_ScriptedFirstMission)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
