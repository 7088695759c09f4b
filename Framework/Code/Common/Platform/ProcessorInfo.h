#pragma once

#include <cstdint>

namespace zov {

// Logical CPUs this process may run on: its CPU affinity, so pinning the
// program to one CPU (taskset -c 0) selects the single-CPU policies. Falls
// back to the online CPU count, and is never below 1.
uint32_t QueryLogicalCpuCount();

} // namespace zov
