#include "Game.h"

#include "ArchiveNewerVersion.h"
#include "AchievementTracker.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "GameVersion.h"
#include "InputArchive.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuDefinition.h"
#include "Menus.h"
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


// Which world a run plays, and why a slot file was passed over, are worth a line in
// the log: the player only sees that a profile did not load.
void GameSaveLog(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(0, LogHandler::LevelType(1), message, __FILE__, __LINE__, "", "Game");
}

// A campaign stamped by a newer release than this one. Its records may read, but
// what they mean may have changed: it is neither loaded nor written over.
class NewerReleaseSave : public std::runtime_error
{
public:
    explicit NewerReleaseSave(int32_t stamp)
        : std::runtime_error("made by a newer version of the game (release " +
                             FormatGameVersion(GameVersion::Unpack(stamp)) + ")")
    {
    }
};

// The log's reason for a slot file that did not load; newer is set for a save
// of a newer version, which the player is told apart from a damaged one.
std::string DescribeLoadFailure(const std::runtime_error& failure, bool& newer)
{
    if (const auto* version = dynamic_cast<const ArchiveNewerVersion*>(&failure)) {
        newer = true;
        return "made by a newer version of the game (record version " + std::to_string(version->GetVersion()) + ")";
    }
    if (dynamic_cast<const NewerReleaseSave*>(&failure) != nullptr) {
        newer = true;
        return failure.what();
    }
    const std::string text = failure.what();
    if (text == "Invalid checksum") {
        return "bad checksum";
    }
    if (text == "Unexpected end of stream") {
        return "ends early";
    }
    return "damaged (" + text + ")";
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
    // The file about to become the backup must load; a slot file that failed to
    // load this run is set aside even when its header reads.
    const bool unloadable = m_slotFileUnloadable;
    const auto loadable = [unloadable](const SharedByteArray& file, uint64_t length) {
        return !unloadable && WorldSaveFile::HeaderReads(file, length);
    };
    const bool written = WriteSaveFileSafely(store, path, bytes.GetShared(), bytes.Size(), loadable,
                                             m_slotFileNewer ? kNewerSuffix : kDamagedSuffix);
    if (written) {
        m_slotFileUnloadable = false;
        m_slotFileNewer = false;
    }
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

void Game::LoadWorldFrom(const std::string& path)
{
    const std::shared_ptr<InputArchive> archive = WorldSaveFile::Read(m_components->m_saveSlots->GetStore(), path);
    {
        // A throwaway campaign reads the records first, so a damaged one never
        // leaves the shared campaign half-read.
        InputArchive probe(archive->GetReader().GetShared(), archive->GetReader().Size());
        probe.GetReader().SetPos(archive->GetReader().Pos());
        Persistent staged;
        staged.Load(probe);
        if (IsNewerThanRunningGame(staged.GetVersionStamp())) {
            throw NewerReleaseSave(staged.GetVersionStamp());
        }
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
}

void Game::LoadWorld()
{
    SaveSlots* slots = m_components->m_saveSlots;
    bool newer = false;
    if (slots == nullptr) {
        GameSaveLog("World save not loaded: no save slots");
    } else {
        // The menus may have probed the slots before the difficulties were loaded, which
        // leaves an intact slot looking broken and without a path.
        slots->Scan();
        const std::string name = slots->GetCurrentFileName();
        const std::string candidates[] = {name, name + kBackupSuffix};
        bool tried = false;
        bool slotFileNewer = false;
        for (const std::string& path : candidates) {
            if (name.empty() || !slots->GetStore().Exists(path)) {
                continue;
            }
            if (tried) {
                // The failed load may have filled part of the world: the backup goes
                // into fresh systems.
                TearDown();
                BuildSystems(std::make_shared<Persistent>());
            }
            tried = true;
            try {
                LoadWorldFrom(path);
                m_loadedFromBackup = path != name;
                m_slotFileUnloadable = m_loadedFromBackup && slots->GetStore().Exists(name);
                m_slotFileNewer = m_slotFileUnloadable && slotFileNewer;
                GameSaveLog("World loaded from " + path);
                return;
            } catch (const std::runtime_error& failure) {
                GameSaveLog("World save " + path + " not loaded: " + DescribeLoadFailure(failure, newer));
                if (path == name) {
                    slotFileNewer = newer;
                }
            }
        }
        if (!tried) {
            GameSaveLog("World save " + name + " not loaded: no file");
        }
    }
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string(newer ? kProfileNewer : kProfileBroken)));
    }
    LoadFailedEvent.Emit();
}

} // namespace zov
