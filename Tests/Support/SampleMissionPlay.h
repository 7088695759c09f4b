#pragma once

// Playing the sample's missions headless on a Simulator of the test's own: a new campaign
// as the Game begins one, and the player at the talk box. Header-only: the program links
// Game itself. The sample definitions must be loaded first (LoadTestWorldDefinitions).

#include "BasicPopup.h"
#include "CampaignSetup.h"
#include "Constants.h"
#include "ConversationSimulator.h"
#include "OutsetDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "WorldState.h"

#include <memory>

namespace zov::test {

// The default difficulty, fresh pickup and loot decks, the outset that skips the
// tutorial and the starting inventory size.
inline void StartSampleCampaign(Persistent& campaign)
{
    const Constants& constants = Constants::GetDefault();
    campaign.SetDifficultyName(constants.m_defaultDifficulty.c_str());
    campaign.GetPickupDecks().Reset();
    campaign.GetPickupDecks().Build();
    campaign.GetLootDecks().Reset();
    campaign.GetLootDecks().AddMissingDecks();
    CampaignSetup::ApplyOutset(campaign, OutsetDefinition::GetTable().Get(constants.m_outsetSkipTutorial.c_str()));
    campaign.GetInventory().GetItemList().SetCapacity(constants.m_inventoryStartSize);
}

// What the player does at the talk box: closes each conversation once its dialogs are
// up, as the box's close does, and answers the question a conversation ends with by its
// first reply (the sample's modal replies are keys "modal_...": the toll of the start
// conversation, and a briefing's, which sometimes comes up while the ship docks).
inline void SkipTalk(Simulator& simulator, const WorldState& world)
{
    if (const SequenceConversation* step = CurrentSequence<SequenceConversation>(world.m_sequenceQueue);
        step != nullptr && !step->m_finished && !step->m_entries.empty()) {
        simulator.GetConversationSimulator().EndConversation();
    }
    for (const std::shared_ptr<BasicPopup>& popup : GetPopupQueue()) {
        if (!popup->buttons.empty() && popup->buttons.front().starts_with("modal_")) {
            const std::shared_ptr<BasicPopup> question = popup;
            question->Press(0);
            RemovePopup(question);
            break;
        }
    }
}

} // namespace zov::test
