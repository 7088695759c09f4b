/*
 * Derives the state of the territory's nodes from the campaign and turns progress into camera
 * tours, quest pointers and map conversations. Loading a map fills the node list that the other
 * methods walk; they rewrite its flags in place, and the path finder reads questLocked and
 * requiresReputation when it searches. Tours go through the world's focus points, a stack with the
 * ship at the bottom. Announcing gates relies on reachable flags that a flood has already set.
 * Quest markers are polled on Update, while a changed score triggers a silent recount.
 */
#include "SpaceMapRules.h"

#include "AchievementTracker.h"
#include "EncounterDefinition.h"
#include "EncounterRequest.h"
#include "GameContext.h"
#include "LocationState.h"
#include "LogHandler.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "PointerDefinition.h"
#include "QuestDefinition.h"
#include "SpaceActor.h"
#if __has_include("SpaceCharacterDefinition.h")
#include "SpaceCharacterDefinition.h"
// Guards the character lookup, so the file also builds without that header; tour points and
// pointers then sit exactly on the node, with zero offsets.
#define ZOV_TEMP_SPACE_CHARACTERS 1
#endif
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "TerritoryDefinition.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

namespace zov {

namespace {

constexpr int kRulesLogChannel = 0;
constexpr int kRulesLogError = 3;

// Half the view the camera may show beyond the outermost nodes, each way.
constexpr float kBoundsMarginX = 1440.0f;
constexpr float kBoundsMarginY = 960.0f;

// A quest entry's presentation once its pointer tour has been offered.
constexpr int32_t kQuestPresented = 2;

} // namespace

// The returned view points into the definition or into the caller's own string, so the argument
// must outlive the result.
std::string_view SpaceMapRules::GetLocationName(std::string_view encounterName)
{
    // A replacement may name no definition; the location is then the encounter itself,
    // as it is for every encounter that names no shared location.
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(encounterName);
    return encounter ? std::string_view(encounter->m_sharedLocationName.c_str()) : encounterName;
}

SpaceMapRules::SpaceMapRules(SystemComponents* components, SpaceSimulator* simulator, SpaceWorld* world)
    : m_components(components), m_simulator(simulator), m_world(world)
{
    m_scoreChanged = GetContext().ScoreChanged.Connect(this, &SpaceMapRules::OnScoreChanged);
}

SpaceMapRules::~SpaceMapRules() = default;

GameContext& SpaceMapRules::GetContext() const
{
    return *m_world->GetGameContext();
}

SpaceMapGraph& SpaceMapRules::GetMap() const
{
    return GetContext().GetSpaceMap();
}

// Recounts without announcing, which leaves the context's reputation pair at its old value. The
// next announcing recount can therefore still see the difference and tour the gates it opened.
void SpaceMapRules::OnScoreChanged(bool updateAchievements)
{
    ComputeReputation(updateAchievements, false);
}

// The bounds are computed from node positions, so the load has to come first. It also replaces the
// nodes, and pointers to nodes of the previous map must not be used afterwards.
void SpaceMapRules::SetTerritoryMap(std::string_view territory)
{
    GetMap().Load(TerritoryDefinition::GetTable().Get(territory).m_map.c_str());
    ComputeBounds();
}

void SpaceMapRules::ComputeBounds()
{
    // Each extreme starts at 0, so the origin is always inside.
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (const SpaceMapNode& node : GetMap().GetNodes()) {
        minX = std::min(minX, node.position.x);
        minY = std::min(minY, node.position.y);
        maxX = std::max(maxX, node.position.x);
        maxY = std::max(maxY, node.position.y);
    }
    // The last two values are sizes, so the margin counts twice there. Nodes with x from 100 to
    // 500 give minX 0 and maxX 500, hence a left edge of -1440 and a width of 500 + 2880 = 3380.
    m_world->m_bounds = fpRect(minX - kBoundsMarginX, minY - kBoundsMarginY, maxX - minX + 2.0f * kBoundsMarginX,
                               maxY - minY + 2.0f * kBoundsMarginY);
}

// Must run again after quest progress, since encounter replacements and quest locks are stored in
// the nodes and not looked up on use. Reachability is left alone; a new flood has to follow for
// changed locks to show there.
void SpaceMapRules::UpdateNodeStates()
{
    QuestState& quests = GetContext().GetCampaign().GetQuestState();
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        node.pointerShown = false;
        // Resolution starts from fileEncounter, not from the current value, so a replacement that
        // no longer applies is undone and replacements do not pile up over repeated calls. Nodes
        // without an encounter stay without one.
        if (!node.encounter.empty()) {
            mapped_const_string_ref resolved;
            quests.ResolveEncounter(node.fileEncounter, resolved);
            node.encounter = resolved.c_str();
        }

        // A node belongs to the quests placed at its location or encounter (or, without
        // an encounter, at its name); it stays closed until one of them is open.
        const std::string_view first =
            node.encounter.empty() ? std::string_view(node.name) : GetLocationName(node.encounter);
        const std::string_view second = node.encounter.empty() ? std::string_view() : std::string_view(node.encounter);
        const std::vector<QuestState::StatePtr> placed = quests.GetQuestsAt(first, second, false, false);
        // No quest placed here means no lock. Otherwise the node starts locked and the first
        // completed or available quest opens it: with one quest unavailable and another completed,
        // the node is open.
        node.questLocked = !placed.empty();
        for (const QuestState::StatePtr& entry : placed) {
            const QuestDefinition* quest = QuestDefinition::GetTable().Find(entry->m_name);
            if (entry->m_completed || (quest && !quest->m_activeLocked && quests.IsAvailable(entry->m_name.c_str()))) {
                node.questLocked = false;
                break;
            }
        }
    }
}

