/*
 * Drives the crew simulator through recruiting, station spawning, boarding placement, party
 * changes and experience levels, using small characters that are each an actor and a persona of
 * one name. The fixture builds a mission world and a recording user interface, then a simulator on
 * top of both. Recruit tests run in a fixed order: spawn, offer, answer the recorded menu, update
 * the simulator once, then compare money, experience and crew membership. The definition tables,
 * the popup queue, the global random generator and the achievement counters outlive a single test,
 * so the fixture resets some of them and the counter checks compare against values read
 * beforehand.
 */
#include "AchievementCounterDefinition.h"
#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "BasicPopup.h"
#include "CrewMember.h"
#include "CrewSimulator.h"
#include "DefinitionText.h"
#include "EntitySimulator.h"
#include "ExperienceDefinition.h"
#include "ExperienceSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Inventory.h"
#include "LocalizationHandler.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <string>

namespace zov {
namespace {

// Characters of these tests, each an actor and a persona of one name: an upgrade track
// [0, 100, 300] with two levels, each level with its own progress counter.
void LoadCrewTestDefinitions()
{
    test::LoadTestMissionDefinitions();
    // Holds the generation of the definition tables this function last filled. When the tables
    // have changed since, the guard lets the load run again; otherwise repeated calls add nothing.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // The three recruitable characters belong to the enemy faction, so a recruit has to change
        // sides to join. Only cst_free has a hat, which the loadout test relies on.
        test::LoadDefinitionText(ActorDefinition::GetTable(), "cst_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>cst_free</Name><Faction>enemy</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Hat>cst_cap</Hat></Actor>
            <Actor><Name>cst_paid</Name><Faction>enemy</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>cst_famous</Name><Faction>enemy</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>cst_pilot</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>cst_drifter</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>cst_cook</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        // A level is reached at its amount, and the first amount belongs to level 0: on this track
        // 99 is level 0, 100 is level 1 and 300 is level 2.
        test::LoadDefinitionText(ExperienceDefinition::GetTable(), "cst_experience.xml",
                                 R"(<Root><Experience><Name>cst_track</Name><Amounts>0;100;300</Amounts>
                                 </Experience></Root>)");
        // RecruitLevel picks the experience a character is offered with: level 1 gives cst_free
        // 100 and level 2 gives cst_paid 300. cst_famous has no track, so it stays at 0. The pilot
        // and the cook share the station helm, while the drifter has none.
        test::LoadDefinitionText(PersonaDefinition::GetTable(), "cst_personas.xml", R"(<Root>
            <Persona><Name>cst_free</Name><LocalizedNameId>cst_free_name</LocalizedNameId><Recruitable>true</Recruitable>
                <LevelCategories><Levels Type="cst_track" RecruitLevel="1">
                    <Level AchievementCounter="cntr_cst_level_1"/><Level AchievementCounter="cntr_cst_level_2"/>
                </Levels></LevelCategories></Persona>
            <Persona><Name>cst_paid</Name><Recruitable>true</Recruitable><Recruit Cost="50"/>
                <LevelCategories><Levels Type="cst_track" RecruitLevel="2"><Level/><Level/></Levels></LevelCategories>
            </Persona>
            <Persona><Name>cst_famous</Name><Recruitable>true</Recruitable><Recruit Reputation="5"/></Persona>
            <Persona><Name>cst_pilot</Name><Station>helm</Station></Persona>
            <Persona><Name>cst_drifter</Name></Persona>
            <Persona><Name>cst_cook</Name><Station>helm</Station></Persona>
        </Root>)");
        test::LoadDefinitionText(AchievementCounterDefinition::GetTable(), "cst_counters.xml", R"(<Root>
            <Counter><Name>cntr_cst_level_1</Name><TrackSpan>global</TrackSpan></Counter>
            <Counter><Name>cntr_cst_level_2</Name><TrackSpan>global</TrackSpan></Counter>
          </Root>)");
        // The loop covers the whole counter table, not just the two counters above, and runs
        // before the tracker is built from it.
        for (const auto& counter : AchievementCounterDefinition::GetTable().GetDefinitions()) {
            counter->PostLoad();
        }
        AchievementTracker::Build();
        // Read after the last load, so the stored generation stands for tables that hold all of
        // the definitions above.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// TestMission's world with the crew simulator's characters in its right room.
class CrewSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadCrewTestDefinitions(); }

    CrewSimulatorTest()
    {
        // The fixed seed makes runs repeatable. The roster is filled and the simulator initialized
        // before Populate hands the mission's entities to the entity simulator.
        CreateGlobalRandom(3);
        RegisterSequenceKinds();
        GetPopupQueue().clear();
        m_mission.Campaign().GetCrewRoster().Fill();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
    }
    // The popup queue is shared beyond this fixture. Clearing it here as well as in the
    // constructor keeps a popup from one test out of the counts of the next.
    ~CrewSimulatorTest() override { GetPopupQueue().clear(); }

    Actor& Spawn(const char* name, const iVector2& cell = {9, 2})
    {
        return m_mission.SpawnActor(m_simulator.GetEntitySimulator(), name, cell, false);
    }
    CrewSimulator& Crew() { return m_simulator.GetCrewSimulator(); }
    Persistent& Campaign() { return m_mission.Campaign(); }
    // Reads the roster record, so the persona must have one: the result of Find is used unchecked.
    // A track without an entry reads as 0, which makes it look the same as a stored 0.
    int32_t Experience(const char* persona)
    {
        const auto& values = Campaign().GetCrewRoster().Find(persona)->GetExperience();
        const auto found = values.find("cst_track");
        return found == values.end() ? 0 : found->second;
    }
    // Looks for the actor's id in the world's crew list. CrewSimulator::IsCrewMember asks by name
    // instead, so the two checks together cover this very actor and the character it stands for.
    bool IsCrew(const Actor& actor)
    {
        const std::vector<uint32_t>& crew = test::Roster(m_mission.World()).m_crew;
        return std::find(crew.begin(), crew.end(), actor.m_id) != crew.end();
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    // Declared last because it is built from the mission's world and the user interface, and so
    // that it is destroyed before them.
    Simulator m_simulator{m_mission.World(), m_ui};
};

// Each row spawns the character, opens the offer, notes the experience before answering, and then
// declines. The second cst_paid row starts with the 300 kept from the first one, and the offer
// must leave it at 300.
TEST_F(CrewSimulatorTest, OfferShowsPriceTextsAndSetsRecruitExperienceFirst)
{
    const std::string buy = LocalizationHandler::GetTextOrKey("popup_confirm_buy_text");
    const std::string free = LocalizationHandler::GetTextOrKey("term_free");
    const std::string tooExpensive = LocalizationHandler::GetTextOrKey("statusbar_item_too_expensive");
    const std::string lowRep = LocalizationHandler::GetTextOrKey("statusbar_item_too_low_rep");
    struct Case
    {
        const char* persona;
        int32_t money;
        int32_t experienceAtOffer;
        const std::string* exactConfirm; // null: only checked to differ from the free text
        const std::string* status;       // null: empty
    };
    // Only the free offer has a confirm text that can be put together here exactly. Offers with a
    // price are checked just for not being or containing the free wording.
    const std::string freeText = buy + free;
    // cst_paid costs 50: with 80 the status stays empty, with 10 it says too expensive. cst_famous
    // asks for no money but for reputation 5, so its status names the reputation.
    const Case cases[] = {
        {"cst_free", 0, 100, &freeText, nullptr},
        {"cst_paid", 80, 300, nullptr, nullptr},
        {"cst_paid", 10, 300, nullptr, &tooExpensive},
        {"cst_famous", 0, 0, nullptr, &lowRep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.persona) + " with money " + std::to_string(c.money));
        Campaign().SetMoney(c.money);
        Actor& actor = Spawn(c.persona);
        // Menus recorded for earlier rows would break the count of one and make front() return the
        // wrong offer.
        m_ui.m_buyMenus.clear();
        // The experience must be in place when the menu opens, not after the answer.
        Crew().OfferRecruit(static_cast<int32_t>(actor.m_id));
        const int32_t experienceWhenAsked = Experience(c.persona);
        ASSERT_EQ(m_ui.m_buyMenus.size(), 1u);
        const auto& menu = m_ui.m_buyMenus.front();
        EXPECT_EQ(menu.m_name, c.persona);
        EXPECT_EQ(menu.m_titleKey, "popup_confirm_recruit_generic_title");
        if (c.exactConfirm != nullptr) {
            EXPECT_EQ(menu.m_confirmText, *c.exactConfirm);
        } else {
            EXPECT_NE(menu.m_confirmText, freeText);
            EXPECT_EQ(menu.m_confirmText.find(free), std::string::npos);
        }
        EXPECT_EQ(menu.m_statusText, c.status != nullptr ? *c.status : std::string());
        EXPECT_EQ(experienceWhenAsked, c.experienceAtOffer);
        EXPECT_EQ(Crew().GetRecruitState(), CrewSimulator::kRecruitWaitAnswer);

        // Declining keeps the experience and leaves the character out of the crew.
        ASSERT_TRUE(m_ui.AnswerBuy(false));
        // The answer is followed by one update before anything is checked. After it no recruit may
        // be pending, or the offer of the next row would meet a leftover one.
        m_simulator.Update(FrameTime{});
        EXPECT_EQ(Crew().GetPendingRecruit(), 0);
        EXPECT_EQ(Experience(c.persona), c.experienceAtOffer);
        EXPECT_FALSE(Crew().IsCrewMember(c.persona));
        EXPECT_EQ(Campaign().GetMoney(), c.money);
    }
}

// Covers the paid path from offer to membership: 80 minus the cost of 50 leaves 30. The state must
// return to idle with nothing pending, so that another offer can follow.
TEST_F(CrewSimulatorTest, AcceptedRecruitPaysAndJoinsTheCrew)
{
    Campaign().SetMoney(80);
    Actor& actor = Spawn("cst_paid");
    Crew().OfferRecruit(static_cast<int32_t>(actor.m_id));
    ASSERT_TRUE(m_ui.AnswerBuy(true));
    m_simulator.Update(FrameTime{});

    EXPECT_EQ(Campaign().GetMoney(), 30);
    EXPECT_TRUE(Crew().IsCrewMember("cst_paid"));
    // Membership has several marks that must agree: the name in the crew, the actor's id in the
    // world's list, the actor's crew flag and the player's faction.
    EXPECT_TRUE(IsCrew(actor));
    EXPECT_TRUE(actor.m_crewFlag);
    EXPECT_EQ(std::string(actor.m_faction.c_str()), m_mission.World().GetPlayerFaction());
    EXPECT_EQ(Crew().GetRecruitState(), CrewSimulator::kRecruitIdle);
    EXPECT_EQ(Crew().GetPendingRecruit(), 0);
}

// The menu can be accepted even when the money is short, so the refusal has to come after the
// answer. With 10 against a cost of 50, the money stays at 10, nobody joins, and a popup tells the
// player why.
TEST_F(CrewSimulatorTest, RecruitThatTheMoneyDoesNotCoverIsRefused)
{
    // Charging 50 from 10 would clamp at 0 and make the recruit free.
    Campaign().SetMoney(10);
    Actor& actor = Spawn("cst_paid");
    Crew().OfferRecruit(static_cast<int32_t>(actor.m_id));
    ASSERT_TRUE(m_ui.AnswerBuy(true));
    m_simulator.Update(FrameTime{});

    EXPECT_EQ(Campaign().GetMoney(), 10);
    EXPECT_FALSE(Crew().IsCrewMember("cst_paid"));
    EXPECT_FALSE(IsCrew(actor));
    // The constructor emptied the queue, so the single popup can only come from this refusal. The
    // size is asserted first because front() on an empty queue is undefined.
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    EXPECT_EQ(GetPopupQueue().front()->title, LocalizationHandler::GetTextOrKey("popup_cannot_afford_title"));
    EXPECT_EQ(Crew().GetPendingRecruit(), 0);

    // Asked directly (the end of a success conversation) it is refused just the same.
    Crew().Recruit(static_cast<int32_t>(actor.m_id));
    EXPECT_EQ(Campaign().GetMoney(), 10);
    EXPECT_FALSE(Crew().IsCrewMember("cst_paid"));
}

// A character who was in the crew, left the world and is recruited again must get the old crew id
// and the hat last chosen for it, instead of a second entry and the hat of its definition.
TEST_F(CrewSimulatorTest, FormerCrewMemberKeepsItsCrewIdAndLoadoutHat)
{
    Inventory& inventory = Campaign().GetInventory();
    Actor& first = Spawn("cst_free");
    // Joins by name, without an offer, a menu or a payment. This creates the crew id and the
    // loadout that the second recruiting has to find again.
    Crew().AddToCrew("cst_free", false, false);
    const int32_t crewId = inventory.GetCrewList().FindId("cst_free");
    ASSERT_NE(crewId, 0);
    // A fresh member gets its definition's hat in its loadout.
    const Loadout* loadout = inventory.FindLoadout("cst_free");
    ASSERT_NE(loadout, nullptr);
    EXPECT_EQ(inventory.GetHatList().GetName(loadout->m_hatId), "cst_cap");

    // The player changed the hat; the character then left the world and comes back.
    inventory.GetOrAddLoadout("cst_free").m_hatId = inventory.GetHatList().GetOrAddId("cst_beret");
    // Removal takes two steps: the request, then the flush that carries it out. Flushing before
    // the next spawn leaves one cst_free in the world, and the first reference is not used
    // afterwards.
    m_simulator.GetEntitySimulator().RemoveEntity(first, EntitySimulator::kRemoveSilent);
    m_simulator.GetEntitySimulator().FlushRemovals();
    Actor& again = Spawn("cst_free");
    // cst_free has no price, so accepting works with no money at all.
    Campaign().SetMoney(0);
    Crew().OfferRecruit(static_cast<int32_t>(again.m_id));
    ASSERT_TRUE(m_ui.AnswerBuy(true));
    m_simulator.Update(FrameTime{});

    // The hat must be cst_beret from the kept loadout; cst_cap would mean that joining had written
    // the definition's hat over it.
    EXPECT_EQ(inventory.GetCrewList().FindId("cst_free"), crewId);
    EXPECT_EQ(inventory.GetCrewList().CountName("cst_free"), 1);
    EXPECT_EQ(std::string(again.m_hat.c_str()), "cst_beret");
    EXPECT_TRUE(IsCrew(again));
}

// The crew list is walked in the order in which names were added, and the walk ends at the first
// persona without a station. The cook has a station like the pilot but comes after the drifter, so
// it is not spawned.
TEST_F(CrewSimulatorTest, SpawnAtStationsStopsAtTheFirstMemberWithoutAStation)
{
    TileMap& ship = *m_mission.Base().playerShip;
    ship.m_markers.push_back({{2, 2}, 1, "helm", false});
    ItemList& names = Campaign().GetInventory().GetCrewList();
    names.GetOrAddId("cst_pilot");
    names.GetOrAddId("cst_drifter"); // no station: the names after it wait
    names.GetOrAddId("cst_cook");

    Crew().SpawnCrewAtStations();

    EXPECT_TRUE(Crew().IsCrewActorInWorld("cst_pilot"));
    EXPECT_FALSE(Crew().IsCrewActorInWorld("cst_drifter"));
    EXPECT_FALSE(Crew().IsCrewActorInWorld("cst_cook"));
    const Actor* pilot = m_simulator.GetActorSimulator().FindActorByDefinitionName("cst_pilot");
    ASSERT_NE(pilot, nullptr);
    EXPECT_EQ(pilot->GetTile(), (iVector2{2, 2}));
}

// One marker for two crew members: the first in order moves onto it and gets the crew flag, the
// second keeps both its exact position and its unset flag.
TEST_F(CrewSimulatorTest, CrewBeyondTheBoardingMarkersStaysWhereItStands)
{
    TileMap& boarded = *m_mission.Base().ship;
    const iVector2 marker = test::TestWorld::ShipTile({6, 4});
    boarded.m_markers.push_back({marker, 1, "", false});
    ASSERT_EQ(m_mission.crew.size(), 2u);
    // A copy, not a reference, so that it still holds the old position after the crew has been
    // placed.
    const fpVector2 secondBefore = m_mission.crew[1]->m_physics.m_position;

    Crew().PlaceCrewAtMarkers();

    EXPECT_EQ(m_mission.crew[0]->GetTile(), marker);
    EXPECT_TRUE(m_mission.crew[0]->m_crewFlag);
    EXPECT_EQ(m_mission.crew[1]->m_physics.m_position, secondBefore);
    EXPECT_FALSE(m_mission.crew[1]->m_crewFlag);
}

TEST_F(CrewSimulatorTest, ShipPositionPrefersOwnSlotThenOpenSlotsThenTheStart)
{
    // The player's ship: one room, standing row 2 from column 1 to 4.
    TileMap& ship = *m_mission.Base().playerShip;
    // The name in a marker reserves it for one character, and the last value tells ready-room
    // slots from crew positions. The walker must therefore pass over the slot at column 1, even
    // though nobody stands there.
    ship.m_markers = {
        {{1, 2}, 1, "cst_pilot", true}, // a ready-room slot of its own
        {{2, 2}, 1, "", true},          // an open ready-room slot
        {{3, 2}, 1, "", false},         // an open crew position
    };
    Actor& walker = *m_mission.crew.front();
    ship.m_entryPoint = walker.GetTilePosition({4, 2});
    EntitySimulator& entities = m_simulator.GetEntitySimulator();

    // The pilot stands on the start tile throughout. That does not stop the last check from
    // returning column 4: the start is the final fallback, given even when someone is there.
    Actor& pilot = *entities.SpawnActor("cst_pilot", walker.GetTilePosition({4, 2}), false);
    EXPECT_EQ(Crew().FindShipPosition(pilot), (iVector2{1, 2}));
    EXPECT_EQ(Crew().FindShipPosition(walker), (iVector2{2, 2}));
    entities.SpawnActor("tm_gunner", walker.GetTilePosition({2, 2}), false);
    // FindShipPosition only answers and does not move the walker. Its answer changes from column 2
    // to 3 to 4 because a gunner now stands on each better tile.
    EXPECT_EQ(Crew().FindShipPosition(walker), (iVector2{3, 2}));
    entities.SpawnActor("tm_gunner", walker.GetTilePosition({3, 2}), false);
    EXPECT_EQ(Crew().FindShipPosition(walker), (iVector2{4, 2})) << "the start tile, not the one below it";
}

// The party holds crew ids. Anyone whose name is in the crew list but whose id is not in the party
// has to leave, while actors outside the crew list, such as the enemy, are left alone.
TEST_F(CrewSimulatorTest, CrewLeftOutOfThePartyLeavesTheEncounter)
{
    Inventory& inventory = Campaign().GetInventory();
    const int32_t rangerId = inventory.GetCrewList().GetOrAddId("tm_ranger");
    Actor& pilot = Spawn("cst_pilot");
    const int32_t pilotId = inventory.GetCrewList().GetOrAddId("cst_pilot");
    // Only the pilot is chosen. Both rangers share the definition name tm_ranger, so the one list
    // entry decides for both of them.
    inventory.GetParty() = {pilotId};
    Actor& enemy = *m_mission.enemies.front();

    Crew().ReplaceAbsentCrew();

    // Both rangers are crew members outside the party; the pilot goes, the enemy stays.
    ASSERT_NE(rangerId, 0);
    EXPECT_EQ(m_simulator.GetActorSimulator().FindActorByDefinitionName("tm_ranger"), nullptr);
    EXPECT_EQ(m_simulator.GetActorSimulator().FindActorByDefinitionName("cst_pilot"), &pilot);
    EXPECT_EQ(m_mission.World().FindActor(enemy.m_id), &enemy);
}

// Nobody chosen (a new campaign's crew): the mission crew prepared from the roster stays
// aboard, the captain among them, and only the others go.
TEST_F(CrewSimulatorTest, ThePreparedMissionCrewStaysWhenNobodyWasChosen)
{
    Inventory& inventory = Campaign().GetInventory();
    Actor& pilot = Spawn("cst_pilot");
    inventory.GetCrewList().GetOrAddId("cst_pilot");
    inventory.GetCrewList().GetOrAddId("tm_ranger");
    inventory.GetParty().clear();
    // With an empty party the names prepared for the mission decide instead. The pilot is among
    // them and stays; tm_ranger is in the crew list but not here, so it goes.
    Campaign().GetMissionCrew() = {"cst_pilot"};

    Crew().ReplaceAbsentCrew();

    EXPECT_EQ(m_simulator.GetActorSimulator().FindActorByDefinitionName("cst_pilot"), &pilot);
    EXPECT_EQ(m_simulator.GetActorSimulator().FindActorByDefinitionName("tm_ranger"), nullptr);
}

// The experience rules on the track [0, 100, 300] with two levels.
TEST_F(CrewSimulatorTest, ExperienceGivesLevelsAndStopsAtTheMaximum)
{
    // The member is a reference into the roster, so each check below sees the level that follows
    // from the experience just set.
    Actor& actor = Spawn("cst_free");
    ExperienceSimulator& experience = m_simulator.GetExperienceSimulator();
    const CrewMember& member = *Campaign().GetCrewRoster().Find("cst_free");
    EXPECT_EQ(member.GetUpgradeValue("cst_track"), 300);
    struct Case
    {
        int32_t set;
        int32_t stored;
        int32_t level;
    };
    // The rows sit on both sides of each threshold, and the last one overshoots: 5000 is stored as
    // 300, the top amount.
    for (const Case& c : {Case{0, 0, 0}, Case{99, 99, 0}, Case{100, 100, 1}, Case{299, 299, 1}, Case{300, 300, 2},
                          Case{5000, 300, 2}}) {
        SCOPED_TRACE(c.set);
        experience.SetExperience(actor, "cst_track", c.set);
        EXPECT_EQ(Experience("cst_free"), c.stored);
        EXPECT_EQ(member.GetUpgradeLevel("cst_track"), c.level);
    }
    // Adding is capped like setting: 250 plus 200 would be 450 but ends at 300.
    experience.SetExperience(actor, "cst_track", 250);
    experience.AddExperience(actor, "cst_track", 200);
    EXPECT_EQ(Experience("cst_free"), 300);

    // No roster record, or a track the persona lacks: nothing changes.
    Actor& stranger = *m_mission.enemies.front();
    experience.AddExperience(stranger, "cst_track", 50);
    experience.AddExperience(actor, "cst_other_track", 50);
    EXPECT_EQ(Experience("cst_free"), 300);
    // Experience() reads cst_track alone, so a stray entry for the other track would go unseen
    // there. Counting the key shows that none was created.
    EXPECT_EQ(Campaign().GetCrewRoster().Find("cst_free")->GetExperience().count("cst_other_track"), 0u);
}

// A single gain from 0 to 300 passes the thresholds at 100 and 300, yet only the counter of level
// 2, the one arrived at, goes up.
TEST_F(CrewSimulatorTest, TwoLevelsAtOnceRecordOnlyTheHigherStep)
{
    Actor& actor = Spawn("cst_free");
    ExperienceSimulator& experience = m_simulator.GetExperienceSimulator();
    // Counter values are global and may already be above 0 from other tests. They are read after
    // this reset and later compared by difference.
    experience.SetExperience(actor, "cst_track", 0);
    const int32_t first = AchievementTracker::GetCounterValue("cntr_cst_level_1");
    const int32_t second = AchievementTracker::GetCounterValue("cntr_cst_level_2");

    experience.AddExperience(actor, "cst_track", 300);
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_cst_level_1"), first);
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_cst_level_2"), second + 1);

    // Within one level nothing more is recorded.
    experience.SetExperience(actor, "cst_track", 100);
    // Lowering the experience from 300 to 100 and then gaining 50 ends at 150, still level 1, so
    // neither counter moves.
    experience.AddExperience(actor, "cst_track", 50);
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_cst_level_1"), first);
    EXPECT_EQ(AchievementTracker::GetCounterValue("cntr_cst_level_2"), second + 1);
}

} // namespace
} // namespace zov
