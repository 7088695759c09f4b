#pragma once

// Whole Games over the sample content, built as the in-game state builds them, over
// the save slots the test hands in. The engine (settings, assets, definitions with
// the in-game group) starts once for each suite. Header-only: the program links Game
// and TestSupport.

#include "ConnectionTag.h"
#include "Game.h"
#include "GameEngineRun.h"
#include "GameEvents.h"
#include "LateDefinitionLoads.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zov::test {

class GameSlotsFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_run = new GameEngineRun();
        s_run->Start(::testing::UnitTest::GetInstance()->current_test_suite()->name(), 64, MakeNullBackends());
        RequestDefinitionGroup(3);
        ASSERT_EQ(LateDefinitionLoads::GetGame().Wait(3), LateDefinitionLoads::Status::Loaded);
    }
    static void TearDownTestSuite()
    {
        s_run->Stop();
        delete s_run;
        s_run = nullptr;
    }

    // From the test's SetUp; the slots must outlive the test.
    void UseSlots(SaveSlots& slots)
    {
        ASSERT_TRUE(s_run->errors.empty()) << s_run->errors.front();
        const SystemComponents& engine = *System::GetSystemComponents();
        m_components = std::make_unique<SystemComponents>(
            engine.m_fontSet, &slots, engine.m_inputHandler, engine.m_soundPlayer, engine.m_firstMusicPlayer,
            engine.m_secondMusicPlayer, engine.m_assetHandler, engine.m_menuComponents);
        m_usedSlots = &slots;
        m_settings = SettingsHandler::GetInstance();
        m_settings->SetValue("Session.CurrentProfile", int32_t{0});
        m_settings->SetValue("World.DisableSaves", int32_t{0});
        m_settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string()));
        m_loadFailed = LoadFailedEvent.Connect([this] { ++m_loadFailures; });
        // Earlier saves' notifications run out.
        UpdateNotifications(100.0f);
    }

    void TearDown() override
    {
        m_loadFailed.reset();
        PatchsetLibrary::Clear();
    }

    // A Game from the current slot ("continue") or a new world, from campaign (a new
    // one when null). The load-failure count, the menus' hand-over and the generator's
    // caches start afresh, as after a restart.
    std::unique_ptr<Game> Build(bool fromSlot, std::shared_ptr<Persistent> campaign = nullptr)
    {
        m_loadFailures = 0;
        m_settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string()));
        m_settings->SetValue("Game.LoadSaveGame", int32_t{fromSlot ? 1 : 0});
        PatchsetLibrary::Clear();
        m_usedSlots->Scan();
        return std::make_unique<Game>(*m_components, campaign ? std::move(campaign) : std::make_shared<Persistent>());
    }

    inline static GameEngineRun* s_run = nullptr;
    std::unique_ptr<SystemComponents> m_components;
    SettingsHandler* m_settings = nullptr;
    ConnectionTagPtr m_loadFailed;
    int m_loadFailures = 0;

private:
    SaveSlots* m_usedSlots = nullptr;
};

} // namespace zov::test