void SpaceMapRules::ResetReachability()
{
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        node.reachable = false;
    }
}

// Node encounters must be resolved before this runs, because the totals follow each node's current
// encounter. The achievement counters and the announcement are independent switches; the location
// states and the opened gates are updated in either case.
void SpaceMapRules::ComputeReputation(bool updateAchievements, bool announce)
{
    GameContext& context = GetContext();
    Persistent& campaign = context.GetCampaign();
    SpaceMapGraph& map = GetMap();

    int32_t earned = 0;
    int32_t attainable = 0;
    std::map<std::string, int32_t> counters;
    for (const SpaceMapNode& node : map.GetNodes()) {
        if (node.encounter.empty()) {
            continue;
        }
        const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(node.encounter);
        if (encounter == nullptr || encounter->m_missionType != EncounterDefinition::kMissionTypeTarvo) {
            continue;
        }
        // A missing objective is only logged here; the encounter still goes into the totals.
        for (const EncounterDefinition::EncounterObjective& objective : encounter->m_objectives) {
            if (MissionObjectiveDefinition::GetTable().Find(objective.m_name.c_str()) == nullptr) {
                ReportMissing("mission objective", objective.m_name.c_str(), node.encounter);
            }
        }
        // Results are kept per shared location, not per encounter, so a replacement encounter at
        // the same location keeps the best reputation already earned there.
        LocationState& location = campaign.GetLocationState(encounter->m_sharedLocationName.c_str());
        location.m_attainableReputation = AttainableReputation(*encounter);
        if (updateAchievements && !encounter->m_reputationAchievementCounter.empty()) {
            counters[encounter->m_reputationAchievementCounter.c_str()] += location.m_bestReputation;
        }
        earned += location.m_bestReputation;
        attainable += location.m_attainableReputation;
    }
    // Counters are reported after the loop because several encounters may feed the same one:
    // locations with 3 and 4 on one counter report a single 7.
    if (updateAchievements) {
        for (const auto& [counter, value] : counters) {
            AchievementTracker::UpdateCounter(counter, value, true, true);
        }
    }

    if (announce) {
        const int32_t old = context.m_reputationPair[0];
        if (earned != old) {
            // Gates the change opens, in node order; the tour visits the last one first
            // and ends on the ship.
            for (const SpaceMapNode& node : map.GetNodes()) {
                // The gate must lie in the gained range, old value excluded and new one included.
                // Going from 10 to 25 announces gates at 15 and 25 but not at 10 or 30, and a
                // lower total announces nothing. Unreachable gates stay silent, so the tour does
                // not reveal unknown nodes.
                if (node.reachable && old < node.requiredReputation && node.requiredReputation <= earned) {
                    StartTourPoint();
                    m_world->m_focusPoints.push_back(node.position);
                }
            }
        }
        // Stored only after the comparison above, and only when announcing; storing it earlier
        // would make the old and new totals equal and lose the tour.
        context.m_reputationPair[0] = earned;
        context.m_reputationPair[1] = attainable;
    }

    const std::string& territoryName = campaign.GetCurrentTerritory();
    if (updateAchievements) {
        const TerritoryDefinition* territory = TerritoryDefinition::GetTable().Find(territoryName);
        if (territory && !territory->m_reputationAchievementCounter.empty()) {
            AchievementTracker::UpdateCounter(territory->m_reputationAchievementCounter.c_str(), earned, true, true);
        }
    }
    // Gates the campaign has recorded as opened lose their requirement whatever the current total
    // is. This clears requiresReputation only; the locked flag changes when the path finder next
    // updates the node. Ids that are not on this map are passed over.
    const auto opened = campaign.GetUnlockedNodes().find(territoryName);
    if (opened != campaign.GetUnlockedNodes().end()) {
        for (const int32_t id : opened->second) {
            if (SpaceMapNode* node = map.FindNode(id)) {
                node->requiresReputation = false;
            }
        }
    }
}

