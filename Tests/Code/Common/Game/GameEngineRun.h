#pragma once

#include "FilledCampaign.h"
#include "GameHooks.h"
#include "GameStartup.h"
#include "InputHandler.h"
#include "LateDefinitionLoads.h"
#include "PlatformComponents.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "System.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorkQueues.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// The engine started with the game's own hooks over the repository's game data,
// as the program entry starts it, on one size x size screen and the given back
// ends. Errors reported by the engine are collected, not thrown.
class GameEngineRun
{
public:
    void Start(const std::string& name, int size, PlatformBackends backends)
    {
        const std::filesystem::path user = FreshTempDir(name) / "User";
        std::filesystem::create_directories(user);
        System::SetGameHooks(MakeGameHooks());
        System::SetErrorHandler([this](const std::string& text) { errors.push_back(text); });
        System::PreInit();
        TempBundle::MountFolder(SourceDir() / "Resources", user);
        RegisterCodeSettings();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(size, size), iRect(0, 0, size, size));
        m_input = std::make_unique<InputHandler>();
        m_platform = std::make_shared<PlatformComponents>(m_input.get(), std::move(backends));
        System::Init(m_platform, false);
        m_running = true;
        // The late groups load once per program, but a suite may have emptied the
        // tables since an earlier run loaded them.
        static uint64_t lateGroupsIn = kNotLoaded;
        if (IsDefinitionGroupLoaded(LateDefinitionLoads::kFirstGroup) && !StillLoaded(lateGroupsIn)) {
            LoadLateDefinitionGroups();
            BuildAnimationMachines();
        }
        lateGroupsIn = DefinitionTablesGeneration();
    }

    // Safe to call when Start never ran, and again after a stop. afterShutdown
    // runs between the services' shutdown and the last teardown.
    void Stop(const std::function<void()>& afterShutdown = {})
    {
        if (!m_running) {
            return;
        }
        m_running = false;
        DestroyWorkQueues();
        System::Shutdown();
        if (afterShutdown) {
            afterShutdown();
        }
        System::PostShutdown();
    }

    std::vector<std::string> errors;

private:
    std::unique_ptr<InputHandler> m_input;
    std::shared_ptr<PlatformComponents> m_platform;
    bool m_running = false;
};

} // namespace zov::test
