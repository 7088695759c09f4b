/*
 * Exercises the guard and heal actions inside a small test mission, partly through the action
 * simulator's path of select, input and update, and partly by calling Perform directly with a
 * context built for the actor. Table-driven tests rebuild the mission for each case, so spent
 * actions, wounds and spawned texts cannot leak from one case into the next. The guard tests watch
 * the confirmation window, what the turn costs, the guarding flag and the facing. The heal tests
 * watch hit points, the gathered target ids, the floating texts and the attached effects.
 */
#include "ActionGuard.h"
#include "ActionHeal.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "FrameTime.h"
#include "LocalizationHandler.h"
#include "PerkData.h"
#include "PerkDataLeader.h"
#include "PerkDefinition.h"
#include "ScopedConfirmGuard.h"
#include "SettingsHandler.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;
using test::ScopedConfirmGuard;

// Heals of each kind, and a guard whose actor does not crouch.
void LoadGuardHealTestDefinitions()
{
    // Runs on every call and ahead of the check below, so loadedIn is compared with the tables as
    // they stand after the common definitions are in.
    test::LoadActionTestDefinitions();
    // Remembers the table generation this set was loaded into. While it still matches, later
    // fixtures skip the parsing, and the kNotLoaded start makes the first call load.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // Registered ahead of the load because the entries below refer to the action class Heal by
        // name.
        RegisterActionClasses();
        pugi::xml_document actions;
        // gh_heal_none leaves HealAmount out to cover the default. gh_heal_max pairs HealMax with
        // an amount of only 1, so a gain of 6 proves that the maximum was used and not the amount.
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>gh_heal</Name><Class>Heal</Class><HoldCamera>0</HoldCamera>
                <Property HealAmount="3"/></Action>
            <Action><Name>gh_heal_max</Name><Class>Heal</Class><HoldCamera>0</HoldCamera>
                <Property HealAmount="1" HealMax="true"/></Action>
            <Action><Name>gh_heal_none</Name><Class>Heal</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>gh_heal_team</Name><Class>Heal</Class><HoldCamera>0</HoldCamera>
                <Property HealAmount="2" FullTeam="true" UseLeader="true"/></Action>
            <Action><Name>gh_heal_glow</Name><Class>Heal</Class><HoldCamera>0</HoldCamera>
                <Property HealAmount="2" HealEffect="upgrade_glow" HealEffectBone="gh_hand"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "gh_actions.xml");
        pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>gh_upright</Name><Faction>rangers</Faction><HitPoints>8</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <GuardCrouch>false</GuardCrouch></Actor>
            <Actor><Name>gh_flipper</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <DirectionMode>flip_x</DirectionMode></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "gh_actors.xml");
        // Stored after both loads, so an exception in either one leaves the set marked as not
        // loaded and the next call tries again.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActionGuardHealTest : public ::testing::Test
{
protected:
    // The member initializer of m_mission runs before this body, so the first mission is built
    // before the gh_ definitions are loaded. They are needed only later, when a test spawns an
    // actor or gives an action by name.
    ActionGuardHealTest() { LoadGuardHealTestDefinitions(); }

    // References obtained through the mission die with it. The case loops therefore fetch their
    // actors after m_mission.emplace(), not before.
    ActionTestMission& Mission() { return *m_mission; }

    template <class T>
    T& Give(Actor& actor, const char* name)
    {
        return Mission().GiveAs<T>(actor, name);
    }

    // One input pass and one update of the actor's actions.
    void Frame(Actor& actor, float step)
    {
        // No key is pressed on this input, so whatever changes during the frame comes from elapsed
        // time or from a request made on the action beforehand.
        UserInput input;
        Mission().Actions().HandleInput(actor, input);
        Mission().Actions().UpdateActor(actor, FrameOfStep(step));
    }

    ActionContext Context(Actor& actor) { return Mission().ContextFor(actor); }

    // The world texts spawned since the pending-addition count was first.
    std::vector<std::string> TextsSince(size_t first)
    {
        // Reads the tail of the pending list by index, so nothing may be removed from that list
        // between taking the count and this call. Entities of other types fail the cast and are
        // skipped, and the texts keep their spawn order.
        std::vector<std::string> texts;
        const auto& pending = Mission().World().m_pendingAdditions;
        for (size_t i = first; i < pending.size(); ++i) {
            if (const auto* text = dynamic_cast<const WorldText*>(pending[i])) {
                // EXPECT is required here: the fatal ASSERT macros return without a value and do
                // not compile in a function that returns one.
                EXPECT_STREQ(text->GetDefinition().GetName().c_str(), "modifier_positive");
                texts.push_back(text->m_text);
            }
        }
        return texts;
    }

    // Held in an optional so that emplace() can destroy the old mission and then build the next
    // one in place; two missions of this fixture never exist side by side.
    std::optional<ActionTestMission> m_mission{std::in_place};
};

