#pragma once

#include <cstdint>
#include <string>

namespace zov {

// The declaration of one debug toggle or command. Subsystems build these
// where they own a switch; no registry collects them, so the switches they
// name are never set from a menu. A toggle's record declares its flag
// (DebugToggles.h).
struct DebugMenuEntry
{
    enum Kind : int32_t
    {
        kToggle = 0,
        kCommand = 1,
    };

    DebugMenuEntry(int32_t kind, std::string name, std::string category);

    int32_t m_kind;
    std::string m_name;
    std::string m_category; // "system", "perf", "audio", "visualizer"...
};

} // namespace zov
