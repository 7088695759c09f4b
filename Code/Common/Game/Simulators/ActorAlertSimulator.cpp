/*
 * Wakes actors as the fog clears from them and queues the camera tour that introduces them. A pass
 * over the actor table activates whoever has become visible, raises the combat flag for other
 * factions and sorts the newly woken into groups by camera focus point. It then orders the groups,
 * runs the actors' alert conversations and triggers, and pushes one intro step per group. Update
 * later works on whichever intro is current in the sequence queue and marks it finished, so the
 * two halves share nothing but that queue.
 */
#include "ActorAlertSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "BehaviorMachine.h"
#include "Constants.h"
#include "ConversationSimulator.h"
#include "GameContext.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TriggerActionSimulator.h"
#include "WorldState.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace zov {

namespace {

// 0 where no settings store runs: then every woken enemy gets an intro of its own.
float ReadAlertSetting(const char* key)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) ? settings->GetFloat(key) : 0.0f;
}

// An actor without a faction belongs to no side and so never raises the combat flag.
bool IsOfOtherFaction(const Actor& actor, const std::string& playerFaction)
{
    return !actor.m_faction.empty() && playerFaction != actor.m_faction.c_str();
}

// A step's id that names no actor, or one on its way out, counts as gone.
const Actor* FindLivingActor(const WorldState& world, int32_t id)
{
    const Actor* actor = world.FindActor(static_cast<uint32_t>(id));
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

} // namespace

ActorAlertSimulator::ActorAlertSimulator(Simulator* simulator, WorldState& world)
    : m_simulator(simulator)
    , m_world(world)
    , m_separateIntroDistanceX(ReadAlertSetting("Camera.SeparateIntroDistanceX"))
    , m_separateIntroDistanceY(ReadAlertSetting("Camera.SeparateIntroDistanceY"))
{
}

void ActorAlertSimulator::ActivateAlertedActors()
{
    const GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Tactics) {
        return;
    }
    const std::string& playerFaction = m_world.GetPlayerFaction();
    // Local lists: the trigger actions run below may start another pass.
    std::vector<uint32_t> woken;
    std::vector<IntroGroup> groups;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (actor.m_activated) {
            // Actors activated earlier or elsewhere raise the flag too, so it is set again on each
            // pass while one of them is in the table. Nothing in this pass clears it.
            if (IsOfOtherFaction(actor, playerFaction)) {
                m_world.m_missionFlags[MissionFlag_Combat] = true;
            }
            continue;
        }
        // The fog test looks at the tile of the actor's node while it walks.
        actor.m_activated =
            !actor.m_blockAlert && actor.m_currentNode != nullptr && !m_world.IsTileHiddenUnder(actor, false);
        // Blocked actors, those without a current node and those still hidden stay inactive and
        // are tested again on the next pass.
        if (!actor.m_activated) {
            continue;
        }
        if (IsOfOtherFaction(actor, playerFaction)) {
            m_world.m_missionFlags[MissionFlag_Combat] = true;
        }
        // The definition turns the reaction on for a kind of actor, and the property lets a single
        // actor opt out.
        if (actor.GetActorDefinition().m_activateOnAlert &&
            !actor.m_properties.GetBool("DoNotActivateOnAlert", false)) {
            if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
                machine->Signal("aim");
            }
        }
        // The mark is set even for actors that skip their intro or when there is no simulator, so
        // a marked actor is neither listed as woken nor grouped again.
        if (!actor.m_introGrouped) {
            woken.push_back(actor.m_id);
            if (!actor.m_skipIntro && m_simulator != nullptr) {
                JoinIntroGroup(actor, groups);
            }
            actor.m_introGrouped = true;
        }
    }
    // Stored before the reactions run. A nested pass started by a trigger replaces this member,
    // while the outer pass goes on with its own local list.
    m_newlyActivated = woken;
    if (m_simulator == nullptr) {
        return;
    }

    OrderGroupsTowardActiveActor(groups);
    StartAlertReactions(woken);
    const float speed = Constants::GetDefault().m_introCameraEnemySpeed;
    SequenceSimulator& sequences = m_simulator->GetSequenceSimulator();
    // Pushed after the reactions, so a nested pass has already pushed its own intros by now. The
    // vector's order becomes the order of the tour.
    for (const IntroGroup& group : groups) {
        sequences.PushEnemyIntro(group.m_actorIds, group.m_centre, CurveType::SmoothStep, "enemy", speed);
    }
}

void ActorAlertSimulator::JoinIntroGroup(const Actor& actor, std::vector<IntroGroup>& groups) const
{
    const fpVector2 focus = m_simulator->GetTacticsCamera().GetFocusPoint(actor);
    IntroGroup* joined = nullptr;
    for (IntroGroup& group : groups) {
        // Both axes must be within their distance, and the first group that fits wins, not the
        // nearest. With distances 300 and 200, a centre at (100, 100) takes a focus at (350, 250),
        // being 250 and 150 away. The strict comparison means a distance of 0 never joins anyone.
        if (std::fabs(group.m_centre.x - focus.x) < m_separateIntroDistanceX &&
            std::fabs(group.m_centre.y - focus.y) < m_separateIntroDistanceY) {
            joined = &group;
            break;
        }
    }
    if (joined == nullptr) {
        joined = &groups.emplace_back();
        joined->m_centre = focus;
    }
    joined->m_actorIds.push_back(static_cast<int32_t>(actor.m_id));
    // The centre moves with each new member, so a group can spread wider than the distance itself.
    // With a limit of 300, members at x 0 and 200 give a centre of 100, which still accepts one at
    // 350.
    RecomputeCentre(*joined);
}

