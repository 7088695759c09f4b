/*
 * Holds the state of one stretch of play on top of a campaign it shares by pointer. Backdrop,
 * difficulty, money and tutorial questions are answered by reading the campaign and the definition
 * tables at each call, so a replaced campaign counts from the next call on. State and space-map
 * changes write their field first and then emit their event. Save and Load stream the same fields
 * in the same order, and Load touches no member until its last check has passed.
 */
#include "GameContext.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "DifficultyDefinition.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "TerritoryDefinition.h"
#include "TutorialPopupDefinition.h"

#include <utility>

namespace zov {

namespace {

// The key itself where no localization runs (tools, tests without a language).
std::string LocalizedGameContextText(mapped_const_string_ref key)
{
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    return localization != nullptr ? localization->GetText(key) : std::string(key.c_str());
}

} // namespace

GameContext::GameContext(std::shared_ptr<Persistent> campaign) : m_campaign(std::move(campaign))
{
    // Tests the member because the parameter has already been moved from.
    ASSERT_RELEASE(m_campaign != nullptr, "A game context needs a campaign");
}

GameContext::~GameContext() = default;

void GameContext::ReplaceCampaign(std::shared_ptr<Persistent> campaign)
{
    ASSERT_RELEASE(campaign != nullptr, "A game context needs a campaign");
    // Only the pointer changes: the travel record, game state and pending trigger stay, and no
    // event is emitted.
    m_campaign = std::move(campaign);
}

void GameContext::SetState(GameState state)
{
    if (state == m_gameState) {
        return;
    }
    // Written before the event, so a handler that calls GetState sees the new state, and one that
    // sets the same state again returns early.
    m_gameState = state;
    StateChanged.Emit();
}

void GameContext::OpenSpaceMap()
{
    // Unlike SetState, this has no check for a change: opening an open map emits again.
    m_spaceMapOpen = true;
    SpaceMapOpened.Emit();
}

void GameContext::CloseSpaceMap()
{
    m_spaceMapOpen = false;
    SpaceMapClosed.Emit();
}

std::string GameContext::GetBackdropName() const
{
    const TerritoryDefinition* territory = TerritoryDefinition::GetTable().Find(m_campaign->GetCurrentTerritory());
    if (territory == nullptr || territory->m_backdrop.empty()) {
        return "default";
    }
    return territory->m_backdrop.c_str();
}

void GameContext::LoadTerritoryMap()
{
    const TerritoryDefinition& territory = TerritoryDefinition::GetTable().Get(m_campaign->GetCurrentTerritory());
    m_spaceMap.Load(territory.m_map.c_str());
}

const DifficultyDefinition& GameContext::GetDifficulty() const
{
    return DifficultyDefinition::GetTable().Get(m_campaign->GetDifficultyName());
}

int32_t GameContext::GetMoneyAfterDefeat() const
{
    // Only works out the figure; the campaign's money is not written here.
    return GetDifficulty().GetMoneyAfterDefeat(m_campaign->GetMoney());
}

bool GameContext::ShouldShowTutorialPopup(std::string_view name) const
{
    // An unknown name is turned down here, which keeps it from TakeTutorialPopup, where the popup
    // must exist.
    if (m_campaign->IsCampaignComplete() || TutorialPopupDefinition::GetTable().Find(name) == nullptr) {
        return false;
    }
    return !m_campaign->GetShownPopupNames().contains(std::string(name));
}

void GameContext::MarkTutorialPopupShown(std::string_view name)
{
    // The names live in the campaign, not in this context's record, so they change with
    // ReplaceCampaign.
    m_campaign->GetShownPopupNames().insert(std::string(name));
}

std::shared_ptr<BasicPopup> GameContext::TakeTutorialPopup(std::string_view name)
{
    const TutorialPopupDefinition& popup = TutorialPopupDefinition::GetTable().Get(name);
    // Marked before it is queued, so ShouldShowTutorialPopup already answers false for this name
    // while the popup waits.
    MarkTutorialPopupShown(name);
    return ShowOkPopup(LocalizedGameContextText(popup.m_headerId), LocalizedGameContextText(popup.m_descriptionId),
                       -1.0f);
}

void GameContext::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kVersion);
    ArchiveWriteShared(archive, m_encounterTrigger,
                       [](OutputArchive& out, const EncounterTrigger& trigger) { trigger.Save(out); });
    m_musicRequest.Save(archive);
    ArchiveWriteFloat(archive, m_musicVolumeFactor);
    // One byte is enough for the values 0 to 2; Load checks that range.
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_gameState));
    ArchiveWriteFixed64(archive, m_gameClock);
}

void GameContext::Load(InputArchive& archive)
{
    // Read aside and taken over only when the whole record is sound.
    const uint32_t version = ArchiveReadVersion(archive, kVersion);
    std::shared_ptr<EncounterTrigger> trigger;
    ArchiveReadShared(archive, trigger, [](InputArchive& in, EncounterTrigger& read) { read.Load(in); });
    if (version == 0) {
        // The old record kept the music override; it is cleared after every load anyway.
        std::string musicOverride;
        // The string sits between the trigger and the music request and must be consumed, or the
        // later reads would start at the wrong place.
        ArchiveReadStdString(archive, musicOverride);
    }
    MusicRequest music;
    music.Load(archive);
    float volumeFactor = 1.0f;
    ArchiveReadFloat(archive, volumeFactor);
    int32_t state = 0;
    ArchiveReadByteAsInt(archive, state);
    double clock = 0.0;
    ArchiveReadFixed64(archive, clock);
    // Accepts Tactics (0), Roaming (1) and Start (2); a 3 is refused. A new GameState value needs
    // this bound raised.
    ArchiveCheck(archive, state < 3, "Invalid GameState");

    m_encounterTrigger = std::move(trigger);
    m_musicRequest = music;
    m_musicVolumeFactor = volumeFactor;
    // An override set before the load would otherwise take precedence over the music request just
    // read.
    m_musicOverride.clear();
    // Assigned directly and not through SetState, so a load does not emit StateChanged.
    m_gameState = static_cast<GameState>(state);
    m_gameClock = clock;
}

} // namespace zov
