#pragma once

// The engine on its null back ends over the repository's Resources, started once, and
// Games built over it whose save slots are in-memory files. For benchmarks, fuzz targets
// and tests that need a whole Game over the sample content. Header-only: the program
// links Game and TestSupport itself. The source tree is ZOV_SOURCE_DIR (the environment's,
// else the macro's when the program defines one).

#include "FakeSaveFileStore.h"
#include "Game.h"
#include "GameEngineRun.h"
#include "LateDefinitionLoads.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "Variant.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

class SampleGameHost
{
public:
    // Aborts when the engine or the sample's definitions fail to come up: nothing that
    // follows would mean anything.
    // Back ends left empty are the null ones; a GL set needs a current context.
    explicit SampleGameHost(const std::string& name, PlatformBackends backends = {})
    {
#ifdef ZOV_SOURCE_DIR
        setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
#endif
        FillWithNullBackends(backends);
        run.Start(name, 64, std::move(backends));
        RequestDefinitionGroup(3);
        if (!run.errors.empty() || LateDefinitionLoads::GetGame().Wait(3) != LateDefinitionLoads::Status::Loaded) {
            std::abort();
        }
        const SystemComponents& engine = *System::GetSystemComponents();
        components = std::make_unique<SystemComponents>(
            engine.m_fontSet, &slots, engine.m_inputHandler, engine.m_soundPlayer, engine.m_firstMusicPlayer,
            engine.m_secondMusicPlayer, engine.m_assetHandler, engine.m_menuComponents);
        SettingsHandler::GetInstance()->SetValue("Session.CurrentProfile", int32_t{0});
    }

    SampleGameHost(const SampleGameHost&) = delete;
    SampleGameHost& operator=(const SampleGameHost&) = delete;

    // A Game as the program builds one: from slot 0 ("continue") or a new world.
    std::unique_ptr<Game> Build(bool fromSlot)
    {
        SettingsHandler& settings = *SettingsHandler::GetInstance();
        settings.SetValue("Menus.TriggerMenu", Variant::Value(std::string()));
        settings.SetValue("World.DisableSaves", int32_t{0});
        settings.SetValue("Game.LoadSaveGame", int32_t{fromSlot ? 1 : 0});
        slots.Scan();
        auto game = std::make_unique<Game>(*components, std::make_shared<Persistent>());
        // The "saved" notifications of built worlds would pile up otherwise.
        UpdateNotifications(100.0f);
        return game;
    }

    std::vector<uint8_t>& Slot() { return store->files[SaveSlots::GetSlotFileName(0)]; }

    // The world save of the game as it stands, checksum included.
    static std::vector<uint8_t> SaveBytes(Game& game)
    {
        game.SaveWorld();
        const ByteBuffer& buffer = game.GetPendingArchive()->GetBuffer();
        return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
    }

    GameEngineRun run;
    std::shared_ptr<FakeSaveFileStore> store = std::make_shared<FakeSaveFileStore>();
    SaveSlots slots{store};
    std::unique_ptr<SystemComponents> components;
};

} // namespace zov::test
