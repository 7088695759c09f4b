#include "Game.h"

#include "AchievementTracker.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "InputArchive.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuDefinition.h"
#include "Notifications.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "SaveFileStore.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "SpaceGame.h"
#include "SystemComponents.h"
#include "Variant.h"
#include "WorldSaveFile.h"

#include <sstream>
#include <stdexcept>

namespace zov {

namespace {

constexpr const char* kGameSavedTexture = "Icons/Symbols/game_saved";

bool SaveFileSavesDisabled()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return (settings != nullptr && settings->GetBool("World.DisableSaves")) ||
           Game::IsDebugRequestRaised(Game::kDebugDisableSave);
}

void SaveFileShowFailure()
{
    ShowTextNotification(LocalizationHandler::GetTextOrKey("notification_game_saved_failed"), 0);
}

// Which world a run plays is worth a line in the log: a load falls back quietly.
void GameSaveLog(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(0, LogHandler::LevelType(1), message, __FILE__, __LINE__, "", "Game");
}

} // namespace

void Game::SaveWorld()
{
    if (SaveFileSavesDisabled()) {
        return;
    }
    StampGameVersion();

    m_pendingArchive = std::make_shared<OutputArchive>(WorldSaveFile::kInitialCapacity);
    OutputArchive& archive = *m_pendingArchive;
    WorldSaveFile::Begin(archive);
    const Persistent& campaign = m_context->GetCampaign();
    campaign.Save(archive);
    m_context->Save(archive);
    m_spaceGame->Save(archive);
    m_simulator->Save(archive);
    if (GetDefaultMenuDefinition().m_enableAchievements) {
        AchievementTracker::SaveProfileCounters(archive);
        AchievementTracker::SaveProgress();
    }
    WorldSaveFile::Seal(archive);
    m_context->m_secondTimeCopy = campaign.GetSecondTime();
}

bool Game::CommitWorldSave()
{
    if (!m_pendingArchive) {
        return true;
    }
    SaveSlots* slots = m_components->m_saveSlots;
    const std::string path = slots != nullptr ? slots->GetCurrentFileName() : std::string();
    if (path.empty()) {
        return true; // stays pending until the next SaveWorld replaces it
    }

    const ByteBuffer& bytes = m_pendingArchive->GetBuffer();
    ISaveFileStore& store = slots->GetStore();
    const bool written = WriteSaveFileSafely(store, path, bytes.GetShared(), bytes.Size());
    const uint32_t ticket = written ? store.Commit() : 0;
    m_pendingArchive.reset();
    if (ticket == 0) {
        SaveFileShowFailure();
        return false;
    }
    ShowTextureNotification(kGameSavedTexture, 0, 3.0f, 0.7f);
    slots->SetCurrentSaved(m_context->GetCampaign(), path);
    return true;
}

void Game::LoadWorld()
{
    try {
        SaveSlots* slots = m_components->m_saveSlots;
        if (slots == nullptr) {
            throw std::runtime_error("No save slots");
        }
        // The menus may have probed the slots before the difficulties were loaded, which
        // leaves an intact slot looking broken and without a path.
        slots->Scan();
        const std::string path = slots->GetCurrentSlot().GetPath();
        const std::shared_ptr<InputArchive> archive = WorldSaveFile::Read(slots->GetStore(), path);
        {
            // A throwaway campaign reads the records first, so a damaged one never
            // leaves the shared campaign half-read.
            InputArchive probe(archive->GetReader().GetShared(), archive->GetReader().Size());
            probe.GetReader().SetPos(archive->GetReader().Pos());
            Persistent staged;
            staged.Load(probe);
        }
        Persistent& campaign = m_context->GetCampaign();
        campaign.Load(*archive);
        m_context->Load(*archive);
        m_context->LoadTerritoryMap();
        campaign.GetPickupDecks().Build();
        campaign.GetPickupDecks().RefillHook();
        campaign.GetLootDecks().AddMissingDecks();
        campaign.GetLootDecks().RefillHook();
        m_spaceGame->Load(*archive);
        m_simulator->Load(*archive);
        if (GetDefaultMenuDefinition().m_enableAchievements) {
            AchievementTracker::LoadProfileCounters(*archive);
        }
        m_context->m_secondTimeCopy = campaign.GetSecondTime();
        UpgradeAfterLoad();
        GameSaveLog("World loaded from " + path);
    } catch (const std::runtime_error& failure) {
        GameSaveLog(std::string("World save not loaded: ") + failure.what());
        if (SettingsHandler* settings = SettingsHandler::TryGet()) {
            settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string("profiles_menu_profile_broken")));
        }
        LoadFailedEvent.Emit();
    }
}

} // namespace zov
