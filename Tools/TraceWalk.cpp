// Walks the captain of the actor test ship by scripted taps up the ladder, through the
// door and down the drop, and prints every update: the captain's tile, its node, the
// kind of edge it walks and the kinds of the queued steps, for a check by hand.
//
// Usage: trace_walk [max updates]

#include "ScriptedWalk.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using namespace zov;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The test fixtures find the sample content through the source tree.
    setenv("ZOV_SOURCE_DIR", ZOV_TRACE_SOURCE_DIR, 0);
    const int32_t maxUpdates = !args.empty() ? std::atoi(args[0].c_str()) : 1500;
    try {
        test::ActorTestShipMission mission;
        const test::ScriptedWalkResult result = test::RunScriptedWalk(
            mission, {test::ActorTestShip::kDeckEndCell, test::ActorTestShip::kDropLandingCell}, 30.0f, maxUpdates,
            [](const test::ScriptedWalkUpdate& update) {
                std::printf("%5d tile %d,%d node %d,%d edge %2d queue", update.update, update.tile.x, update.tile.y,
                            update.nodeTile.x, update.nodeTile.y, update.edgeKind);
                for (const std::string& kind : update.queueKinds) {
                    std::printf(" %s", kind.c_str());
                }
                std::printf("\n");
            });
        std::printf("walks committed %d, arrived %d, updates %d\n", result.committed, result.arrived, result.updates);
        return result.arrived == 2 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "trace_walk: %s\n", error.what());
        return 1;
    }
}
