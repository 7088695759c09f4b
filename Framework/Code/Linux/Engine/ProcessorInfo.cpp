/*
 * Counts the processors this process may run on, so one pinned to 2 of 8 gets 2; failing that,
 * those online, and never less than 1.
 */
#include "ProcessorInfo.h"

#include <sched.h>
#include <unistd.h>

namespace zov {

uint32_t QueryLogicalCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<uint32_t>(count);
        }
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1u;
}

} // namespace zov
