#include "DebugMenuEntry.h"

#include "DebugToggles.h"

#include <utility>

namespace zov {

DebugMenuEntry::DebugMenuEntry(int32_t kind, std::string name, std::string category)
    : m_kind(kind), m_name(std::move(name)), m_category(std::move(category))
{
    // Unattended runs may raise it by name; nothing else does.
    if (m_kind == kToggle) {
        DeclareDebugToggle(m_name);
    }
}

} // namespace zov
