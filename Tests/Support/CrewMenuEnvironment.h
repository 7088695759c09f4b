#pragma once

#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "MenuComponents.h"
#include "MenuItemFactory.h"
#include "Persistent.h"
#include "PromptTestEnvironment.h"
#include "RecordingSoundPlayer.h"
#include "ScopedDefinitionTables.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <memory>
#include <string>

namespace zov::test {

// The sample in-game menus ("Menus/game_menus") with their texts, effects and the
// game's widget kinds, over the sample campaign tables, and an in-game interface on a
// fresh campaign whose menu components record the sounds asked for. A test may add
// definitions of its own, then call RefillCrew so the roster knows new personas.
//
// Header-only; changes process-wide state like PromptTestEnvironment. The test program
// links GameUI and GameMission.
class CrewMenuEnvironment
{
public:
    explicit CrewMenuEnvironment(const std::string& name)
        : CrewMenuEnvironment(name,
                              {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}, {"menu_info", "Key.I"}},
                              Parts())
    {
    }

    // Other bindings and other parts of the sample bundle, for a menu that needs its own.
    CrewMenuEnvironment(const std::string& name, PromptTestEnvironment::Bindings bindings,
                        const PromptTestEnvironment::ExtraFolders& parts)
        : m_prompts(name, bindings, true, PromptTestEnvironment::kDefaultMenus, parts)
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        m_ui.Init(nullptr, nullptr);
    }

    static PromptTestEnvironment::ExtraFolders Parts()
    {
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        PromptTestEnvironment::ExtraFolders parts;
        for (const char* part :
             {"Menus/game_menus", "UI/ui", "UI/ui_talk", "Frames/Map", "Frames/Panel", "Definitions/textsettings.xml", "Language/english_crewmenus.csv",
              "Language/english_mission.csv", "Language/english_items.csv", "Language/english_crew.csv",
              "Language/english_actions.csv", "Language/english_talk.csv",
              "Language/english_missionend.csv", "Textures/Portraits"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    GameUIComponents* Components() const { return m_ui.GetGameComponents(); }
    Persistent& Campaign() { return m_context.GetCampaign(); }
    void RefillCrew() { m_context.GetCampaign().GetCrewRoster().Fill(); }

    static UserInput PressOf(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return input;
    }
    // One step of dt seconds on the running clock.
    FrameTime Tick(float dt)
    {
        m_time += dt;
        return FrameTime{dt, m_time, false};
    }

    ScopedDefinitionTables m_tables;
    bool m_sampleLoaded = (LoadTestWorldDefinitions(), true);
    PromptTestEnvironment m_prompts;
    std::shared_ptr<RecordingSoundPlayer> m_sounds = std::make_shared<RecordingSoundPlayer>();
    MenuComponents m_engine{&m_prompts.Assets(), &m_prompts.Input(), m_sounds, m_prompts.Components()->m_fontSet,
                            "menu_ok", "menu_cancel"};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    UserInterfaceAccess m_ui{&m_engine, m_world};
    double m_time = 0.0;
};

} // namespace zov::test
