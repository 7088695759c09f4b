// Reads arbitrary bytes as the leaderboard declarations and submits a score to
// every board declared. A file that does not load is the release error
// "Could not load leaderboards definition, ..." (expected); anything the
// sanitizers see is a bug.

#include "Assert.h"
#include "FuzzBundle.h"
#include "LeaderboardSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace LeaderboardFileFuzzTarget {

namespace {

const zov::fuzz::FuzzBundle* g_bundle = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_bundle =
        &zov::fuzz::FuzzBundle::Open("LeaderboardFileFuzz", {{"Definitions/leaderboards.xml", "<Leaderboards/>"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using zov::LeaderboardSystem;
    g_bundle->Write("Definitions/leaderboards.xml", data, size);
    std::vector<std::string> declared;
    const zov::ConnectionTagPtr tag = LeaderboardSystem::LeaderboardDeclared.Connect(
        [&declared](const std::string& name) { declared.push_back(name); });
    try {
        LeaderboardSystem::Load();
    } catch (const zov::AssertReleaseError&) {
    }
    for (const std::string& name : declared) {
        if (const LeaderboardSystem::Leaderboard* board = LeaderboardSystem::Find(name)) {
            LeaderboardSystem::SubmitScore(board->name, 7, std::vector<int32_t>(3, 1), 0);
        }
    }
    return 0;
}

} // namespace LeaderboardFileFuzzTarget