// Frames of 1/16 s: the confirmation window of 0.2 s closes in the fourth.
constexpr float kGuardStep = 0.0625f;

// The tightest case updates three frames, 0.1875 s, and then cancels. The next frame would carry
// the clock to 0.25 s, past the window, and still no guard is expected, so a pending cancel has to
// be handled before the window is allowed to close.
TEST_F(ActionGuardHealTest, ACancelInsideTheConfirmWindowUndoesTheGuardAndALaterOneIsIgnored)
{
    const struct
    {
        bool confirmSetting;
        int framesBeforeCancel; // frames updated before the action bar asks to cancel
        bool forceConfirm;      // the end-turn button pressed before the cancel
        bool guarded;
    } cases[] = {
        {true, 0, false, false}, // at once after selection
        {true, 3, false, false}, // 0.1875 s: still inside the window
        {true, 0, true, true},   // the end-turn button closes the window
        {false, 0, false, true}, // without confirmation there is no window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.confirmSetting << " " << c.framesBeforeCancel << " " << c.forceConfirm);
        m_mission.emplace();
        // Lives for one iteration, so each case runs under its own confirmation setting.
        const ScopedConfirmGuard setting(c.confirmSetting);
        Actor& crew = Mission().Crew();
        ActionGuard& guard = Give<ActionGuard>(crew, "guard");
        Mission().Actions().UpdateAvailability(crew);
        ASSERT_TRUE(Mission().Actions().SelectActionByName(crew, "guard")) << guard.m_feedbackText;
        for (int i = 0; i < c.framesBeforeCancel; ++i) {
            Frame(crew, kGuardStep);
        }
        // The guard must still be waiting at this point. Had it already been performed, the cancel
        // below would prove nothing.
        ASSERT_EQ(crew.m_actionState, Actor::kActionSelected);
        if (c.forceConfirm) {
            guard.ForceConfirm();
        }
        guard.RequestCancel();
        Frame(crew, kGuardStep);
        EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
        EXPECT_EQ(crew.m_currentAction, nullptr);
        EXPECT_EQ(crew.m_guarding, c.guarded);
        // A cancelled guard leaves the crew member's 2 actions and 4.0 movement untouched, while a
        // performed one takes all of both.
        EXPECT_EQ(crew.m_actionsLeft, c.guarded ? 0 : 2);
        EXPECT_EQ(crew.m_movementLeft, c.guarded ? 0.0f : 4.0f);
        // Expected in both outcomes: a cancel that took effect has been used up, and one that came
        // too late must not linger and hit the next use.
        EXPECT_FALSE(guard.m_cancelRequested);
    }
}

