#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>

namespace zov {

// The timing rules of one frame marker of the character animations: which actor sound
// it plays and how often it may play again.
class AnimationMarkerDefinition : public DefinitionBase_AutoDecl<AnimationMarkerDefinition>
{
public:
    // The actor property whose sound a marker plays.
    static constexpr int32_t kWalkSound = 0;
    static constexpr int32_t kClimbSound = 1;

    // Definitions/frame_markers.xml, entries MarkerDefinition keyed by their Name child,
    // group 3.
    static DefinitionTable<AnimationMarkerDefinition>& GetTable();

    // An ActorProperty word other than WalkSound or ClimbSound keeps the current value.
    void Read(const pugi::xml_node& node) override;

    int32_t m_actorProperty = kWalkSound;
    float m_resetTime = 0.0f;
    int32_t m_frameSkipCount = 0;
    float m_minRepeatTime = 0.0f;
};

} // namespace zov
