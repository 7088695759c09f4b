/*
 * Defines the defaulted constructor and destructor of the hub out of line.
 */
#include "SystemEvents.h"

namespace zov {

SystemEvents::SystemEvents() = default;

SystemEvents::~SystemEvents() = default;

} // namespace zov
