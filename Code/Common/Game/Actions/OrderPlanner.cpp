#include "OrderPlanner.h"

#include "OrderCalculator.h"

namespace zov {

OrderPlanner::OrderPlanner(Simulator* simulator, WorldState* world) : m_simulator(simulator), m_world(world) {}

OrderPlanner::~OrderPlanner() = default;

// UNFINISHED: bodies follow.
void OrderPlanner::Reset()
{
    m_orders.clear();
    m_chosen = -1;
    m_actorId = 0;
    m_calculators.clear();
    m_started = false;
}

void OrderPlanner::ChooseOrder(Actor&) {}
bool OrderPlanner::ApplyChosenOrder(Actor&) { return false; }
bool OrderPlanner::HandleDebugInput(UserInput&) { return false; }

void OrderPlanner::AddCalculator(std::shared_ptr<OrderCalculator> calc, bool behindFront)
{
    calc->m_planner = this;
    if (behindFront && !m_calculators.empty())
        m_calculators.insert(m_calculators.begin() + 1, std::move(calc));
    else if (behindFront)
        m_calculators.insert(m_calculators.begin(), std::move(calc));
    else
        m_calculators.push_back(std::move(calc));
}

bool OrderPlanner::HasUsableAction(Actor&, std::string_view, const ActorContext&) const { return false; }
bool OrderPlanner::HasUsableAction(Actor&, std::string_view) const { return false; }
bool OrderPlanner::IsTileExcluded(const iVector2&) const { return true; }
bool OrderPlanner::IsFlightTileValid(const Actor&, const iVector2&) const { return true; }
void OrderPlanner::SelectFlyingTiles(const Actor&, std::vector<iVector2>&, size_t& count) const { count = 0; }
void OrderPlanner::SelectClosestTile(Actor&, std::vector<iVector2>&, size_t& count) const { count = 0; }

bool OrderPlanner::RunCalculators(Actor&) { return true; }
void OrderPlanner::CreateCalculators(Actor&) {}
bool OrderPlanner::TryChargedShotOrder(Actor&) { return false; }

} // namespace zov
