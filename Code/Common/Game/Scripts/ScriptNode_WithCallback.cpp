/*
 * Runs game nodes by making the bound callback's answer their output.
 */
#include "ScriptNode_WithCallback.h"

namespace zov {

void ScriptNode_WithCallback::DebugDraw(IDebugDraw& draw)
{
    if (m_debugCallback) {
        m_debugCallback(draw, *this);
    }
}

bool ScriptNode_WithCallback::CallCallback()
{
    return m_callback ? m_callback(*this) : false;
}

void ScriptNode_CallbackAlways::Evaluate(EvalContext& context)
{
    SetOutput(CallCallback(), context);
}

void ScriptNode_CallbackOnAnyTrueInput::Evaluate(EvalContext& context)
{
    // The order of the operands matters: the input test on the left keeps the callback from
    // running.
    SetOutput(AnyInputTrue(context) && CallCallback(), context);
}

} // namespace zov
