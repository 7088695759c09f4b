#pragma once

// The small territory the space map's visual tests draw: a start node, a mission, a
// challenge, a bar, a mission nobody knows yet and a reputation gate, with the
// definitions they name. Header-only: the tests link the definition libraries.

#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "QuestDefinition.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceMapGraph.h"

#include <cstdint>

namespace zov::test {

// Node ids of the fixture territory "visuals".
enum SpaceVisualsNode : int32_t
{
    kVisualsStart = 1,
    kVisualsMission = 2,
    kVisualsChallenge = 3,
    kVisualsBar = 4,
    kVisualsHidden = 5,
    kVisualsGate = 6,
};

// Edges 1-2, 1-3, 2-4, 3-4, 4-5, 4-6; the challenge is a mission of type 1 too.
inline constexpr const char* kVisualsMap = R"(<Graph>
<Nodes>
  <Node><Id>1</Id><Name>node_start</Name><Position>200 270</Position></Node>
  <Node><Id>2</Id><Name>node_mission</Name><Position>420 150</Position><Encounter>vis_mission</Encounter></Node>
  <Node><Id>3</Id><Name>node_challenge</Name><Position>420 390</Position><Encounter>vis_challenge</Encounter></Node>
  <Node><Id>4</Id><Name>node_bar</Name><Position>640 270</Position><Encounter>vis_bar</Encounter></Node>
  <Node><Id>5</Id><Name>node_hidden</Name><Position>820 150</Position><Encounter>vis_mission</Encounter></Node>
  <Node><Id>6</Id><Name>node_gate</Name><Position>820 400</Position><RequiredReputation>3</RequiredReputation></Node>
</Nodes>
<Edges>
  <Edge First="1" Second="2"/><Edge First="1" Second="3"/><Edge First="2" Second="4"/>
  <Edge First="3" Second="4"/><Edge First="4" Second="5"/><Edge First="4" Second="6"/>
</Edges>
</Graph>)";

// Another territory's map: node 1 stands elsewhere and node 2 is gone.
inline constexpr const char* kVisualsOtherMap = R"(<Graph>
<Nodes>
  <Node><Id>1</Id><Name>node_start</Name><Position>300 200</Position></Node>
  <Node><Id>9</Id><Name>node_far</Name><Position>600 200</Position></Node>
</Nodes>
<Edges><Edge First="1" Second="9"/></Edges>
</Graph>)";

inline void LoadSpaceVisualsDefinitions()
{
    // A campaign needs one quest.
    LoadDefinitionText(QuestDefinition::GetTable(), "Definitions/quests.xml",
                       "<QuestDefinitions><Quest><Name>vis_quest</Name></Quest></QuestDefinitions>");
    LoadDefinitionText(EncounterDefinition::GetTable(), "Definitions/encounters.xml", R"(<EncounterDefinitions>
  <Encounter><Name>vis_mission</Name><MissionType>tarvo</MissionType><SpaceCharacter>vis_outpost</SpaceCharacter></Encounter>
  <Encounter><Name>vis_challenge</Name><MissionType>tarvo</MissionType><IsChallenge>true</IsChallenge></Encounter>
  <Encounter><Name>vis_bar</Name><MissionType>bar</MissionType><SpaceCharacter>vis_bar</SpaceCharacter></Encounter>
</EncounterDefinitions>)");
    LoadDefinitionText(SpaceCharacterDefinition::GetTable(), "Definitions/space_characters.xml",
                       R"(<SpaceCharacterDefinitions>
  <SpaceCharacter><Name>vis_ship</Name><RigidCharacter Scale="1 1" Depth="-20">Characters/Space/space_ship.irc</RigidCharacter>
    <Hover Max="3" Speed="2"/></SpaceCharacter>
  <SpaceCharacter><Name>vis_outpost</Name><RigidCharacter Offset="0 -40" Scale="1 1" Depth="20">Characters/Space/space_mission.irc</RigidCharacter>
    <MissionInfoPosition>-20 34</MissionInfoPosition><Hover Max="4" Speed="1.5"/></SpaceCharacter>
  <SpaceCharacter><Name>vis_bar</Name><RigidCharacter Offset="0 -40" Scale="1 1" Depth="20">Characters/Space/space_bar.irc</RigidCharacter></SpaceCharacter>
</SpaceCharacterDefinitions>)");
    LoadDefinitionText(SpaceActorDefinition::GetTable(), "Definitions/space_actors.xml", R"(<SpaceActorDefinitions>
  <SpaceActor><Name>vis_ship</Name><SpaceCharacter>vis_ship</SpaceCharacter>
    <Movement MaxSpeed="4"/><Rotation Speed="3" Max="12"/></SpaceActor>
</SpaceActorDefinitions>)");
}

// What the map rules would have found for a ship resting on the start node: everything
// known but the hidden mission; the start and the bar cleared, the missions and the gate
// still locking the way past them.
inline void MarkSpaceVisualsKnown(SpaceMapGraph& graph)
{
    for (SpaceMapNode& node : graph.GetNodes()) {
        node.reachable = node.id != kVisualsHidden;
        node.locked = !(node.id == kVisualsStart || node.id == kVisualsBar);
    }
}

} // namespace zov::test
