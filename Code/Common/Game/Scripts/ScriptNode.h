#pragma once

#include "fpRect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;
class PropertyMap;
class ScriptSystem;
struct FrameTime;

// Debug colours of a node's last output, packed r | g << 8 | b << 16 | a << 24.
constexpr uint32_t kScriptColorOn = 0u | (200u << 8) | (0u << 16) | (255u << 24);
constexpr uint32_t kScriptColorOff = 200u | (0u << 8) | (0u << 16) | (255u << 24);

// What a node sees while it runs in one tick of its graph.
struct EvalContext
{
    const FrameTime* frameTime = nullptr;
    uint32_t tick = 0;
    std::vector<uint32_t>* nextWorklist = nullptr;
};

// The base of every script node. Nodes are made by the node registry, added to one
// graph and owned by it; inputs and outputs hold indices into the graph's link list,
// in the order they were connected. Not copyable.
class ScriptNode
{
public:
    ScriptNode() = default;
    virtual ~ScriptNode();

    ScriptNode(const ScriptNode&) = delete;
    ScriptNode& operator=(const ScriptNode&) = delete;

    // Parameters from level data; the base reads none.
    virtual void ReadProperties(const PropertyMap& properties);
    // Runs the node for one tick.
    virtual void Evaluate(EvalContext& context) = 0;
    // The base state; a node with state of its own writes the base first, then its own
    // version byte and fields.
    virtual void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData.
    virtual void Read(InputArchive& archive);

    std::string m_name;
    fpRect m_area;
    uint32_t m_colour = kScriptColorOff;
    std::vector<uint32_t> m_inputs;
    std::vector<uint32_t> m_outputs;
    uint32_t m_lastTick = 0;
    std::string m_typeName;           // the registry name it was made under
    int32_t m_index = -1;             // position in its graph; -1 until added
    ScriptSystem* m_system = nullptr; // the owning graph, not owned
};

} // namespace zov