TEST_F(ActionGuardHealTest, WithConfirmationTheGuardWaitsOutItsWindowThenGivesUpTheTurn)
{
    const ScopedConfirmGuard setting(true);
    Actor& crew = Mission().Crew();
    ActionGuard& guard = Give<ActionGuard>(crew, "guard");
    Mission().Actions().UpdateAvailability(crew);
    ASSERT_TRUE(Mission().Actions().SelectActionByName(crew, "guard"));
    EXPECT_FLOAT_EQ(guard.GetConfirmProgress(), 0.0f);
    for (int i = 1; i <= 3; ++i) {
        Frame(crew, kGuardStep);
        ASSERT_EQ(crew.m_actionState, Actor::kActionSelected) << "frame " << i;
        // Progress is elapsed time divided by the window: 0.0625 / 0.2 = 0.3125 after the first
        // frame, then 0.625 and 0.9375.
        EXPECT_FLOAT_EQ(guard.GetConfirmProgress(), i * kGuardStep / ActionGuard::kConfirmTime);
        EXPECT_EQ(crew.m_actionsLeft, 2);
    }
    // The fourth frame reaches 0.25 s. Progress reads 1.0 and not 1.25, so it is capped, and the
    // guard is performed and finished within this same frame.
    Frame(crew, kGuardStep);
    EXPECT_FLOAT_EQ(guard.GetConfirmProgress(), 1.0f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
    EXPECT_EQ(crew.m_actionsLeft, 0);
    EXPECT_EQ(crew.m_movementLeft, 0.0f);
    EXPECT_TRUE(crew.m_guarding);
    // Too late now: the window has closed.
    guard.RequestCancel();
    EXPECT_FALSE(guard.m_cancelRequested);
}

TEST_F(ActionGuardHealTest, WithoutConfirmationTheGuardIsPerformedInTheFirstUpdate)
{
    const ScopedConfirmGuard setting(false);
    Actor& crew = Mission().Crew();
    ActionGuard& guard = Give<ActionGuard>(crew, "guard");
    Mission().Actions().UpdateAvailability(crew);
    ASSERT_TRUE(Mission().Actions().SelectActionByName(crew, "guard"));
    // Without a window the progress is full before any time has passed. The 1 ms step that follows
    // is far too short to run out a 0.2 s window, so the guard cannot have waited for one.
    EXPECT_FLOAT_EQ(guard.GetConfirmProgress(), 1.0f);
    Frame(crew, 0.001f);
    EXPECT_EQ(crew.m_actionState, Actor::kActionNone);
    EXPECT_EQ(crew.m_actionsLeft, 0);
    EXPECT_EQ(crew.m_movementLeft, 0.0f);
    EXPECT_TRUE(crew.m_guarding);
}

TEST_F(ActionGuardHealTest, AnAIGuardNeedsNoWindowAndAnUprightActorDoesNotCrouch)
{
    // Confirmation is on, but an AI actor confirms at once.
    const ScopedConfirmGuard setting(true);
    Actor& enemy = Mission().Enemy();
    // Sets up the enemy's turn by hand: an action and some movement for the guard to take away,
    // and a place among the active actors.
    enemy.m_actionsLeft = 1;
    enemy.m_movementLeft = 3.0f;
    test::Turns(Mission().World()).m_activeActors = {enemy.m_id};
    Give<ActionGuard>(enemy, "guard");
    ASSERT_TRUE(Mission().Actions().SelectActionByName(enemy, "guard"));
    // Only the update is run, without the input pass that Frame makes, so the confirmation cannot
    // come from input.
    Mission().Actions().UpdateActor(enemy, FrameOfStep(0.001f));
    EXPECT_EQ(enemy.m_actionState, Actor::kActionNone);
    EXPECT_EQ(enemy.m_actionsLeft, 0);
    EXPECT_EQ(enemy.m_movementLeft, 0.0f);
    EXPECT_TRUE(enemy.m_guarding);

    Actor& upright = Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), "gh_upright", {2, 4}, false);
    upright.m_actionsLeft = 2;
    ActionGuard& guard = Give<ActionGuard>(upright, "guard");
    ActionContext context = Context(upright);
    // Performed directly, without selection, and with a step of zero: the guard has to finish in
    // this one call. It still costs both actions, but gh_upright sets GuardCrouch to false, so
    // m_guarding stays off.
    guard.Perform(FrameOfStep(0.0f), context);
    EXPECT_TRUE(context.done);
    EXPECT_EQ(upright.m_actionsLeft, 0);
    EXPECT_FALSE(upright.m_guarding);
}

