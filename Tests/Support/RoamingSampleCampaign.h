#pragma once

// The sample content played headless on the real rules: a campaign past the tutorial
// (StartSampleCampaign), the player's ship and captain, in roaming, on a Simulator whose
// HUD is a recording fake. The random draws are seeded alike in every run. Header-only:
// the program links Game itself.

#include "EntitySimulator.h"
#include "FrameTime.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

    virtual ~RoamingSampleCampaign()
    {
        m_simulator.GetEntitySimulator().Clear();
        PatchsetLibrary::Clear();
        GetPopupQueue().clear();
        LocalizationHandler::DestroyInstance();
        DestroyGlobalRandom();
    }

    RoamingSampleCampaign(const RoamingSampleCampaign&) = delete;
    RoamingSampleCampaign& operator=(const RoamingSampleCampaign&) = delete;

    // Updates at sixty a second, the player skipping talk, until done() holds; false, with
    // a failure naming what and the Trace, after max updates.
    bool RunUntil(const std::function<bool()>& done, int max, const char* what)
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < max; ++i) {
            SkipTalk(m_simulator, m_world);
            if (done()) {
                return true;
            }
            m_simulator.Update(frame);
        }
        const std::string trace = Trace();
        ADD_FAILURE() << "not reached within " << max << " updates: " << what << (trace.empty() ? "" : "\n") << trace;
        return done();
    }

    // What a run that never got there shows of the state; nothing unless a test says.
    virtual std::string Trace() const { return {}; }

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
