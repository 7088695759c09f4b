#pragma once

// Small script graphs for tests, fuzzing and benchmarks of the script nodes.
// Header-only: a program using it links GameMission.

#include "FrameTime.h"
#include "GenericScriptNodes.h"
#include "PropertyMap.h"
#include "RegisterScriptNodes.h"
#include "ScriptNode.h"
#include "ScriptNodeRegistry.h"
#include "ScriptSystem.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov::test {

// A node whose output each tick is whatever the test set; counts its runs. Tests mark
// it polled to drive a graph.
class ScriptDriverNode : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override
    {
        ++m_runs;
        SetOutput(m_value, context);
    }

    bool m_value = false;
    int m_runs = 0;
};

inline std::unique_ptr<ScriptNode> MakeScriptDriverNode()
{
    return std::make_unique<ScriptDriverNode>();
}

// Every node type of the game, and "TestDriver".
inline void RegisterScriptNodesForTests()
{
    RegisterScriptNodes();
    RegisterScriptNode("TestDriver", &MakeScriptDriverNode);
}

// One node under test: a polled driver feeds it (unless the node is its own source),
// and one link leaves it towards a sink driver that is never polled.
class ScriptNodeHarness
{
public:
    explicit ScriptNodeHarness(std::string_view type, const PropertyMap& properties = PropertyMap(),
                               float dt = 1.0f / 60.0f, bool withDriver = true)
    {
        RegisterScriptNodesForTests();
        m_time.m_step = dt;
        if (withDriver) {
            m_driver = static_cast<ScriptDriverNode*>(m_graph.AddNode("TestDriver"));
        }
        m_node = m_graph.AddNode(type);
        m_sink = m_graph.AddNode("TestDriver");
        if (m_driver != nullptr) {
            m_graph.Connect(*m_driver, *m_node);
            m_graph.MarkPolled(*m_driver);
        }
        m_node->ReadProperties(properties);
        m_outputLink = m_graph.Connect(*m_node, *m_sink);
    }

    // Sets the input for the next tick (the driver's output), runs one tick and
    // answers the value the node wrote in it (false when it did not run).
    bool Tick(bool input = false)
    {
        if (m_driver != nullptr) {
            m_driver->m_value = input;
        }
        m_graph.Evaluate(m_time);
        return Wrote(m_outputLink);
    }

    // The value written on a link in the last tick; false when none was.
    bool Wrote(uint32_t link) const
    {
        const ScriptLink& written = m_graph.GetLinks()[link];
        return written.tick + 1 == m_graph.GetTick() && written.value;
    }

    // Moves a new link to the sink from the node's outputs into "Alternate" list i.
    uint32_t AddAlternateList(int32_t list)
    {
        const uint32_t link = m_graph.Connect(*m_node, *m_sink);
        m_node->m_outputs.pop_back();
        static_cast<ScriptNodeAlternate*>(m_node)->m_lists[list].push_back(link);
        return link;
    }

    template <class Node>
    Node& NodeAs()
    {
        return static_cast<Node&>(*m_node);
    }

    ScriptSystem m_graph;
    FrameTime m_time;
    ScriptDriverNode* m_driver = nullptr;
    ScriptNode* m_node = nullptr;
    ScriptNode* m_sink = nullptr;
    uint32_t m_outputLink = 0;
};

// A property map from (name, text) pairs.
inline PropertyMap ScriptProperties(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    PropertyMap properties;
    for (const auto& [name, value] : entries) {
        properties.GetOrAdd(name) = Variant(value);
    }
    return properties;
}

} // namespace zov::test
