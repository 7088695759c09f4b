#include "DebugMenuEntry.h"

#include <utility>

namespace zov {

DebugMenuEntry::DebugMenuEntry(int32_t kind, std::string name, std::string category)
    : m_kind(kind), m_name(std::move(name)), m_category(std::move(category))
{
}

} // namespace zov
