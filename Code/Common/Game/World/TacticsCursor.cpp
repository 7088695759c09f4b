#include "TacticsCursor.h"

namespace zov {

TacticsCursor::TacticsCursor(WorldState* world) : m_world(world) {}

} // namespace zov