// Call this before pushing a point. The camera takes points from the back of the list, so the
// ship, pushed first, is visited last. With a tour already queued it does nothing, which keeps the
// ship from being added again in the middle.
void SpaceMapRules::StartTourPoint()
{
    if (!m_world->m_focusPoints.empty()) {
        return;
    }
    m_world->m_busy = true;
    if (const SpaceActor* ship = m_world->GetPlayerShip()) {
        m_world->m_focusPoints.push_back(ship->m_position);
    }
}

// Runs on every Update, so its lasting effects are guarded: the presentation state makes tours and
// conversations one-time, while the pointer callback is repeated for each open quest on each call.
void SpaceMapRules::UpdateQuestMarkers()
{
    if (m_world->m_travelState == SpaceWorld::kTravelFadeOut) {
        return;
    }
    GameContext& context = GetContext();
    Persistent& campaign = context.GetCampaign();
    SpaceMapGraph& map = GetMap();
    // A copy: the quest state's result list is shared with its other queries.
    const std::vector<QuestState::StatePtr> available = campaign.GetQuestState().GetAvailableQuests();
    for (const QuestState::StatePtr& entry : available) {
        const QuestDefinition* quest = QuestDefinition::GetTable().Find(entry->m_name);
        if (quest == nullptr || quest->m_activeLocked || quest->m_encounter.empty()) {
            continue;
        }
        SpaceMapNode* node = nullptr;
        // A quest in another territory is marked at the exit leading there, since its encounter's
        // node is not on this map. A quest without a territory is looked up here.
        if (!quest->m_territory.empty() &&
            std::string_view(quest->m_territory.c_str()) != campaign.GetCurrentTerritory()) {
            node = map.FindExitNodeTo(quest->m_territory.c_str(), true);
        } else {
            node = FindNodeForName(quest->m_encounter.c_str());
        }
        if (node == nullptr) {
            continue;
        }

        fpVector2 offset{0.0f, 0.0f};
        fpVector2 pointerOffset{0.0f, 0.0f};
#ifdef ZOV_TEMP_SPACE_CHARACTERS
        if (const SpaceCharacterDefinition* character = FindNodeCharacter(*node)) {
            offset = character->m_offset;
            pointerOffset = character->m_pointerOffset;
        }
#endif

        if (!quest->m_pointer.empty()) {
            if (PointerDefinition::GetTable().Find(quest->m_pointer) == nullptr) {
                ReportMissing("pointer", quest->m_pointer.c_str(), entry->m_name.c_str());
            } else {
                node->pointerShown = true;
                if (m_showQuestPointer) {
                    m_showQuestPointer(entry->m_name.c_str(), node->position + pointerOffset, quest->m_pointer.c_str());
                }
            }
        }

        // Waits for an empty focus list, so a quest whose tour is queued holds back those after it
        // until the camera has finished; they keep their state and are tried on a later Update.
        if (entry->m_presentationState < kQuestPresented && m_world->m_focusPoints.empty()) {
            entry->m_presentationState = kQuestPresented;
            if (node->pointerShown) {
                StartTourPoint();
                m_world->m_focusPoints.push_back(node->position + offset);
            }
            // Only one conversation can be pending, so one already waiting is not overwritten. The
            // map turns busy here even when no tour was started.
            if (!quest->m_mapConversation.empty() && campaign.GetPendingConversation().empty()) {
                m_world->m_busy = true;
                campaign.SetPendingConversation(quest->m_mapConversation);
            }
        }
    }
}

