/*
 * Takes an ended encounter from its last event to paid-out rewards. OnEncounterEnd either finishes
 * at once or raises the complete flag and queues the banner. Update polls until that banner is
 * gone and then starts the loot roll. From there each screen's closing callback opens the next
 * step, and closing the experience screen runs ResetEncounterState. Until then the flag, the
 * objectives, the casualties and the collected loot in the world are the input of the later steps,
 * so they must not be cleared earlier.
 */
#include "MissionCompleteSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "AchievementTracker.h"
#include "CrewMember.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "ExperienceSimulator.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LootSimulator.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Simulator.h"
#include "WorldState.h"

namespace zov {

namespace {

constexpr const char* kMissionCompleteBanner = "banner_mission_complete";

// Reputation over the world's objectives with a definition: all of them, and those done.
struct ObjectiveReputation
{
    int32_t total = 0;
    int32_t earned = 0;
};

// An objective whose name has no definition counts towards neither sum. With one completed
// objective worth 3 and an open one worth 2, total is 5 and earned is 3.
ObjectiveReputation SumObjectiveReputation(const WorldState& world)
{
    ObjectiveReputation sum;
    for (const ObjectiveState& objective : world.GetEncounterRecord().m_objectives) {
        const MissionObjectiveDefinition* definition =
            MissionObjectiveDefinition::GetTable().Find(objective.m_name);
        if (definition == nullptr) {
            continue;
        }
        sum.total += definition->m_reputation;
        if (objective.m_state == ObjectiveState::kCompleted) {
            sum.earned += definition->m_reputation;
        }
    }
    return sum;
}

// Hats are kept apart from the loot the crew is paid for.
int32_t CountNonHatLoot(const WorldState& world)
{
    int32_t count = 0;
    // Every list entry is looked up by itself, so the same loot picked up twice counts twice.
    for (const CollectedLoot& loot : world.GetLootRecord().m_collectedLoot) {
        if (HatDefinition::GetTable().Find(loot.m_name) == nullptr) {
            ++count;
        }
    }
    return count;
}

} // namespace

MissionCompleteSimulator::MissionCompleteSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void MissionCompleteSimulator::Update(const FrameTime& /*time*/)
{
    // The flag says a mission waits for its rewards, the encounter says they have not been rolled
    // yet, and the banner must have left the queue so that the loot menu does not open over it.
    if (!m_world.m_missionFlags[MissionFlag_Complete] || m_world.GetEncounterRecord().m_encounter == nullptr ||
        m_simulator.GetUserInterface().IsBannerQueued(kMissionCompleteBanner)) {
        return;
    }
    // Held by the callback: the world lets go of it right below.
    std::shared_ptr<const EncounterDefinition> encounter = m_world.GetEncounterRecord().m_encounter;
    // With nothing to list, the callback runs inside this call, before the encounter is forgotten
    // below; with a menu it runs long after. It therefore relies on its own encounter pointer and
    // not on the one in the world.
    m_simulator.GetLootSimulator().RollRewards(
        [this, alive = std::weak_ptr<int>(m_lifetime), encounter](int32_t masterLootGained) {
            if (!alive.expired()) {
                OnLootScreenClosed(encounter, masterLootGained);
            }
        });
    // The complete flag stays up until the experience screen closes, so the missing encounter is
    // what keeps the next update from rolling the rewards again.
    m_simulator.GetEncounterSimulator().ForgetEncounter();
}

void MissionCompleteSimulator::HandleInput(UserInput& /*input*/) {}

void MissionCompleteSimulator::OnEncounterEnd(bool removeShip)
{
    // A local copy keeps the definition alive while the calls below take the encounter out of the
    // world.
    std::shared_ptr<const EncounterDefinition> encounter = m_world.GetEncounterRecord().m_encounter;
    if (encounter == nullptr) {
        return;
    }
    // Comes before the mission type is looked at, so an encounter that ends without the reward
    // screens unlocks its achievement too.
    if (!encounter->m_achievementUnlocked.empty()) {
        UnlockAchievement(encounter->m_achievementUnlocked.c_str());
    }
    // No reward screens here. When the crew leaves, the location is marked and the results are
    // cleared; with removeShip the encounter is only forgotten, and the location and the collected
    // loot stay as they are.
    if (encounter->m_missionType != MissionType_Tarvo || removeShip) {
        if (!removeShip) {
            ResetEncounterState(encounter);
        }
        m_simulator.GetEncounterSimulator().ForgetEncounter();
        return;
    }
    // Hands over to Update. The encounter stays in the world for now, because Update needs it to
    // start the roll.
    m_world.m_missionFlags[MissionFlag_Complete] = true;
    const mapped_const_string_ref nameKey =
        encounter->m_localizedNameId.empty() ? InternString("encounter_name_default")
                                             : encounter->m_localizedNameId;
    LocalizedFormat header(InternString("banner_mission_complete_header"));
    header % LocalizationHandler::GetTextOrKey(nameKey);
    m_simulator.GetUserInterface().ShowBanner(kMissionCompleteBanner, header.Str(), std::string());
}

void MissionCompleteSimulator::OnLootScreenClosed(const std::shared_ptr<const EncounterDefinition>& encounter,
                                                  int masterLootGained)
{
    GameContext& context = *m_world.GetContext();
    Persistent& campaign = context.GetCampaign();
    LocationState& location = campaign.GetLocationState(encounter->m_sharedLocationName.c_str());
    // Summed before any screen is opened, since the path through ShowExperience ends in
    // ResetEncounterState, which clears the encounter results.
    const ObjectiveReputation reputation = SumObjectiveReputation(m_world);

    // A location with no reputation to gain has nothing to summarise, so the experience screen
    // comes next. The score below is compared and stored in both cases.
    if (location.m_attainableReputation < 1) {
        ShowExperience(encounter);
    } else {
        // The best reputation passed here is the one from before this run, because the new score
        // is stored only after this call.
        m_simulator.GetUserInterface().ShowMissionSummary(
            location, encounter, location.m_bestReputation, reputation.earned, reputation.total,
            static_cast<int32_t>(encounter->m_masterLoot.size()), masterLootGained,
            static_cast<int32_t>(campaign.GetMissionCrew().size()), m_world.GetRosterRecord().m_casualties,
            [this, alive = std::weak_ptr<int>(m_lifetime), encounter] {
                if (!alive.expired()) {
                    ShowExperience(encounter);
                }
            });
    }

    // Only a better run is stored: an equal one, or a negative one against a best of 0, changes nothing.
    const int32_t score = reputation.earned + masterLootGained - m_world.GetRosterRecord().m_casualties;
    if (score > location.m_bestReputation) {
        location.SetValue(score, campaign);
        context.ScoreChanged.Emit(true);
    }
}

void MissionCompleteSimulator::ShowExperience(const std::shared_ptr<const EncounterDefinition>& encounter)
{
    const float factor = m_world.GetContext()->GetDifficulty().m_experienceMultiplier;
    const int32_t base = encounter->m_expRewardBase;
    const int32_t perLoot = encounter->m_expRewardLoot;
    const int32_t lootCount = CountNonHatLoot(m_world);
    const int32_t sum = base + perLoot * lootCount;
    // Only the part of the multiplier above 1 is the bonus. A base of 100 with 3 loot items at 10
    // each makes 130; a factor of 1.5 adds 65.5 after the rounding term, cut to 65. A factor of 1
    // gives 0.
    const auto bonus = static_cast<int32_t>((factor - 1.0f) * static_cast<float>(sum) + 0.5f);

    // The callback only resets the encounter. The crew is paid below without waiting for the
    // player to close the screen.
    m_simulator.GetUserInterface().ShowExperienceScreen(
        encounter, base, perLoot, lootCount, bonus, [this, alive = std::weak_ptr<int>(m_lifetime), encounter] {
            if (!alive.expired()) {
                ResetEncounterState(encounter);
            }
        });

    // The share divides by the whole mission crew, lost members included; with nobody
    // listed for the mission there is no share to pay.
    const size_t missionCrew = m_world.GetContext()->GetCampaign().GetMissionCrew().size();
    if (missionCrew == 0) {
        return;
    }
    // A sum of 195 for 4 members is 48.75 each, rounded to 49. Each share is rounded alone, so the
    // shares need not add up to the sum.
    const auto share =
        static_cast<int32_t>(static_cast<double>(sum + bonus) / static_cast<double>(missionCrew) + 0.5);
    // A copy: paying experience may touch the crew list.
    const std::vector<uint32_t> crew = m_world.GetRosterRecord().m_crew;
    for (uint32_t id : crew) {
        Actor* actor = m_world.FindActor(id);
        CrewMember* member = actor != nullptr ? m_world.GetCrewMember(*actor) : nullptr;
        // Lost members and ids without an actor, crew member or persona get nothing, and their
        // part is not spread over the others.
        if (member == nullptr || member->GetPersona() == nullptr ||
            m_world.GetRosterRecord().m_lostCrew.contains(member->GetPersona()->GetName().c_str())) {
            continue;
        }
        const float multiplier = actor->GetActorDefinition().m_expMultiplier;
        // The personal multiplier is applied to the rounded share and rounded again: 49 at 1.5
        // pays 74.
        m_simulator.GetExperienceSimulator().AddExperience(
            *actor, "upgrades", static_cast<int>(multiplier * static_cast<float>(share) + 0.5f));
    }
}

void MissionCompleteSimulator::ResetEncounterState(const std::shared_ptr<const EncounterDefinition>& encounter)
{
    LocationState& location =
        m_world.GetContext()->GetCampaign().GetLocationState(encounter->m_sharedLocationName.c_str());
    location.m_conversationsSeen = true;
    // MusicSimulator plays the victory track as long as this flag is up, so lowering it also lets
    // the normal track choice resume.
    m_world.m_missionFlags[MissionFlag_Complete] = false;
    m_simulator.GetEncounterSimulator().ClearEncounterResults();
    // Has to wait until now because ShowExperience counts the collected loot after the rewards
    // were granted. It also puts the container tier back to 0.
    m_simulator.GetLootSimulator().ResetCollected(0.0f);
}

} // namespace zov
