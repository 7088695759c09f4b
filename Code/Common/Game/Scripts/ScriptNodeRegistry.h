#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zov {

class ScriptNode;

// The process-wide map from a node type name to the function that makes a node of that
// type. Filled once at start-up by explicit Register calls, before any level loads; read
// without locks afterwards.
class ScriptNodeRegistry
{
public:
    using Creator = std::unique_ptr<ScriptNode> (*)();

    // Adds the pair unless the name is present already: the first creator stays.
    void Register(std::string_view name, Creator creator);
    // A new node carrying name as its type name; null for an unregistered name.
    std::unique_ptr<ScriptNode> Create(std::string_view name) const;

private:
    std::unordered_map<std::string, Creator> m_creators;
};

ScriptNodeRegistry& GetScriptNodeRegistry();

// GetScriptNodeRegistry().Register / Create.
void RegisterScriptNode(std::string_view name, ScriptNodeRegistry::Creator creator);
std::unique_ptr<ScriptNode> CreateScriptNode(std::string_view name);

} // namespace zov
