#pragma once

#include "ScriptNode_WithCallback.h"

#include <cstdint>

namespace zov {

// The forty node types through which a level script watches and changes the mission.
// Each holds its parameters (from ReadProperties) and a little state; what it does to
// the world is its callback, bound by the script simulator. Fields are zero and both
// callbacks empty when the registry makes a node; ReadProperties sets the defaults.
// Targets are entity ids, 0 until SetTarget.
//
// Curve fields hold the saved byte as it was read (0 to 255): they are never used as an
// index, and a value past the twelve curves evaluates to 0, keeping a camera move at its
// start.
//
// The nodes come in families, each in a header of its own: WorldScriptNodes.h,
// MissionScriptNodes.h, PresentationScriptNodes.h and TutorialScriptNodes.h.

// A node aimed at one entity: SetTarget records the entity's id.
template <class Base>
class ScriptNodeTargeted : public Base
{
public:
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;

    uint32_t m_target = 0;
};

extern template class ScriptNodeTargeted<ScriptNode_WithCallback>;
extern template class ScriptNodeTargeted<ScriptNode_CallbackAlways>;
extern template class ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>;

} // namespace zov
