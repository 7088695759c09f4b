#include "ShopSimulator.h"

namespace zov {

ShopSimulator::ShopSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

} // namespace zov
