// Campaign set-up of the Game: new worlds, outsets, gifts and version stamps. The
// campaign-only rules live in CampaignSetup; these add the world and the space map.

#include "Game.h"

#include "CampaignSetup.h"
#include "Constants.h"
#include "DifficultyDefinition.h"
#include "EntitySimulator.h"
#include "FileHandler.h"
#include "GameContext.h"
#include "GameVersion.h"
#include "LogHandler.h"
#include "OutsetDefinition.h"
#include "Persistent.h"
#include "Random.h"
#include "Simulator.h"
#include "SpaceGame.h"
#include "SpaceMapGraph.h"
#include "TerritoryDefinition.h"
#include "WorldState.h"
#include "Actor.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zov {

bool Game::NewWorld()
{
    // A campaign under way goes on in its territory. Without one (a slot's header
    // copied alone, say) the world saved here could never be loaded again, and
    // rotating that save in would push the real campaign out of the backup.
    const Persistent& running = m_context->GetCampaign();
    const std::string_view territory = running.GetCurrentTerritory();
    if (!running.IsNewCampaign() && TerritoryDefinition::GetTable().Find(territory) == nullptr) {
        std::ostringstream message;
        message << "New world refused: the campaign is under way but its territory '" << territory << "' is not known";
        LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "Game");
        return false;
    }
    // A campaign must name a difficulty its save can be read back with, and the ship
    // built below reads it; new game plus carries it over. A broken slot names none.
    if (DifficultyDefinition::GetTable().Find(m_context->GetCampaign().GetDifficultyName()) == nullptr) {
        m_context->GetCampaign().SetDifficultyName(Constants::GetDefault().m_defaultDifficulty.c_str());
    }
    // A finished campaign the player restarts: the new one keeps its survivors.
    std::shared_ptr<Persistent> finished;
    if (m_context->GetCampaign().IsNewCampaign() && m_context->GetCampaign().IsNewGamePlus()) {
        finished = m_context->GetCampaignPointer();
        m_context->ReplaceCampaign(std::make_shared<Persistent>());
    }
    Persistent& campaign = m_context->GetCampaign();
    campaign.SetVersionStamp(GetGameVersion().Pack());
    if (Random* global = GetGlobalRandom()) {
        const uint32_t first = global->NextUInt();
        const uint32_t second = global->NextUInt();
        campaign.GetRandom().SetState(first, second);
    }

    if (campaign.IsNewCampaign()) {
        campaign.GetPickupDecks().Reset();
        campaign.GetPickupDecks().Build();
        campaign.GetLootDecks().Reset();
        campaign.GetLootDecks().AddMissingDecks();
        const Constants& constants = Constants::GetDefault();
        const bool skipTutorial = campaign.IsTutorialSkipped() || finished != nullptr;
        ApplyOutset(skipTutorial ? constants.m_outsetSkipTutorial.c_str() : constants.m_outsetStart.c_str());
        campaign.GetInventory().GetItemList().SetCapacity(constants.m_inventoryStartSize);
        if (finished != nullptr) {
            CampaignSetup::CarryOverNewGamePlus(campaign, *finished);
            finished.reset();
        }
        campaign.NoteDifficultyChosen(DifficultyDefinition::GetTable().FindIndex(
            DifficultyDefinition::GetTable().Get(campaign.GetDifficultyName()).GetName().c_str()));
        ClearGrantedGifts();
    } else {
        campaign.GetPickupDecks().Build();
        campaign.GetLootDecks().AddMissingDecks();
        RestoreSpaceMapPosition();
    }
    campaign.GetPickupDecks().RefillHook();
    campaign.GetLootDecks().RefillHook();

    m_simulator->StartNewMission();
    campaign.SetNewCampaign(false);
    return true;
}

void Game::ApplyOutset(std::string_view name)
{
    // The name comes from data: a missing outset names the table and itself.
    const OutsetDefinition& outset = OutsetDefinition::GetTable().Get(name);
    if (m_world->GetEncounterRecord().m_encounter != nullptr) {
        return;
    }
    std::vector<Entity*> crew;
    for (const auto& [id, entity] : m_world->GetRegistry().GetActorView()) {
        if (static_cast<Actor&>(*entity).m_faction.c_str() == m_world->GetPlayerFaction()) {
            crew.push_back(entity);
        }
    }
    for (Entity* actor : crew) {
        m_simulator->GetEntitySimulator().RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
    }

    Persistent& campaign = m_context->GetCampaign();
    CampaignSetup::ApplyOutset(campaign, outset);
    if (m_spaceGame != nullptr) {
        RestoreSpaceMapPosition();
        if (outset.m_spaceMapPosition.c_str()[0] != '\0') {
            if (const SpaceMapNode* node = m_context->GetSpaceMap().FindNodeByName(outset.m_spaceMapPosition.c_str())) {
                campaign.SetCurrentNode(node->id);
            }
        }
    }
}

void Game::ApplyAdditiveOutset(std::string_view name)
{
    CampaignSetup::ApplyAdditiveOutset(m_context->GetCampaign(), OutsetDefinition::GetTable().Get(name));
}

void Game::GrantGift(std::string_view name)
{
    CampaignSetup::GrantGift(m_context->GetCampaign(), name);
}

void Game::ClearGrantedGifts()
{
    m_context->GetCampaign().GetReceivedGifts().clear();
}

bool Game::UpdateContentSets()
{
    return CampaignSetup::UpdateContentSets(m_context->GetCampaign(), FileHandler::GetDLCList());
}

bool Game::StampGameVersion()
{
    return CampaignSetup::StampGameVersion(m_context->GetCampaign(), GetGameVersion());
}

void Game::UpgradeAfterLoad()
{
    if (StampGameVersion()) {
        m_context->GetCampaign().GetInventory().GetItemList().SetCapacity(ComputeInventorySize());
    }
}

int32_t Game::ComputeInventorySize() const
{
    return CampaignSetup::ComputeInventorySize(m_context->GetCampaign());
}

void Game::RestoreSpaceMapPosition()
{
    if (m_spaceGame == nullptr) {
        return;
    }
    const Persistent& campaign = m_context->GetCampaign();
    // Placing the ship clears the map's world, and with it the pending encounter; putting
    // the campaign back where it was is no reason to drop the encounter it waits for.
    std::shared_ptr<EncounterTrigger> pending = m_context->m_encounterTrigger;
    m_spaceGame->RestoreSpaceMapPosition(InternString(campaign.GetCurrentTerritory()), campaign.GetCurrentNode());
    m_context->m_encounterTrigger = std::move(pending);
}

} // namespace zov
