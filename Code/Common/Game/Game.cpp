#include "Game.h"

#include "AssetHandler.h"
#include "CutsceneDefinition.h"
#include "CutscenePlayer.h"
#include "DebugDraw.h"
#include "DebugListMenu.h"
#include "EncounterRequest.h"
#include "EncounterSimulator.h"
#include "EntityLoopSounds.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameEvents.h"
#include "GiftDefinition.h"
#include "LocalizationHandler.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "PointerSimulator.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "HandledRigidCharacterFactory.h"
#include "RigidCharacterSimulator.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "SpaceGame.h"
#include "SystemComponents.h"
#include "Tileset.h"
#include "Assert.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "Variant.h"
#include "DynamicTexture.h"
#include "GameRenderResources.h"
#include "RenderTarget.h"
#include "Visualizer.h"
#include "WorldState.h"
#include "ZoneStatusSimulator.h"

#include <algorithm>

namespace zov {

namespace {

// Loaded in this order; a later tileset of the same name replaces an earlier one.
constexpr const char* kGameThemeTilesets[] = {
    "Tilesets/ranger.xml",
    "Tilesets/ranger_midground.xml",
    "Tilesets/citadel.xml",
    "Tilesets/citadel_midground.xml",
    "Tilesets/bar_midground.xml",
    "Tilesets/bar.xml",
    "Tilesets/scavenger_midground.xml",
    "Tilesets/scavenger.xml",
    "Tilesets/loyalist_midground.xml",
    "Tilesets/loyalist.xml",
};

// Reads and resets a hand-over setting; unregistered keys read as empty.
std::string GameTakeString(const char* key)
{
    SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) ? settings->TakeString(key) : std::string();
}

bool GameTakeBool(const char* key)
{
    SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) && settings->TakeBool(key);
}

} // namespace

double Game::GetSaveInterval(SaveGameFrequency level)
{
    return AutosaveSchedule::GetInterval(level);
}

Game::Game(SystemComponents& components, std::shared_ptr<Persistent> campaign) : m_components(&components)
{
    try {
        Build(std::move(campaign));
    } catch (...) {
        // The destructor does not run for a half-built Game: tear down in its order,
        // not in member order, so nothing outlives what it uses.
        TearDown();
        throw;
    }
}

void Game::Build(std::shared_ptr<Persistent> campaign)
{
    BuildSystems(std::move(campaign));
    StartWorld();
    GrantStartupGifts();
}

void Game::AddThemeTilesets(WorldState& world)
{
    for (const char* path : kGameThemeTilesets) {
        auto tileset = std::make_shared<Tileset>(path);
        world.m_tilesets[tileset->GetPath()] = std::move(tileset);
    }
}

void Game::BuildSystems(std::shared_ptr<Persistent> campaign)
{
    SystemComponents& components = *m_components;
    m_context = std::make_unique<GameContext>(std::move(campaign));
    m_world = std::make_unique<WorldState>(m_context.get());
    m_spaceGame = std::make_unique<SpaceGame>(components, *m_context);

    AddThemeTilesets(*m_world);

    const std::string encounter = GameTakeString("Debug.SetEncounter");
    if (!encounter.empty()) {
        RequestEncounter(*m_context, encounter);
    }

    m_visualizer = std::make_unique<Visualizer>(components, *m_world);
    m_loopSounds = std::make_unique<EntityLoopSounds>(components.m_soundPlayer, components.m_firstMusicPlayer,
                                                      components.m_secondMusicPlayer, *m_world);
    m_userInterface = std::make_unique<UserInterface>(components.m_menuComponents, *m_world);
    m_simulator = std::make_unique<Simulator>(*m_world, *m_userInterface);
    m_userInterface->Init(m_spaceGame.get(), m_simulator.get());
    m_simulator->Init();
    // The shield beams follow the zone rules' pairs.
    m_visualizer->SetShieldPairs(&m_simulator->GetZoneStatusSimulator().GetInRangePairs());
    m_visualizer->SetPointers(&m_simulator->GetPointerSimulator().GetPointers());
    m_world->m_characterSimulator =
        std::make_unique<RigidCharacterSimulator>(m_visualizer->GetCharacterFactory(), *m_world, m_simulator.get());

    m_connections.push_back(SaveGameEvent.Connect(this, &Game::OnSaveRequest));
    m_connections.push_back(FlushAssetsEvent.Connect(this, &Game::OnFlushAssets));
    // The campaign's last exit on the space map offers a new game plus.
    m_connections.push_back(m_context->NewGamePlus.Connect([this] { OnNewGamePlusConfirmed(); }));
}

Game::~Game()
{
    TearDown();
}

void Game::TearDown()
{
    // Members reach each other through references: the users go before what they use.
    m_debugMenu.reset();
    m_simulator.reset();
    m_loopSounds.reset();
    m_visualizer.reset();
    m_userInterface.reset();
    m_world.reset();
    m_spaceGame.reset();
    m_context.reset();
    m_pendingArchive.reset();
    m_cutscenePlayer.reset();
    m_connections.clear();
}