TEST_F(ActionGuardHealTest, AnAIGuardTurnsAFlipActorTowardsItsClosestTarget)
{
    // The flipper stands at (5, 4): the crew two and four tiles to its left, the raider
    // one tile to its right.
    const struct
    {
        bool knowsCrew;
        bool knowsRaider;
        float facingBefore;
        float facingAfter;
    } cases[] = {
        {true, true, -1.0f, 1.0f},    // the raider is the closest
        {true, false, 1.0f, -1.0f},   // only the crew, to the left
        {false, false, 1.0f, 1.0f},   // no target: the facing stays
        {false, false, -1.0f, -1.0f}, // likewise the other way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.knowsCrew << " " << c.knowsRaider << " " << c.facingBefore);
        m_mission.emplace();
        Actor& flipper =
            Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), "gh_flipper", {5, 4}, false);
        flipper.m_activated = true;
        flipper.m_actionsLeft = 1;
        // The first two cases start out facing away from the expected side, so only a real turn
        // passes. The last two try both directions, so a guard that resets the facing to a fixed
        // side would fail one of them.
        flipper.m_facing = fpVector2(c.facingBefore, 0.0f);
        Actor& raider = *Mission().Mission().raider;
        // Activated in every case, so the known targets alone decide whether the raider counts.
        raider.m_activated = true;
        if (c.knowsCrew) {
            for (Actor* crew : Mission().Mission().crew) {
                flipper.m_knownTargets.insert(crew->m_id);
            }
        }
        if (c.knowsRaider) {
            flipper.m_knownTargets.insert(raider.m_id);
        }
        ActionGuard& guard = Give<ActionGuard>(flipper, "guard");
        ActionContext context = Context(flipper);
        guard.Perform(FrameOfStep(0.0f), context);
        EXPECT_EQ(flipper.m_facing.x, c.facingAfter);
        EXPECT_EQ(flipper.m_actionsLeft, 0);
    }
}

// A heal is usable once somebody it reaches is below the maximum, which is 8 here. With hit points
// of 8 and 3 the self heal is refused and the team heal allowed, so the answer depends on whom the
// action reaches and not on whether anyone is hurt.
TEST_F(ActionGuardHealTest, AHealIsRefusedWithItsTextWhileNobodyItReachesIsHurt)
{
    // Fetched through the same localization lookup, so the test does not depend on the wording of
    // the text.
    const std::string refusal = LocalizationHandler::GetTextOrKey("action_disabled_no_injured_feedback");
    const struct
    {
        const char* action;
        int32_t ownHitPoints;
        int32_t mateHitPoints;
        bool usable;
    } cases[] = {
        {"gh_heal", 8, 8, false},      // nobody hurt
        {"gh_heal", 8, 3, false},      // a hurt mate is not reached by a self heal
        {"gh_heal", 7, 8, true},       // the healer itself is hurt
        {"gh_heal", 9, 8, false},      // above the maximum is not hurt
        {"gh_heal_team", 8, 8, false}, // the whole team at full health
        {"gh_heal_team", 8, 3, true},  // a hurt mate is reached by a team heal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.ownHitPoints << " " << c.mateHitPoints);
        m_mission.emplace();
        Actor& crew = Mission().Crew();
        Mission().Mission().crew[1]->m_hitPoints = c.mateHitPoints;
        crew.m_hitPoints = c.ownHitPoints;
        Mission().Enemy().m_hitPoints = 1; // another faction's wounds never count
        ActionHeal& heal = Give<ActionHeal>(crew, c.action);
        ActorContext context(&Mission().Sim(), &Mission().World(), crew);
        EXPECT_EQ(heal.CanUse(context), c.usable);
        // A usable heal must leave the feedback empty; a refused one must carry exactly the
        // refusal text.
        EXPECT_EQ(heal.m_feedbackText, c.usable ? std::string() : refusal);
    }
}