void ActorAlertSimulator::RecomputeCentre(IntroGroup& group) const
{
    const TacticsCamera& camera = m_simulator->GetTacticsCamera();
    fpVector2 sum(0.0f, 0.0f);
    int32_t count = 0;
    for (int32_t id : group.m_actorIds) {
        // Members that can no longer be found are left out of the mean; if none is found the old
        // centre stays, which also avoids dividing by zero.
        if (const Actor* member = m_world.FindActor(static_cast<uint32_t>(id))) {
            const fpVector2 focus = camera.GetFocusPoint(*member);
            sum.x += focus.x;
            sum.y += focus.y;
            ++count;
        }
    }
    if (count > 0) {
        group.m_centre = fpVector2(sum.x / static_cast<float>(count), sum.y / static_cast<float>(count));
    }
}

void ActorAlertSimulator::OrderGroupsTowardActiveActor(std::vector<IntroGroup>& groups) const
{
    const Actor* active = m_world.GetCurrentActor();
    // With a single group there is nothing to order, and without a usable active actor the groups
    // keep the order in which they woke.
    if (groups.size() < 2 || active == nullptr || active->GetRemovalState() != 0) {
        return;
    }
    fpVector2 point = active->m_physics.GetPosition();
    // Each round picks the group nearest to the current point, swaps it into the last open slot
    // and continues from its centre. With the active actor at x 0 and centres 100, 50 and 300, 50
    // goes last, then 100 before it, and the tour runs 300, 100, 50. The test comes before the
    // decrement, so the unsigned counter stops cleanly at zero.
    for (size_t last = groups.size(); last-- > 0;) {
        // Scanning from the back; a tie keeps the group found first.
        size_t nearest = last;
        float nearestDistance = groups[last].m_centre.DistanceTo(point);
        for (size_t i = last; i-- > 0;) {
            const float distance = groups[i].m_centre.DistanceTo(point);
            if (distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        std::swap(groups[nearest], groups[last]);
        point = groups[last].m_centre;
    }
}

void ActorAlertSimulator::StartAlertReactions(const std::vector<uint32_t>& woken)
{
    for (uint32_t id : woken) {
        // Looked up again: an earlier actor's triggers may have removed this one.
        const Actor* actor = m_world.FindActor(id);
        if (actor == nullptr) {
            continue;
        }
        const ActorDefinition& definition = actor->GetActorDefinition();
        // For each actor the conversation is started before its triggers run, and an empty entry
        // skips that part.
        if (!definition.m_onAlertConversation.empty()) {
            m_simulator->GetConversationSimulator().StartConversation(definition.m_onAlertConversation,
                                                                      ConversationPostTrigger::None, false);
        }
        if (!definition.m_onAlertTriggers.empty()) {
            m_simulator->GetTriggerActionSimulator().RunEvents(definition.m_onAlertTriggers, id);
        }
    }
}

void ActorAlertSimulator::Update(const FrameTime& /*time*/)
{
    SequenceEnemyIntro* intro = CurrentSequence<SequenceEnemyIntro>(m_world.m_sequenceQueue);
    if (intro == nullptr) {
        return;
    }
    // One living member that does not skip its intro is enough to keep the step; otherwise it ends
    // at once, without waiting for the linger time.
    bool anyShown = false;
    for (int32_t id : intro->m_actorIds) {
        const Actor* actor = FindLivingActor(m_world, id);
        anyShown = anyShown || (actor != nullptr && !actor->m_skipIntro);
    }
    if (!anyShown) {
        intro->m_finished = true;
        return;
    }
    // The tour's last intro stays a little longer.
    bool anotherFollows = false;
    // Only steps queued after the current one count, and finished intros are passed over. Steps of
    // other kinds in between do not end the search.
    bool behind = false;
    for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
        if (step.get() == intro) {
            behind = true;
        } else if (behind && !step->m_finished && step->m_type == std::string_view(SequenceEnemyIntro::kTypeName)) {
            anotherFollows = true;
            break;
        }
    }
    const Constants& constants = Constants::GetDefault();
    const float linger = anotherFollows ? constants.m_introCameraLingerTime : constants.m_introCameraLingerTimeFinal;
    // A skip ends the step whatever the linger. Otherwise the camera must have lingered strictly
    // longer than the limit chosen above.
    if (intro->m_camera.m_linger > linger || intro->m_skipped) {
        intro->m_finished = true;
    }
}

bool ActorAlertSimulator::HandleInput(UserInput& /*input*/)
{
    return false;
}

void ActorAlertSimulator::SkipEnemyIntro()
{
    if (SequenceEnemyIntro* intro = CurrentSequence<SequenceEnemyIntro>(m_world.m_sequenceQueue)) {
        intro->m_skipped = true;
    }
}

} // namespace zov
