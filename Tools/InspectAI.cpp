// Plans one enemy turn on the actor test ship and prints how the AI judged it, for a check
// by hand: for each tile the gunner can reach, its cover quality, its exposure, the
// distance terms and the "Fire" order made there (target, angle, score), then every order
// and the one the planner chose. The random generator is seeded, so two runs with the same
// arguments print the same bytes.
//
// Usage: inspect_ai [--seed N] [--opponents N] [--actor NAME]
//   --actor enemy_gunner inspects the sample gunner as it is (it stands still); the default
//   "aps_gunner" is that gunner walking 4 tiles.

#include "AIDefinition.h"
#include "AIOrder.h"
#include "AIScoring.h"
#include "AIPlanningShip.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "OrderPlanner.h"
#include "Random.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

const char* CoverName(CoverQuality quality)
{
    switch (quality) {
    case kCoverGood:
        return "good";
    case kCoverBad:
        return "bad";
    default:
        return "none";
    }
}

const char* LineOfFireName(LineOfFire line)
{
    switch (line) {
    case kLineOfFireClear:
        return "clear";
    case kLineOfFireCovered:
        return "covered";
    case kLineOfFireBlocked:
        return "blocked";
    default:
        return "out_of_range";
    }
}

// "id:definition", or "-" for no target.
std::string TargetName(WorldState& world, uint32_t id)
{
    if (id == 0) {
        return "-";
    }
    const GameObject* object = world.FindGameObject(id);
    return std::to_string(id) + ":" + (object != nullptr ? object->GetDefinition().GetName().c_str() : "?");
}

std::string Terms(const AIOrder& order)
{
    std::string text;
    char buffer[96];
    for (const AIWeightTerm& term : order.terms) {
        std::snprintf(buffer, sizeof(buffer), " %s(x=%.3f)", term.weight->m_label.empty() ? "?" : term.weight->m_label.c_str(),
                      term.x);
        text += buffer;
    }
    return text.empty() ? " -" : text;
}

void PrintOrder(WorldState& world, const AIOrder& order)
{
    std::printf("%-8s tile %d,%d target %s angle %.4f score %.4f terms%s\n",
                std::string(GetAIOrderKindName(order.kind)).c_str(), order.tile.x, order.tile.y,
                TargetName(world, order.targetId).c_str(), order.aimAngle, order.score, Terms(order).c_str());
}

int Run(uint32_t seed, size_t opponents, const std::string& actorName)
{
    CreateGlobalRandom(seed);
    test::AIPlanningShip ship(actorName, opponents);
    Simulator& simulator = ship.GetSimulator();
    WorldState& world = ship.World();
    Actor& gunner = *ship.gunner;
    const AIDefinition& ai = GetAIDefinition(gunner);

    std::printf("actor %s id %u ai %s at %d,%d seed %u\n", actorName.c_str(), gunner.m_id, ai.GetName().c_str(),
                gunner.GetTile().x, gunner.GetTile().y, seed);
    for (const Actor* member : ship.crew) {
        std::printf("opponent %s at %d,%d\n", TargetName(world, member->m_id).c_str(), member->GetTile().x,
                    member->GetTile().y);
    }

    // The planner first, from a fresh seed, so the per-tile queries below cannot shift its draws.
    OrderPlanner planner(&simulator, &world);
    CreateGlobalRandom(seed);
    int32_t updates = 0;
    while (planner.GetChosen() < 0 && updates < 10000) {
        planner.ChooseOrder(gunner);
        ++updates;
    }
    const std::vector<AIOrder> orders = planner.GetOrders();
    const int32_t chosen = planner.GetChosen();

    std::vector<iVector2> tiles{gunner.GetTile()};
    simulator.GetActorSimulator().GetMovement().GetReachableTiles(gunner, gunner.GetTile(), tiles, 0.0f,
                                                                  gunner.GetActorDefinition().m_walkDistance);
    std::printf("\n%zu reachable tiles\n", tiles.size());
    const ActorContext here(&simulator, &world, gunner);
    for (const iVector2& tile : tiles) {
        const ActorContext context = ActorContext::AtTile(here, tile);
        AIOrder distance;
        AddDistanceTerms(context, distance);
        const int32_t steps = GetStepsToNearestTarget(context);
        std::printf("tile %d,%d%s cover %s exposure %s nearest_steps %s distance score %.4f terms%s\n", tile.x,
                    tile.y, planner.IsTileExcluded(tile) ? " excluded" : "", CoverName(GetCoverQuality(context)),
                    LineOfFireName(GetExposure(context, ai.m_maxTargetRange)),
                    steps == INT32_MAX ? "none" : std::to_string(steps).c_str(), distance.score,
                    Terms(distance).c_str());
        bool fired = false;
        for (const AIOrder& order : orders) {
            if (order.kind == kAIOrderFire && order.tile == tile) {
                std::printf("  fire target %s angle %.4f score %.4f\n", TargetName(world, order.targetId).c_str(),
                            order.aimAngle, order.score);
                fired = true;
            }
        }
        if (!fired) {
            std::printf("  fire -\n");
        }
    }

    std::printf("\n%zu orders after %d planner updates, best first\n", orders.size(), updates);
    for (const AIOrder& order : orders) {
        PrintOrder(world, order);
    }
    if (chosen < 0 || static_cast<size_t>(chosen) >= orders.size()) {
        std::printf("\nno order chosen\n");
        return 1;
    }
    std::printf("\nchosen %d: ", chosen);
    PrintOrder(world, orders[static_cast<size_t>(chosen)]);
    return 0;
}

} // namespace
} // namespace zov

int main(int argc, char** argv)
{
    // The test fixtures find the sample content through the source tree.
    setenv("ZOV_SOURCE_DIR", ZOV_INSPECT_AI_SOURCE_DIR, 0);
    uint32_t seed = 1;
    size_t opponents = 3;
    std::string actor = "aps_gunner";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--opponents" && hasValue) {
            opponents = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--actor" && hasValue) {
            actor = argv[++i];
        } else {
            std::fprintf(stderr, "usage: inspect_ai [--seed N] [--opponents N] [--actor NAME]\n");
            return 2;
        }
    }
    try {
        return zov::Run(seed, opponents, actor);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "inspect_ai: %s\n", error.what());
        return 1;
    }
}
