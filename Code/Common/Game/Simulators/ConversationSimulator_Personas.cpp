/*
 * Chooses which persona conversation a character has to offer, starts it, and marks characters
 * worth talking to. Talk and UpdateTalkMarkers share FindConversation, which ranks the kinds of
 * conversation and leaves the choice within one kind to FindPersonaConversation. What has been
 * played is kept in the campaign: Talk records a conversation there when it starts it, and later
 * searches skip it. The actor's talked-to flag is read here to move from special conversations to
 * plain ones.
 */
#include "Actor.h"
#include "ConversationSimulator.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "MissionKeywords.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PointerSimulator.h"
#include "QuestSimulator.h"
#include "QuestState.h"
#include "SequenceQueue.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

namespace zov {

namespace {

// A missing actor counts as not idle, so callers can pass a lookup result directly.
bool IsIdleActor(const Actor* actor)
{
    return actor != nullptr && actor->m_path.IsEmpty() && !actor->m_moving;
}

// The level of the persona's "upgrades" track that picks its conversations: another
// persona's (0 when that one is not in the roster) when the persona names one.
int32_t ConversationLevel(const Persistent& campaign, const CrewMember& record)
{
    const PersonaDefinition* persona = record.GetPersona();
    if (persona != nullptr && !persona->m_personaConversationLevel.empty()) {
        const CrewMember* other = nullptr;
        for (const auto& [name, member] : campaign.GetCrewRoster().GetMembers()) {
            if (member.GetPersona() != nullptr &&
                member.GetPersona()->GetName() == persona->m_personaConversationLevel) {
                other = &member;
                break;
            }
        }
        return other != nullptr ? other->GetUpgradeLevel("upgrades") : 0;
    }
    return record.GetUpgradeLevel("upgrades");
}

// These types get a marker over the character, are recorded as played and ask for a save at the
// end; a plain conversation gets none of this.
bool IsOfferedType(int32_t type)
{
    return type == PersonaConversation_Respawn || type == PersonaConversation_Personal ||
           type == PersonaConversation_Quest;
}

} // namespace

// Skips entries already played, above the level or tied to a quest that is not available, then
// keeps the best of the rest in one pass. An entry tied to a quest beats one that is not, whatever
// their levels.
const PersonaConversation* ConversationSimulator::FindPersonaConversation(const CrewMember& record, int32_t type,
                                                                          int32_t maxLevel) const
{
    const PersonaDefinition* persona = record.GetPersona();
    GameContext* context = m_world.GetContext();
    if (persona == nullptr || context == nullptr) {
        return nullptr;
    }
    const auto found = persona->m_conversations.find(type);
    if (found == persona->m_conversations.end()) {
        return nullptr;
    }
    const Persistent& campaign = context->GetCampaign();
    const QuestState& quests = campaign.GetQuestState();
    const PersonaConversation* best = nullptr;
    for (const PersonaConversation& entry : found->second) {
        if (campaign.GetPlayedPersonaConversations().count(entry.m_conversation) != 0 ||
            entry.m_level > maxLevel) {
            continue;
        }
        if (!entry.m_activeQuest.empty() && !quests.IsAvailable(entry.m_activeQuest.c_str())) {
            continue;
        }
        if (best == nullptr) {
            best = &entry;
            continue;
        }
        const bool entryQuest = !entry.m_activeQuest.empty();
        const bool bestQuest = !best->m_activeQuest.empty();
        if (entryQuest != bestQuest) {
            if (entryQuest) {
                best = &entry;
            }
            continue;
        }
        // Personal conversations are told in order, so the lowest level wins; other types take the
        // highest. With levels 1, 3 and 5 and a maximum of 4, personal gives 1 and any other type
        // gives 3. On a tie the earlier entry stays.
        const bool better =
            type == PersonaConversation_Personal ? entry.m_level < best->m_level : entry.m_level > best->m_level;
        if (better) {
            best = &entry;
        }
    }
    return best;
}

// Respawn and quest conversations, and the personal one itself, are offered only until the actor
// is flagged as talked to; after that only plain ones remain. Respawn also needs the persona's
// name among the lost crew.
const PersonaConversation* ConversationSimulator::FindConversation(const Actor& actor, const CrewMember& record) const
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || record.GetPersona() == nullptr) {
        return nullptr;
    }
    int32_t level = ConversationLevel(context->GetCampaign(), record);
    if (!actor.m_talkedTo) {
        if (m_world.GetRosterRecord().m_lostCrew.count(record.GetPersona()->GetName().c_str()) != 0) {
            if (const PersonaConversation* respawn = FindPersonaConversation(record, PersonaConversation_Respawn, level)) {
                return respawn;
            }
        }
        if (const PersonaConversation* quest = FindPersonaConversation(record, PersonaConversation_Quest, level)) {
            return quest;
        }
    }
    if (const PersonaConversation* personal = FindPersonaConversation(record, PersonaConversation_Personal, level)) {
        if (!actor.m_talkedTo) {
            return personal;
        }
        // While a personal conversation is still waiting, plain ones stay below its level. At
        // level 5 with an unseen personal one at level 3, plain conversations go up to level 2.
        level = personal->m_level - 1;
    }
    return FindPersonaConversation(record, PersonaConversation_None, level);
}

