#pragma once

// The small territory the space map's visual tests draw: a start node, a mission, a
// challenge, a bar, a mission nobody knows yet and a reputation gate, with the
// definitions they name, and the scene a SpaceVisualizer draws from. Header-only: the
// user links GameSpace.

#include "AssetHandler.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "Persistent.h"
#include "PngTestFile.h"
#include "QuestDefinition.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "SpaceWorldAccess.h"

#include <cstdint>
#include <memory>
#include <string>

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

// Flat grey stand-ins for the textures the map draws, each square of its own size so that
// tests tell them apart: friendly 10, hostile 12, challenge 14, gate 16, earned
// reputation 6, reputation to earn 4; the line strip and overlay 8.
inline void WriteSpaceStandInTextures(const TempBundle& bundle)
{
    bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
    bundle.Write("Atlases/atlases.map", "");
    const std::pair<const char*, uint32_t> textures[] = {
        {"Textures/Space/node_friendly.png", 10}, {"Textures/Space/node_hostile.png", 12},
        {"Textures/Space/node_challenge.png", 14}, {"Textures/Space/gate.png", 16},
        {"Textures/Space/rep_active.png", 6},      {"Textures/Space/rep_passive.png", 4},
        {"Textures/Space/line_overlay.png", 8},    {"Textures/IngameMisc/blobsqalpha.png", 8}};
    for (const auto& [path, size] : textures) {
        bundle.Write(path, PngTestFile::Grey(size, size, 0x80));
    }
}

// One screen of pixels showing units of the virtual space.
inline void UseOneSpaceScreen(const iVector2& pixels, const fpVector2& units)
{
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(pixels, iRect(0, 0, pixels.x, pixels.y));
    layout.SetVirtualSize(units, 1, 1.0f);
}

// What a SpaceVisualizer draws from, over the mounted bundle: an asset handler and the
// components holding it, a context with the named map loaded, and a space world whose
// camera sees view. Made after the definitions are loaded; torn down before them.
class SpaceVisualsScene
{
public:
    SpaceVisualsScene(const std::string& map, const fpRect& view)
    {
        m_assets = std::make_unique<AssetHandler>();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          m_assets.get(), nullptr);
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_context->GetSpaceMap().Load(map);
        m_world = std::make_unique<SpaceWorld>(m_context.get());
        test::SpaceWorldAccess::Camera(*m_world).m_visibleRect = view;
    }

    ~SpaceVisualsScene()
    {
        m_world.reset();
        m_context.reset();
        m_components.reset();
        m_assets.reset();
    }

    SpaceVisualsScene(const SpaceVisualsScene&) = delete;
    SpaceVisualsScene& operator=(const SpaceVisualsScene&) = delete;

    SystemComponents& Components() { return *m_components; }
    GameContext& Context() { return *m_context; }
    SpaceWorld& World() { return *m_world; }
    SpaceMapGraph& Graph() { return m_context->GetSpaceMap(); }
    SpaceMapNode& Node(int32_t id) { return *Graph().FindNode(id); }

    // The player's ship ("vis_ship"), resting on the node.
    SpaceActor& PlaceShip(int32_t nodeId)
    {
        SpaceActor& ship = m_world->CreateActor(Node(nodeId).position, "vis_ship");
        m_world->SetPlayerShip(ship.GetId());
        ship.m_currentNode = &Node(nodeId);
        return ship;
    }

private:
    std::unique_ptr<AssetHandler> m_assets;
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<SpaceWorld> m_world;
};

} // namespace zov::test
