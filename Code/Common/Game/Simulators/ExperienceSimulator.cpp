/*
 * Changes the crew's experience in the campaign roster, caps it at the category's maximum and has
 * the actor's perks rebuilt after each change. AddExperience takes rewards and also bumps an
 * achievement counter when a level is gained. Update idles until a debug flag is set, then puts
 * the whole party through SetExperience and clears both flags.
 */
#include "ExperienceSimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "CrewMember.h"
#include "CrewSimulator.h"
#include "ExperienceDefinition.h"
#include "PersonaDefinition.h"
#include "Simulator.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// The track the crew's levels are counted on.
constexpr std::string_view kUpgradesTrack = "upgrades";

} // namespace

ExperienceSimulator::DebugRequests ExperienceSimulator::s_debugRequests;

ExperienceSimulator::ExperienceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ExperienceSimulator::Update(const FrameTime& /*time*/)
{
    if (!s_debugRequests.m_addLevel && !s_debugRequests.m_reset) {
        return;
    }
    const bool addLevel = s_debugRequests.m_addLevel;
    for (Actor* actor : m_simulator.GetCrewSimulator().GetPartyActors()) {
        CrewMember* member = m_world.GetCrewMember(*actor);
        if (member == nullptr) {
            continue;
        }
        // If both requests are set, the level request wins and the reset is dropped, since both
        // flags are cleared after the loop.
        if (addLevel) {
            const int32_t level = member->GetUpgradeLevel(kUpgradesTrack);
            const auto found = member->GetExperience().find(kUpgradesTrack);
            const int32_t experience = found == member->GetExperience().end() ? 0 : found->second;
            if (experience < member->GetUpgradeValue(kUpgradesTrack)) {
                const ExperienceDefinition* definition = ExperienceDefinition::GetTable().Find(kUpgradesTrack);
                const int32_t count = definition ? static_cast<int32_t>(definition->m_amounts.size()) : 0;
                // With amounts 0, 100, 250 and 500, a member at level 1 gets amounts[2], which is
                // 250. Level -1 passes the range check and picks the first amount.
                const int32_t next = level >= -1 && level + 1 < count
                                         ? definition->m_amounts[static_cast<size_t>(level + 1)]
                                         : 0;
                SetExperience(*actor, kUpgradesTrack, next);
            }
        } else {
            SetExperience(*actor, kUpgradesTrack, 0);
        }
        // Runs after SetExperience, so the stats are computed with the perks it has just rebuilt.
        m_simulator.GetActorSimulator().RefreshActorStats(*actor);
    }
    s_debugRequests = {};
}

void ExperienceSimulator::SetExperience(Actor& actor, std::string_view category, int value)
{
    CrewMember* member = m_world.GetCrewMember(actor);
    if (member == nullptr || member->GetLevelCategory(category) == nullptr) {
        return;
    }
    // GetUpgradeValue gives the category's maximum, not the current value: with a maximum of 500,
    // a request for 700 stores 500.
    member->SetUpgradeValue(category, std::min(value, member->GetUpgradeValue(category)));
    m_simulator.GetActorSimulator().RebuildPerks(actor);
}

void ExperienceSimulator::AddExperience(Actor& actor, std::string_view category, int amount)
{
    CrewMember* member = m_world.GetCrewMember(actor);
    if (member == nullptr || member->GetLevelCategory(category) == nullptr) {
        return;
    }
    const auto found = member->GetExperience().find(category);
    const int32_t old = found == member->GetExperience().end() ? 0 : found->second;
    // Widened: a large reward must not wrap past the cap.
    const int64_t sum = static_cast<int64_t>(old) + amount;
    const int32_t maximum = member->GetUpgradeValue(category);
    member->SetUpgradeValue(category, static_cast<int32_t>(std::min<int64_t>(maximum, sum)));
    m_simulator.GetActorSimulator().RebuildPerks(actor);

    // Only the highest level gained counts, also when several come at once.
    const int32_t oldLevel = member->LevelFromValue(category, old);
    // The member already holds the new value here, so the old level has to come from the saved
    // number. Entries count from 0: a jump from level 1 to 3 reads entry 2 and passes over entry
    // 1.
    const int32_t newLevel = member->GetUpgradeLevel(category);
    if (oldLevel < newLevel) {
        const PersonaLevel* entry = member->GetLevelEntry(category, newLevel - 1);
        if (entry != nullptr && !entry->m_achievementCounter.empty()) {
            AchievementTracker::UpdateCounter(entry->m_achievementCounter.c_str(), 1, false, true);
        }
    }
}

} // namespace zov