// With queryOnly it returns before anything is changed, so it can be asked as often as needed.
// Without it, true means a conversation was chosen, even if StartConversation queued no step for
// it.
bool ConversationSimulator::Talk(int32_t actorId, int32_t type, ConversationPostTrigger postTrigger, bool queryOnly)
{
    Actor* actor = m_world.FindActor(static_cast<uint32_t>(actorId));
    GameContext* context = m_world.GetContext();
    const CrewMember* record = actor != nullptr && context != nullptr ? m_world.GetCrewMember(*actor) : nullptr;
    if (record == nullptr || record->GetPersona() == nullptr) {
        return false;
    }
    // An active speak objective for the character overrides whatever it would say.
    mapped_const_string_ref speak;
    if (m_simulator.GetQuestSimulator().GetSpeakConversation(record->GetPersona()->GetName(), speak)) {
        if (queryOnly) {
            return true;
        }
        m_simulator.GetQuestSimulator().OnSpokenTo(actor->m_id, speak.c_str());
        StartConversation(speak, ConversationPostTrigger::None, true);
        return true;
    }
    const PersonaConversation* entry = nullptr;
    // The plain type stands for whatever the character offers now; any other type is searched by
    // itself, without the ranking in FindConversation.
    if (type == PersonaConversation_None) {
        entry = FindConversation(*actor, *record);
    } else {
        if (type == PersonaConversation_OncePerEncounter && actor->m_talkedTo) {
            return false;
        }
        entry = FindPersonaConversation(*record, type, ConversationLevel(context->GetCampaign(), *record));
    }
    if (entry == nullptr) {
        return false;
    }
    if (queryOnly) {
        return true;
    }
    // Copied: starting may not keep the definition's entry in view.
    const PersonaConversation chosen = *entry;
    StartConversation(chosen.m_conversation, postTrigger, IsOfferedType(chosen.m_type));
    // Recorded at the start, not at the end, so a conversation that is cut short is not offered
    // again. Types outside this test are not recorded and can repeat.
    if (chosen.m_type == PersonaConversation_RecruitAskFirst || IsOfferedType(chosen.m_type)) {
        context->GetCampaign().GetPlayedPersonaConversations().insert(chosen.m_conversation);
    }
    return true;
}

bool ConversationSimulator::TryTalkTo(int32_t actorId, int32_t type)
{
    if (!IsIdleActor(m_world.FindActor(static_cast<uint32_t>(actorId)))) {
        return false;
    }
    // The post trigger has no effect here, because a query returns before anything is started.
    return Talk(actorId, type, ConversationPostTrigger::None, true);
}

// Asks for the markers again on every update, while the player roams with the space map closed, in
// a bar or outside any encounter. An unfinished sequence step suppresses them all.
void ConversationSimulator::UpdateTalkMarkers()
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Roaming || context->IsSpaceMapOpen()) {
        return;
    }
    if (m_world.GetEncounterRecord().m_encounter != nullptr &&
        m_world.GetEncounterRecord().m_encounter->m_missionType != MissionType_Bar) {
        return;
    }
    if (HasUnfinishedSequence(m_world.m_sequenceQueue)) {
        return;
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        const CrewMember* record = m_world.GetCrewMember(actor);
        if (!IsIdleActor(&actor) || record == nullptr) {
            continue;
        }
        bool talkable = false;
        // For a character who can be recruited, only the price decides; its conversations are not
        // looked at.
        if (m_simulator.GetShopSimulator().CanRecruit(actor)) {
            talkable = m_simulator.GetCrewSimulator().CanAffordRecruit(actor);
        } else if (const PersonaConversation* entry = FindConversation(actor, *record)) {
            talkable = IsOfferedType(entry->m_type);
        }
        if (!talkable || m_world.IsTileHidden(actor.GetTile(), false)) {
            continue;
        }
        const fpRect& box = actor.m_physics.m_bounds;
        // The bounds are relative to the actor's position. At position (10, 4) with bounds x -1, y
        // 0, width 2 and height 3, the centre is (10, 5.5), and the definition's pointer offset is
        // added to that.
        const fpVector2 centre =
            actor.m_physics.m_position + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
        m_simulator.GetPointerSimulator().ShowPointer(actor.m_id, centre + actor.GetDefinition().m_pointerOffset,
                                                      "conversation", true);
    }
}

} // namespace zov
