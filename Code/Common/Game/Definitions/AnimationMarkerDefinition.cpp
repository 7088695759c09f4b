/*
 * Reads a frame marker's sound choice and timing over the values it already holds, so a child left
 * out changes nothing.
 */
#include "AnimationMarkerDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

namespace {

// The words accepted in ActorProperty; a new constant needs a row here before data can select it.
const Keyword kActorProperties[] = {
    {"WalkSound", AnimationMarkerDefinition::kWalkSound},
    {"ClimbSound", AnimationMarkerDefinition::kClimbSound},
};

} // namespace

DefinitionTable<AnimationMarkerDefinition>& AnimationMarkerDefinition::GetTable()
{
    static DefinitionTable<AnimationMarkerDefinition> table("MarkerDefinitions", "MarkerDefinition", "Name",
                                                            "Definitions/frame_markers.xml", 3);
    return table;
}

void AnimationMarkerDefinition::Read(const pugi::xml_node& node)
{
    // The current value serves as both fallbacks, so neither a missing child nor an unknown word
    // resets a choice read earlier.
    m_actorProperty = Xml::ReadChildKeyword(node, "ActorProperty", kActorProperties, m_actorProperty, m_actorProperty);
    m_resetTime = Xml::ReadChildFloat(node, "ResetTime", m_resetTime);
    m_frameSkipCount = Xml::ReadChildInt(node, "FrameSkipCount", m_frameSkipCount);
    m_minRepeatTime = Xml::ReadChildFloat(node, "MinRepeatTime", m_minRepeatTime);
}

} // namespace zov
