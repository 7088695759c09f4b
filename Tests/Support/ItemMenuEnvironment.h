#pragma once

#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "PromptTestEnvironment.h"
#include "RecordingSoundPlayer.h"
#include "RecordingUserInterface.h"
#include "ScopedDefinitionTables.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include <memory>
#include <string>

namespace zov::test {

// The loadout and inventory menus' test ground: the sample definitions, the game menus' art,
// the info cards, the slot icons and the menus' texts mounted over the prompt
// environment, an empty campaign with its context and world, a simulator over them
// (its actor rules take the re-equip request) and the in-game menu components with a
// recording sound player. The grids' switches come from menusXml.
//
// Header-only; changes process-wide state like PromptTestEnvironment and empties the
// definition tables around its life. The program links GameUI and GameMission.
class ItemMenuEnvironment
{
public:
    static constexpr const char* kMenus = R"(<MenuDefinitions><MenuDefinition><Name>default</Name>
  <CrewInventoryGridWidth>3</CrewInventoryGridWidth><DefaultInventoryGridWidth>4</DefaultInventoryGridWidth>
  <TopCenterAdjustCrewMenu>true</TopCenterAdjustCrewMenu><LoadoutConfirmTextSeparated>true</LoadoutConfirmTextSeparated>
</MenuDefinition></MenuDefinitions>)";

    static PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        PromptTestEnvironment::ExtraFolders parts;
        for (const char* part :
             {"Menus/game_menus", "Menus/popups", "Icons/Symbols", "Characters/Hats", "Characters/Items",
              "Definitions/textsettings.xml", "Language/english_inventory.csv", "Language/english_items.csv",
              "Language/english_weapons.csv", "Language/english_crew.csv"}) {
            if (std::filesystem::exists(sample / part)) {
                parts.emplace_back(sample / part, part);
            }
        }
        for (const char* optional : {"Menus/info", "Textures/Portraits", "Textures/InfoPortraits",
                                     "Language/english_info.csv", "Language/english_crewmenus.csv"}) {
            if (std::filesystem::exists(sample / optional)) {
                parts.emplace_back(sample / optional, optional);
            }
        }
        return parts;
    }

    explicit ItemMenuEnvironment(const std::string& name, const char* menusXml = kMenus)
        : m_prompts(name,
                    {{"menu_accept", "Key.Return"},
                     {"menu_cancel", "Key.Escape"},
                     {"menu_info", "Key.I"},
                     {"menu_sell", "Key.E"}},
                    true, menusXml, Parts())
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        GetPopupQueue().clear();
        // A campaign always has its difficulty: the crew's stats follow it.
        m_context.GetCampaign().SetDifficultyName("Regular");
        m_simulator.Init();
        m_components = std::make_unique<GameUIComponents>(*m_prompts.Components(), &m_world, &m_simulator, nullptr);
        m_components->m_soundPlayer = m_sounds;
    }

    ~ItemMenuEnvironment() { GetPopupQueue().clear(); }

    ItemMenuEnvironment(const ItemMenuEnvironment&) = delete;
    ItemMenuEnvironment& operator=(const ItemMenuEnvironment&) = delete;

    GameUIComponents* Components() const { return m_components.get(); }
    GameContext& Context() { return m_context; }
    Persistent& Campaign() { return m_context.GetCampaign(); }
    Inventory& GetInventory() { return m_context.GetCampaign().GetInventory(); }
    WorldState& World() { return m_world; }
    Simulator& GetSimulator() { return m_simulator; }
    std::vector<std::string>& Played() { return m_sounds->played; }

    // A crew member with a loadout record, as a campaign keeps one.
    int32_t AddCrew(const std::string& name)
    {
        const int32_t id = GetInventory().GetCrewList().Add(name);
        GetInventory().GetOrAddLoadout(name).m_crewId = id;
        return id;
    }

    // One fixed step of input for a menu.
    static UserInput Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return input;
    }
    static FrameTime Step() { return FrameTime{1.0f / 60.0f, 0.0, false}; }

private:
    ScopedDefinitionTables m_tables;
    bool m_sampleLoaded = (LoadTestWorldDefinitions(), true);
    PromptTestEnvironment m_prompts;
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    RecordingUserInterface m_ui;
    Simulator m_simulator{m_world, m_ui};
    std::shared_ptr<RecordingSoundPlayer> m_sounds = std::make_shared<RecordingSoundPlayer>();
    std::unique_ptr<GameUIComponents> m_components;
};

} // namespace zov::test
