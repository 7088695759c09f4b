/*
 * Turns type names into new nodes, for graphs being built and for graphs being read from an
 * archive. One registry, constructed on first use, stands behind the free functions.
 */
#include "ScriptNodeRegistry.h"

#include "Assert.h"
#include "ScriptNode.h"

namespace zov {

void ScriptNodeRegistry::Register(std::string_view name, Creator creator)
{
    if (!ASSERT_PROGRAMMER(creator != nullptr, "ScriptNodeRegistry: no creator for " << name)) {
        return;
    }
    m_creators.emplace(std::string(name), creator);
}

std::unique_ptr<ScriptNode> ScriptNodeRegistry::Create(std::string_view name) const
{
    const auto found = m_creators.find(std::string(name));
    if (found == m_creators.end()) {
        // An unknown name may come from a saved body, so it gives null without an assert;
        // ScriptSystem::Read reports it as corrupt data.
        return nullptr;
    }
    std::unique_ptr<ScriptNode> node = found->second();
    if (!ASSERT_PROGRAMMER(node != nullptr, "ScriptNodeRegistry: the creator of " << name << " made no node")) {
        return nullptr;
    }
    // The graph saves this name, so it has to be the key that finds the creator again.
    node->m_typeName = found->first;
    return node;
}

ScriptNodeRegistry& GetScriptNodeRegistry()
{
    static ScriptNodeRegistry registry;
    return registry;
}

void RegisterScriptNode(std::string_view name, ScriptNodeRegistry::Creator creator)
{
    GetScriptNodeRegistry().Register(name, creator);
}

std::unique_ptr<ScriptNode> CreateScriptNode(std::string_view name)
{
    return GetScriptNodeRegistry().Create(name);
}

} // namespace zov
