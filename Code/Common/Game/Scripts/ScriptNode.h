#pragma once

#include "Patchset.h"
#include "fpRect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class Entity;
class IDebugDraw;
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

    // The frame's step in seconds; 0 without a frame time.
    float Dt() const;
};

// The base of every script node. Nodes are made by the node registry, added to one
// graph and owned by it; inputs and outputs hold indices into the graph's link list,
// in the order they were connected. Not copyable.
//
// The helpers that touch links (IsReady, AnyInputTrue, SetOutput, ...) need the node to
// belong to a graph whose link list holds every index the node carries; the graph's
// Read refuses a body that breaks this.
class ScriptNode
{
public:
    ScriptNode() = default;
    virtual ~ScriptNode();

    ScriptNode(const ScriptNode&) = delete;
    ScriptNode& operator=(const ScriptNode&) = delete;

    // Parameters from level data; the base reads none.
    virtual void ReadProperties(const PropertyMap& properties);
    // Records an entity one of the node's level connections names; the base ignores it.
    virtual void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection);
    // Runs the node for one tick.
    virtual void Evaluate(EvalContext& context) = 0;
    // Extra debug shapes; the base draws none.
    virtual void DebugDraw(IDebugDraw& draw);
    // The base state; a node with state of its own writes the base first, then its own
    // version byte and fields.
    virtual void Write(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData.
    virtual void Read(InputArchive& archive);
    // Whether every link index the node holds is below linkCount; the graph asks after
    // reading a body, since saved lists are not to be trusted.
    virtual bool LinksBelow(size_t linkCount) const;

    // Asks the owning graph to evaluate this node at the start of every tick.
    void MarkPolled();
    // True (and the tick recorded) when every input carries this tick and the node has
    // not run in it yet.
    bool IsReady(const EvalContext& context);
    bool AnyInputTrue(const EvalContext& context) const;
    bool AllInputsUpdated(const EvalContext& context) const;
    // Writes value on every output link and colours the node by it.
    void SetOutput(bool value, EvalContext& context);
    // Writes value and this tick on each listed link and queues its target; the colour
    // stays.
    void PropagateOutput(bool value, EvalContext& context, const std::vector<uint32_t>& links);
    // The value on an input link (by position in inputs).
    bool InputValue(size_t input) const;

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
