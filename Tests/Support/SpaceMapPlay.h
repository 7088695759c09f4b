#pragma once

// A space map played headless: a bundle of the test's own holding its map files, the few
// definitions a map needs (the ship, the territories, the encounters), and a SpaceGame
// on a fresh campaign, driven by scripted input and fixed updates.
//
// Header-only: the test program links GameSpace, FrameworkEngine and FrameworkInput.

#include "Constants.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "ScopedDefinitionTables.h"
#include "SpaceActorDefinition.h"
#include "SpaceGame.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TerritoryDefinition.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

class SpaceMapPlay
{
public:
    static constexpr float kStep = 1.0f / 60.0f;

    struct Content
    {
        // File name below SpaceMaps (without ".ge") and its text.
        std::vector<std::pair<std::string, std::string>> maps;
        // Territory and Encounter entries, without their root element.
        std::string territories;
        std::string encounters;
        // A campaign needs at least one quest.
        std::string quests = "<Quest><Name>space_test_quest</Name></Quest>";
        // Children of the constants' "default" entry, and menu definitions.
        std::string constants;
        std::string menus = "<MenuDefinition><Name>default</Name></MenuDefinition>";
        // The player's ship.
        std::string ship = "<SpaceActor><Name>player_ship</Name><Movement MaxSpeed=\"8\"/>"
                           "<Rotation Speed=\"4\" Max=\"20\"/></SpaceActor>";
    };

    SpaceMapPlay(const std::string& name, const Content& content) : m_bundle(name)
    {
        for (const auto& [file, text] : content.maps) {
            m_bundle.Write("SpaceMaps/" + file + ".ge", text);
        }
        m_bundle.Mount();
        Load(Constants::GetTable(), "<Settings><Name>default</Name>" + content.constants + "</Settings>");
        Load(MenuDefinition::GetTable(), content.menus);
        Load(SpaceActorDefinition::GetTable(), content.ship);
        Load(TerritoryDefinition::GetTable(), content.territories);
        Load(EncounterDefinition::GetTable(), content.encounters);
        Load(QuestDefinition::GetTable(), content.quests);
        InstallPointerConstants();
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_game = std::make_unique<SpaceGame>(m_components, *m_context);
    }

    ~SpaceMapPlay()
    {
        m_game.reset();
        m_context.reset();
    }

    // Places the ship on the node of the territory and opens the map over it.
    void Open(const std::string& territory, int32_t node)
    {
        m_context->GetCampaign().SetCurrentTerritory(territory);
        m_context->GetCampaign().SetCurrentNode(node);
        m_game->RestoreSpaceMapPosition(InternString(territory), node);
        m_context->OpenSpaceMap();
    }

    // One update with the input (empty: none).
    void Step(UserInput& input, float dt = kStep)
    {
        input.GetPointerState().Update(input);
        m_game->HandleInput(input);
        m_game->Update(dt);
    }
    void Step(float dt = kStep)
    {
        UserInput idle;
        Step(idle, dt);
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - kStep * 0.5f; t += kStep) {
            Step();
        }
    }


    SpaceMapNode* Node(int32_t id) const { return m_context->GetSpaceMap().FindNode(id); }
    int32_t CurrentNode() const { return m_context->GetCampaign().GetCurrentNode(); }
    bool SoundQueued(const std::string& name) const
    {
        const std::vector<SoundRequest>& sounds = m_context->m_soundRequests;
        return std::any_of(sounds.begin(), sounds.end(),
                           [&name](const SoundRequest& sound) { return name == sound.m_name.c_str(); });
    }

    GameContext& Context() const { return *m_context; }
    SpaceGame& Game() const { return *m_game; }

private:
    static void Load(DefinitionTableBase& table, const std::string& entries)
    {
        pugi::xml_document document;
        document.load_string(("<Root>" + entries + "</Root>").c_str());
        LoadDefinitionEntries(table, document.document_element(), "space_test.xml");
    }

    // The tables go last: the game points into them.
    ScopedDefinitionTables m_tables;
    TempBundle m_bundle;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<SpaceGame> m_game;
};

} // namespace zov::test