void Game::StartWorld()
{
    if (GameTakeBool("Game.LoadSaveGame")) {
        // A failed load leaves an empty world: saving it would write over the damaged
        // slot (and its backup) that the profile menu is about to offer.
        bool loadFailed = false;
        ConnectionTagPtr failure = LoadFailedEvent.Connect([&loadFailed] { loadFailed = true; });
        LoadWorld();
        failure.reset();
        // A campaign loaded from the backup is saved at once: the slot file then
        // holds it again, and the unreadable one is set aside.
        const bool contentAdded = !loadFailed && UpdateContentSets();
        if (contentAdded || (!loadFailed && m_loadedFromBackup)) {
            SaveWorld();
            CommitWorldSave();
        }
        return;
    }
    if (!NewWorld()) {
        // Nothing to play and nothing written: the player is sent back as from a broken load.
        if (SettingsHandler* settings = SettingsHandler::TryGet()) {
            settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string("profiles_menu_profile_broken")));
        }
        LoadFailedEvent.Emit();
        return;
    }
    UpdateContentSets();
    SaveWorld();
    CommitWorldSave();
}

void Game::GrantStartupGifts()
{
    const auto& table = GiftDefinition::GetTable();
    SettingsHandler* settings = SettingsHandler::TryGet();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const GiftDefinition& gift = table.GetAt(i);
        const std::string required = gift.GetRequiredSetting().c_str();
        // An unregistered setting never grants: a typo in data must not hand out gifts.
        if (!required.empty() && (settings == nullptr || !settings->HasKey(required) || !settings->GetBool(required))) {
            continue;
        }
        GrantGift(gift.GetName().c_str());
    }
}

void Game::FinishOnMainThread()
{
    // The popup queue belongs to the main thread; the load ran on the worker.
    if (m_loadedFromBackup) {
        ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_load_game_backup_title"),
                    LocalizationHandler::GetTextOrKey("popup_load_game_backup_text"), -1.0f);
    }
    // The world target and light lookup exist only when the program draws with the GL;
    // without them the world renderer makes null forms of its own.
    m_visualizer->SetLightMap(GetWorldRenderTarget(), GetLightLookupTexture());
    m_visualizer->CreateRenderResources();
    m_spaceGame->CreateLineOverlay();
    m_userInterface->SetMiniMapRenderTargets(GetMiniMapRenderTarget(0), GetMiniMapRenderTarget(1));
}

bool Game::IsLoading() const
{
    return m_simulator->GetEncounterSimulator().IsLoading();
}

bool Game::IsLoadingBar() const
{
    const EncounterSimulator& encounters = m_simulator->GetEncounterSimulator();
    return encounters.IsLoading() && encounters.IsSwitchingToBar();
}

std::string Game::GetLoadingText() const
{
    // The pending request belongs to the switch job while it runs: read the copy the
    // encounter rules took before posting it.
    if (!IsLoading() || m_simulator->GetEncounterSimulator().GetLoadingEncounterName().empty()) {
        return std::string();
    }
    return LocalizationHandler::GetTextOrKey("loading_generation");
}

void Game::StartCutscene(std::string_view name)
{
    if (m_cutscenePlayer) {
        return;
    }
    auto definition = CutsceneDefinition::GetTable().FindShared(name);
    ASSERT_RELEASE(definition, "Missing definition '" << name << "' in CutsceneDefinition");
    m_cutscenePlayer = std::make_unique<CutscenePlayer>(*m_components, std::move(definition));
    m_connections.push_back(m_cutscenePlayer->FinishedEvent.Connect(this, &Game::OnCutsceneFinished));
    m_cutsceneFinished = false;
}

void Game::OnSaveRequest(SaveGameFrequency level)
{
    m_autosave.Request(level);
}

void Game::OnFlushAssets()
{
    if (m_components->m_assetHandler != nullptr) {
        m_components->m_assetHandler->Flush(0);
    }
}

void Game::OnTerritoryEntered()
{
    OnFlushAssets();
    if (m_cutscenePlayer) {
        return;
    }
    // The sample territories name no start cutscene yet.
}

void Game::OnNewGamePlusConfirmed()
{
    std::unique_ptr<Sequence> created = CreateSequence(SequenceNewGamePlus::kTypeName);
    if (!ASSERT_PROGRAMMER(created != nullptr, "Sequence kind not registered: " << SequenceNewGamePlus::kTypeName)) {
        created = std::make_unique<SequenceNewGamePlus>();
    }
    m_world->m_sequenceQueue.m_sequences.push_back(SequencePtr(created.release()));
}

void Game::OnCutsceneFinished()
{
    m_cutsceneFinished = true;
    m_autosave.Request(3);
    m_context->CutsceneFinished.Emit();
}

} // namespace zov
