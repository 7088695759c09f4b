#pragma once

#include "ScriptNode.h"

#include <functional>

namespace zov {

// A game node: it holds its parameters and a little state, and its game behaviour is a
// callback the script simulator binds by type name. Until one is bound the node is
// inert: an unbound callback answers false, so a graph loaded or built without the
// running mission (tools, tests, a save being inspected) never acts on a world.
class ScriptNode_WithCallback : public ScriptNode
{
public:
    using Callback = std::function<bool(ScriptNode_WithCallback&)>;
    using DebugCallback = std::function<void(IDebugDraw&, ScriptNode_WithCallback&)>;

    // The debug callback, when one is bound.
    void DebugDraw(IDebugDraw& draw) override;

    // The callback's answer; false while none is bound.
    bool CallCallback();

    Callback m_callback;
    DebugCallback m_debugCallback;
};

// Watch nodes: the output is the callback's answer every time the node runs.
class ScriptNode_CallbackAlways : public ScriptNode_WithCallback
{
public:
    void Evaluate(EvalContext& context) override;
};

// Action nodes: on a true input the output is the callback's answer; otherwise false,
// and the callback is not called.
class ScriptNode_CallbackOnAnyTrueInput : public ScriptNode_WithCallback
{
public:
    void Evaluate(EvalContext& context) override;
};

} // namespace zov