#ifdef ZOV_TEMP_SPACE_CHARACTERS
// The encounter decides when the node has one: if it names no character or has no definition, the
// location is not consulted. Only a node without an encounter is looked up by its own name.
const SpaceCharacterDefinition* SpaceMapRules::FindNodeCharacter(const SpaceMapNode& node) const
{
    mapped_const_string_ref name;
    if (!node.encounter.empty()) {
        if (const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(node.encounter)) {
            name = encounter->m_spaceCharacter;
        }
    } else if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node.name)) {
        name = location->m_spaceCharacter;
    }
    return name.empty() ? nullptr : SpaceCharacterDefinition::GetTable().Find(name);
}
#endif

// The first match in node order wins, whichever way it matches: an earlier node whose encounter or
// location bears the name is preferred to a later node that is itself called so.
SpaceMapNode* SpaceMapRules::FindNodeForName(std::string_view name) const
{
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        if (node.name == name) {
            return &node;
        }
        if (node.encounter.empty()) {
            continue;
        }
        const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find(node.encounter);
        if (encounter && (name == encounter->GetName().c_str() || name == encounter->m_sharedLocationName.c_str())) {
            return &node;
        }
    }
    return nullptr;
}

SpaceMapNode* SpaceMapRules::FindPlacementNode(std::string_view nodeName)
{
    SpaceMapGraph& map = GetMap();
    if (SpaceMapNode* node = map.FindNodeByName(std::string(nodeName))) {
        return node;
    }
    std::ostringstream message;
    message << "No node '" << nodeName << "' on map '" << map.GetMapName() << "' to place the ship on";
    SpaceMapNode* fallback = nullptr;
    const TerritoryDefinition* territory =
        TerritoryDefinition::GetTable().Find(GetContext().GetCampaign().GetCurrentTerritory());
    if (territory) {
        fallback = map.FindNodeByName(territory->m_startNode.c_str());
    }
    if (fallback == nullptr && !map.GetNodes().empty()) {
        fallback = &map.GetNodes().front();
    }
    // The message is logged even when no fallback was found, so an empty map leaves a trace too;
    // callers must handle the null that follows.
    if (fallback) {
        message << "; placed on '" << fallback->name << "'";
    }
    LogMessage(kRulesLogChannel, LogHandler::LevelType(kRulesLogError), message, __FILE__, __LINE__, "",
               "SpaceMapRules");
    return fallback;
}

fpVector2 SpaceMapRules::GetInitialFacing(const SpaceMapNode* node) const
{
    if (node == nullptr) {
        return {0.0f, 0.0f};
    }
    const SpaceMapGraph& map = GetMap();
    // The first listed edge touching the node decides, so the order of edges in the map matters. A
    // neighbour 30 right and 40 along y gives (0.6, 0.8).
    for (const SpaceMapEdge& edge : map.GetEdgeList()) {
        if (edge.first != node->id && edge.second != node->id) {
            continue;
        }
        const SpaceMapNode* other = map.GetOtherEnd(*node, edge);
        return other ? fpVector2::Normalized(other->position - node->position) : fpVector2{0.0f, 0.0f};
    }
    return {0.0f, 0.0f};
}

void SpaceMapRules::Update(float /*frameTime*/)
{
    UpdateQuestMarkers();
}

void SpaceMapRules::ReportMissing(std::string_view kind, std::string_view name, std::string_view user)
{
    std::string key = std::string(kind) + ':' + std::string(name);
    // The user is left out of the key, so a definition missing in several places is logged once,
    // with the first user met. Without this set the marker update would log the same line on every
    // call.
    if (!m_reported.insert(std::move(key)).second) {
        return;
    }
    std::ostringstream message;
    message << "Missing " << kind << " definition '" << name << "' of '" << user << "'; skipped";
    LogMessage(kRulesLogChannel, LogHandler::LevelType(kRulesLogError), message, __FILE__, __LINE__, "",
               "SpaceMapRules");
}

} // namespace zov
