#pragma once

// The sample content played headless on the real rules: a campaign past the tutorial
// (StartSampleCampaign), the player's ship and captain, in roaming, on a Simulator whose
// HUD is a recording fake. The random draws are seeded alike in every run. Header-only:
// the program links Game itself.

#include "EntitySimulator.h"
#include "Game.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SampleMissionPlay.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <memory>

namespace zov::test {

class RoamingSampleCampaign
{
public:
    RoamingSampleCampaign()
    {
        CreateGlobalRandom(26);
        // Texts are formatted (the toll question's); no language is loaded, so keys stand for texts.
        LocalizationHandler::CreateInstance();
        Game::AddThemeTilesets(m_world);
        m_campaign->GetRandom().SetState(26, 62);
        StartSampleCampaign(*m_campaign);
        m_simulator.Init();
        m_simulator.StartNewMission();
        m_campaign->SetNewCampaign(false);
    }

    ~RoamingSampleCampaign()
    {
        m_simulator.GetEntitySimulator().Clear();
        PatchsetLibrary::Clear();
        GetPopupQueue().clear();
        LocalizationHandler::DestroyInstance();
        DestroyGlobalRandom();
    }

    RoamingSampleCampaign(const RoamingSampleCampaign&) = delete;
    RoamingSampleCampaign& operator=(const RoamingSampleCampaign&) = delete;

    bool m_loaded = [] {
        LoadTestWorldDefinitions();
        return true;
    }();
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

} // namespace zov::test