// The text shows the points really gained, not the amount asked for: at 7 of 8 an amount of 3
// gives "+ 1", at 2 it gives "+ 3" and leaves 5. An actor who gains nothing gets no text.
TEST_F(ActionGuardHealTest, HealAmountsFollowTheActionsProperties)
{
    const struct
    {
        const char* action;
        int32_t ownBefore;
        int32_t mateBefore;
        int32_t ownAfter;
        int32_t mateAfter;
        std::vector<std::string> texts; // in the order healed
    } cases[] = {
        {"gh_heal", 2, 1, 5, 1, {"+ 3"}},
        {"gh_heal", 7, 1, 8, 1, {"+ 1"}}, // capped at the maximum
        {"gh_heal", 9, 1, 9, 1, {}},      // above the maximum: nothing taken away
        {"gh_heal_max", 2, 1, 8, 1, {"+ 6"}},
        {"gh_heal_none", 2, 1, 2, 1, {}},
        {"gh_heal_team", 7, 1, 8, 3, {"+ 1", "+ 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " " << c.ownBefore);
        m_mission.emplace();
        Actor& crew = Mission().Crew();
        Actor& mate = *Mission().Mission().crew[1];
        Actor& enemy = Mission().Enemy();
        crew.m_hitPoints = c.ownBefore;
        mate.m_hitPoints = c.mateBefore;
        enemy.m_hitPoints = 1;
        ActionHeal& heal = Give<ActionHeal>(crew, c.action);
        // Counted after the setup and just before the heal, so that only texts spawned by Perform
        // are compared.
        const size_t pendingBefore = Mission().World().m_pendingAdditions.size();
        ActionContext context = Context(crew);
        // CanUse is not asked first, so the cases with nothing to heal also reach the healing
        // itself and show that it copes with them.
        heal.Perform(FrameOfStep(0.0f), context);
        EXPECT_TRUE(context.done);
        EXPECT_EQ(crew.m_hitPoints, c.ownAfter);
        EXPECT_EQ(mate.m_hitPoints, c.mateAfter);
        EXPECT_EQ(enemy.m_hitPoints, 1);
        EXPECT_EQ(TextsSince(pendingBefore), c.texts);
    }
}

TEST_F(ActionGuardHealTest, TeamTargetsAreTheWholeFactionInTableOrderAndNoLeaderWithoutFollowers)
{
    Actor& crew = Mission().Crew();
    ActionHeal& team = Give<ActionHeal>(crew, "gh_heal_team");
    std::vector<uint32_t> ids;
    bool leader = false;
    // gh_heal_team sets UseLeader, but this actor was given no leader perk, so the flag must come
    // back false and the list must hold the faction alone.
    team.GatherTargets(Mission().World(), &Mission().Sim(), crew, ids, &leader);
    std::vector<uint32_t> expected;
    // The expected list is built by walking the actor view, and comparing the vectors checks the
    // order as well as the members.
    for (const auto& [id, entity] : Mission().World().GetRegistry().GetActorView()) {
        if (std::string_view(static_cast<const Actor&>(*entity).m_faction.c_str()) == "rangers") {
            expected.push_back(id);
        }
    }
    EXPECT_EQ(ids, expected);
    // Pins the size, since two empty lists would also compare equal.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_FALSE(leader);

    ActionHeal& self = Give<ActionHeal>(crew, "gh_heal");
    ids.clear();
    // The leader flag is optional: a caller that does not need it passes null. The ids were
    // cleared first so that the team's entries cannot mix with this result.
    self.GatherTargets(Mission().World(), &Mission().Sim(), crew, ids, nullptr);
    EXPECT_EQ(ids, std::vector<uint32_t>{crew.m_id});
}

// The follower is listed first on account of the perk, then the whole faction in table order,
// which names the same mate again. That makes three ids for two actors.
TEST_F(ActionGuardHealTest, LeaderTeamHealReachesFollowersFirstThenTheTeamHealingDuplicatesTwice)
{
    // The perk table has its own generation mark because only this test needs it, so the shared
    // loader does not fill it.
    static uint64_t perksLoadedIn = test::kNotLoaded;
    if (!test::StillLoaded(perksLoadedIn)) {
        pugi::xml_document perks;
        perks.load_string(R"(<PerkDefinitions>
            <Perk><Name>gh_leader</Name><Class>leader</Class></Perk>
        </PerkDefinitions>)");
        LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "gh_perks.xml");
        RegisterPerkDataClasses();
        perksLoadedIn = test::DefinitionTablesGeneration();
    }
    Actor& crew = Mission().Crew();
    Actor& mate = *Mission().Mission().crew[1];
    // Ownership passes straight from the released pointer to a shared_ptr, the form pushed into
    // m_perks. The leader pointer below is a plain view of the same object and owns nothing.
    std::shared_ptr<PerkData> perk(PerkData::Create("gh_leader").release());
    auto* leader = dynamic_cast<PerkDataLeader*>(perk.get());
    ASSERT_NE(leader, nullptr);
    leader->m_followers = {mate.m_id};
    crew.m_perks.push_back(perk);

    ActionHeal& team = Give<ActionHeal>(crew, "gh_heal_team");
    std::vector<uint32_t> ids;
    bool led = false;
    team.GatherTargets(Mission().World(), &Mission().Sim(), crew, ids, &led);
    EXPECT_TRUE(led);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.front(), mate.m_id);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), mate.m_id), 2);

    // The healer is at full health, so the mate is the only one with anything to gain.
    crew.m_hitPoints = 8;
    mate.m_hitPoints = 1;
    ActionContext context = Context(crew);
    team.Perform(FrameOfStep(0.0f), context);
    EXPECT_TRUE(context.done);
    // 1 + 2 + 2 = 5, because each of the mate's two entries heals the full amount. Dropping
    // duplicates from the list would leave 3.
    EXPECT_EQ(mate.m_hitPoints, 5);
}

