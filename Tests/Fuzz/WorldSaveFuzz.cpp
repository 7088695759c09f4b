// Loads mutated world saves into a Game, as "continue" does. The checksum is
// recomputed after each mutation so the records themselves are reached. The file
// is read once as it is (ReadWorldSave's wrapper), then a Game is built from the
// slot: it either loads or takes the load-failure path (LoadFailedEvent, the
// broken-profile menu, the slot left as it was). Nothing else may follow.

#include "FakeSaveFileStore.h"
#include "Game.h"
#include "GameEngineRun.h"
#include "GameEvents.h"
#include "InputArchive.h"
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
#include "WorldSaveFile.h"
#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace WorldSaveFuzzTarget {

namespace {

using namespace zov;

struct WorldSaveFuzzState
{
    test::GameEngineRun run;
    std::shared_ptr<test::FakeSaveFileStore> store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots slots{store};
    std::unique_ptr<SystemComponents> components;
    int loadFailures = 0;
    ConnectionTagPtr loadFailed;
};

WorldSaveFuzzState* g_state = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    // The engine stays up for the whole run: the Game needs its settings, assets and
    // every definition group.
    g_state = new WorldSaveFuzzState();
    g_state->run.Start("WorldSaveFuzz", 64, MakeNullBackends());
    RequestDefinitionGroup(3);
    if (!g_state->run.errors.empty() || LateDefinitionLoads::GetGame().Wait(3) != LateDefinitionLoads::Status::Loaded) {
        std::abort();
    }
    const SystemComponents& engine = *System::GetSystemComponents();
    g_state->components = std::make_unique<SystemComponents>(
        engine.m_fontSet, &g_state->slots, engine.m_inputHandler, engine.m_soundPlayer, engine.m_firstMusicPlayer,
        engine.m_secondMusicPlayer, engine.m_assetHandler, engine.m_menuComponents);
    g_state->loadFailed = LoadFailedEvent.Connect([] { ++g_state->loadFailures; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    WorldSaveFile::StoreChecksum(bytes.data(), bytes.size());
    const std::string path = SaveSlots::GetSlotFileName(0);
    test::FakeSaveFileStore& store = *g_state->store;
    store.files.clear();
    store.files[path] = bytes;

    bool wrapperOk = true;
    try {
        WorldSaveFile::Read(store, path);
    } catch (const InputArchive::CorruptData&) {
        wrapperOk = false;
    }

    SettingsHandler& settings = *SettingsHandler::GetInstance();
    settings.SetValue("Session.CurrentProfile", int32_t{0});
    settings.SetValue("Menus.TriggerMenu", Variant::Value(std::string()));
    settings.SetValue("Game.LoadSaveGame", int32_t{1});
    g_state->slots.Scan();
    g_state->loadFailures = 0;
    {
        Game game(*g_state->components, std::make_shared<Persistent>());
        const bool failed = g_state->loadFailures != 0;
        if (g_state->loadFailures > 1 || (!wrapperOk && !failed)) {
            std::abort();
        }
        if (failed) {
            // The failure path: the profile menu is asked for and the file is kept.
            const std::string trigger = settings.GetString("Menus.TriggerMenu");
            if ((trigger != "profiles_menu_profile_broken" && trigger != "profiles_menu_profile_newer") ||
                store.files.count(path) == 0 || store.files[path] != bytes) {
                std::abort();
            }
        }
    }
    PatchsetLibrary::Clear();
    // The "saved" notifications of loaded worlds would pile up otherwise.
    UpdateNotifications(100.0f);
    return 0;
}

} // namespace WorldSaveFuzzTarget
