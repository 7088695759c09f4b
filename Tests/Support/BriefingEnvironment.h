#pragma once

#include "BundleDefinition.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameWidgets.h"
#include "LocationState.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PointerDefinition.h"
#include "PromptTestEnvironment.h"
#include "QuestDefinition.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "TestEnvironment.h"

#include <memory>
#include <string>

namespace zov::test {

// The briefing's world: the prompt environment with the sample's game menus, space UI
// layout, frames and briefing texts; a map of six nodes in a row at y 300
// (Tests/Fixtures/Briefing/briefing.ge, y 450: 1 "brief_home" a plain location at x 300,
// 2 "brief_mission" the mission "brief_mission_enc" at 600, 3 "brief_bar" the bar
// "brief_bar_enc" at 900, 4 "brief_gate" gated at 10 at 1200, 5 "brief_exit" gated at
// 10 and an exit at 1500, 6 "brief_empty" with neither encounter nor location at
// 1800), every node reachable, with their texts (english_brieftest.csv); one screen of
// 1920 x 1080 (the layouts' design size); the campaign, its context and a space world
// whose camera shows world units as screen units, with the player's ship on node 1.
//
// Header-only; changes process-wide state like PromptTestEnvironment. The test program
// links GameUI.
class BriefingEnvironment
{
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    explicit BriefingEnvironment(const std::string& name,
                                 const char* menusXml = PromptTestEnvironment::kDefaultMenus)
        : m_prompts(name, {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}, {"menu_info", "Key.I"}}, true,
                    menusXml, Parts())
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kWidth, kHeight), iRect{0, 0, kWidth, kHeight});
        layout.SetVirtualSize(fpVector2(kWidth, kHeight), 4, 1.0f);
        // The titles' styles want the larger fonts too.
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionText(FontSetDefinition::GetTable(), "brief_fonts.xml", R"(<FontSetDefinitions>
  <FontSetDefinition Name="default"><Fonts>
    <Font Name="ingame_small" File="Fonts/ingame_small"/>
    <Font Name="indicator" File="Fonts/indicator"/>
    <Font Name="body_large" File="Fonts/body_large"/>
    <Font Name="header_medium" File="Fonts/header_medium"/>
  </Fonts></FontSetDefinition>
</FontSetDefinitions>)");
        Components()->m_fontSet->Reload(false, {});
        LoadDefinitionText(EncounterDefinition::GetTable(), "brief_encounters.xml", R"(<EncounterDefinitions>
  <Encounter><Name>brief_mission_enc</Name><LocalizedNameId>brief_mission_name</LocalizedNameId>
    <LocalizedDescId>brief_mission_desc</LocalizedDescId><MissionType>tarvo</MissionType>
    <CharacterLimit>2</CharacterLimit>
    <MasterLoot><Loot>chest_a</Loot><Loot>chest_b</Loot></MasterLoot></Encounter>
  <Encounter><Name>brief_bar_enc</Name><LocalizedNameId>brief_bar_name</LocalizedNameId>
    <LocalizedDescId>brief_bar_desc</LocalizedDescId><MissionType>bar</MissionType></Encounter>
</EncounterDefinitions>)");
        LoadDefinitionText(SpaceLocationDefinition::GetTable(), "brief_locations.xml", R"(<SpaceLocationDefinitions>
  <Location><Name>brief_home</Name><LocalizedNameId>brief_home_name</LocalizedNameId>
    <LocalizedDescId>brief_home_desc</LocalizedDescId></Location>
  <Location><Name>brief_gate</Name><LocalizedNameId>brief_gate_name</LocalizedNameId>
    <LockedLocalizedNameId>brief_gate_locked</LockedLocalizedNameId></Location>
  <Location><Name>brief_exit</Name><LocalizedNameId>brief_exit_name</LocalizedNameId>
    <LockedLocalizedNameId>brief_exit_locked</LockedLocalizedNameId></Location>
</SpaceLocationDefinitions>)");
        LoadDefinitionText(SpaceActorDefinition::GetTable(), "brief_ships.xml", R"(<SpaceActorDefinitions>
  <SpaceActor><Name>brief_ship</Name></SpaceActor>
</SpaceActorDefinitions>)");
        LoadDefinitionText(PointerDefinition::GetTable(), "brief_pointers.xml", R"(<PointerDefinitions>
  <Pointer><Name>brief_pointer</Name><Sound>show_pointer</Sound></Pointer>
  <Pointer><Name>brief_silent_pointer</Name></Pointer>
</PointerDefinitions>)");
        // A campaign needs at least one quest.
        LoadDefinitionText(QuestDefinition::GetTable(), "brief_quests.xml",
                           "<QuestDefinitions><Quest><Name>brief_quest</Name></Quest></QuestDefinitions>");
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        SpaceMapGraph& map = m_context->GetSpaceMap();
        map.Load("briefing");
        TerritoryDefinition::ExitDestination exit;
        exit.m_fromNode = "brief_exit";
        exit.m_toNode = "elsewhere";
        exit.m_toTerritory = "elsewhere";
        map.BuildExits({exit});
        for (SpaceMapNode& node : map.GetNodes()) {
            node.reachable = true;
        }
        m_world = std::make_unique<SpaceWorld>(m_context.get());
        SpaceActor& ship = m_world->CreateActor(fpVector2(0.0f, 0.0f), "brief_ship");
        m_world->SetPlayerShip(ship.GetId());
        PutShipAt(1);
    }

    ~BriefingEnvironment()
    {
        m_world.reset();
        m_context.reset();
        EncounterDefinition::GetTable().Clear();
        SpaceLocationDefinition::GetTable().Clear();
        SpaceActorDefinition::GetTable().Clear();
        PointerDefinition::GetTable().Clear();
        QuestDefinition::GetTable().Clear();
    }

    BriefingEnvironment(const BriefingEnvironment&) = delete;
    BriefingEnvironment& operator=(const BriefingEnvironment&) = delete;

    // The campaign's current node, with the ship resting on it.
    void PutShipAt(int32_t nodeId)
    {
        Campaign().SetCurrentNode(nodeId);
        if (const SpaceMapNode* node = m_context->GetSpaceMap().FindNode(nodeId)) {
            SpaceActor& ship = *m_world->GetPlayerShip();
            ship.m_position = node->position;
            ship.m_routePoint = node->position;
            ship.m_moving = false;
        }
    }

    static FrameTime Step(float seconds = kStep)
    {
        FrameTime time;
        time.m_step = seconds;
        return time;
    }

    MenuComponents* Components() const { return m_prompts.Components(); }
    GameContext& Context() { return *m_context; }
    Persistent& Campaign() { return m_context->GetCampaign(); }
    SpaceWorld& World() { return *m_world; }
    SpaceMapNode& Node(int32_t id) { return *m_context->GetSpaceMap().FindNode(id); }

private:
    static PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        PromptTestEnvironment::ExtraFolders parts;
        for (const char* part : {"UI/ui", "Menus/game_menus", "Frames/Panel", "Definitions/textsettings.xml",
                                 "Language/english_briefing.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        const std::filesystem::path fixtures = SourceDir() / "Tests" / "Fixtures" / "Briefing";
        parts.emplace_back(fixtures / "briefing.ge", "SpaceMaps/briefing.ge");
        parts.emplace_back(fixtures / "english_brieftest.csv", "Language/english_brieftest.csv");
        return parts;
    }

    PromptTestEnvironment m_prompts;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<SpaceWorld> m_world;
};

} // namespace zov::test
