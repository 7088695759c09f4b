#pragma once

#include "AIOrder.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class OrderCalculator;
class Simulator;
class UserInput;
class WorldState;
struct ActorContext;

// Plans the turn of one AI actor at a time: runs a queue of order calculators over several
// updates within a small work budget, then picks one of the scored orders by a weighted draw
// and copies it into the actor. One planner per AI executor; it keeps nothing between two
// plannings. The simulator and world outlive it.
class OrderPlanner
{
public:
    OrderPlanner(Simulator* simulator, WorldState* world);
    ~OrderPlanner();

    OrderPlanner(const OrderPlanner&) = delete;
    OrderPlanner& operator=(const OrderPlanner&) = delete;

    // Forgets the orders, the choice and the calculators; the review switches stay.
    void Reset();
    // One update's worth of planning; GetChosen stays -1 until planning has finished.
    void ChooseOrder(Actor& actor);
    // Copies the chosen order into the actor and resets; false (nothing changed) while no
    // order is chosen, or while review mode waits for its confirmation.
    bool ApplyChosenOrder(Actor& actor);
    // Review-mode input; true when the input cancelled the planning.
    bool HandleDebugInput(UserInput& input);

    const std::vector<AIOrder>& GetOrders() const { return m_orders; }
    int32_t GetChosen() const { return m_chosen; }
    uint32_t GetActorId() const { return m_actorId; }
    void SetReviewMode(bool on) { m_reviewMode = on; }
    bool IsReviewMode() const { return m_reviewMode; }
    int32_t GetReviewCursor() const { return m_reviewCursor; }

    // Services for the calculators.

    // Queues calc, which then points back to this planner: with behindFront directly behind
    // the running calculator (so it runs next), otherwise at the back.
    void AddCalculator(std::shared_ptr<OrderCalculator> calc, bool behindFront);
    // True when the actor owns an action of that definition name and its CanUse accepts
    // context.
    bool HasUsableAction(Actor& actor, std::string_view name, ActorContext& context) const;
    bool HasUsableAction(Actor& actor, std::string_view name) const;

    // A tile without a navigation node, or one whose node is a closed or locked door or
    // held by an enemy without a floor, is never an order position.
    bool IsTileExcluded(const iVector2& tile) const;
    // Whether a flyer may hover at tile; always true for an actor that does not fly.
    bool IsFlightTileValid(const Actor& actor, const iVector2& tile) const;
    // Moves the tiles where the flyer may hover to the front of tiles (even columns first,
    // odd ones only when fewer than 10 even ones were found); count receives their number.
    void SelectFlyingTiles(const Actor& actor, std::vector<iVector2>& tiles, size_t& count) const;
    // Shrinks tiles to the one closest by path to a target (a random one of the far half
    // when that is the actor's own tile); count becomes 1.
    void SelectClosestTile(Actor& actor, std::vector<iVector2>& tiles, size_t& count) const;

    // The queue of calculators still to run, the running one first.
    const std::vector<std::shared_ptr<OrderCalculator>>& GetCalculators() const { return m_calculators; }
    Simulator* GetSimulator() const { return m_simulator; }
    WorldState* GetWorld() const { return m_world; }

    // The weights of the draw for orders sorted best first: exp(-d^2 / (2 variance^2)) of
    // each order's distance d below the best, times its factor. Empty for a variance of 0
    // or less, where the best order is taken without a draw.
    static std::vector<float> GetChoiceWeights(const std::vector<AIOrder>& orders, float variance);
    // The index drawn from those weights with the program-wide generator; 0 (the best)
    // when there is no draw to make.
    static int32_t PickWeightedOrder(const std::vector<AIOrder>& orders, float variance);

    // The work budget of one ChooseOrder call.
    static constexpr int32_t kBudgetPerUpdate = 2;

private:
    // Runs calculators until the budget is spent; true when the queue ran empty and the
    // orders are sorted, best first.
    bool RunCalculators(Actor& actor);
    void CreateCalculators(Actor& actor);
    bool TryChargedShotOrder(Actor& actor);

    Simulator* m_simulator;
    WorldState* m_world;
    bool m_reviewMode = false;
    bool m_reviewConfirmed = false;
    int32_t m_reviewCursor = 0;
    uint32_t m_actorId = 0;
    std::vector<AIOrder> m_orders;
    int32_t m_chosen = -1;
    // The front entry is the running calculator.
    std::vector<std::shared_ptr<OrderCalculator>> m_calculators;
    bool m_started = false;
};

} // namespace zov