TEST_F(ActionGuardHealTest, AHealEffectIsAttachedToEachHealedActorAtItsBone)
{
    Actor& crew = Mission().Crew();
    // Scans the registry afresh on each call and does not look at the pending additions, so an
    // effect has to be registered by the time Perform returns.
    const auto effectsOnCrew = [&] {
        std::vector<const Effect*> attached;
        for (const auto& [id, entity] : Mission().World().GetRegistry().GetView(EntityType::Effect)) {
            const auto& effect = static_cast<const Effect&>(*entity);
            if (effect.m_target == crew.m_id) {
                attached.push_back(&effect);
            }
        }
        return attached;
    };
    crew.m_hitPoints = 5;
    ActionHeal& heal = Give<ActionHeal>(crew, "gh_heal_glow");
    ActionContext context = Context(crew);
    heal.Perform(FrameOfStep(0.0f), context);
    EXPECT_EQ(crew.m_hitPoints, 7);
    const std::vector<const Effect*> attached = effectsOnCrew();
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_STREQ(attached[0]->m_bone.c_str(), "gh_hand");

    // The heal is capped here, gaining 1 of its 2 points, and still attaches an effect.
    heal.Perform(FrameOfStep(0.0f), context); // 7 -> 8
    heal.Perform(FrameOfStep(0.0f), context); // at full health: no heal, no effect
    EXPECT_EQ(crew.m_hitPoints, 8);
    // One effect from the heal of 2 and one from the capped heal. The third call gained nothing
    // and added none.
    EXPECT_EQ(effectsOnCrew().size(), 2u);
}

} // namespace
} // namespace zov
