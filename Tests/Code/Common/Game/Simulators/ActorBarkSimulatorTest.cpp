/*
 * Checks when an actor's bark request is accepted, which line it shows and which events the game
 * raises by itself. A request passes through fog, a chance draw and whatever the actor already has
 * waiting or on show; then it plays at once or counts down in Update until its text is spawned.
 * The cases read the actor's bark record and the spawned text to see how far a request got. All
 * chance comes from the program-wide generator, so a case fixes its state just before the request
 * whose outcome depends on it.
 */
#include "ActorBarkSimulator.h"

#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "BarkDefinition.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "Entity.h"
#include "EntitySimulator.h"
#include "DamageInfo.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Path.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "Random.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov::test {
namespace {

// Events of our own, so the sample bark entries do not steer these cases: "bkt_half"
// plays at once half the time; the "bkt_p" ones wait a second at priorities 2, 2 and 3;
// "bkt_sure" and "bkt_three" always play at once.
void LoadBarkTestDefinitions()
{
    LoadActorTestShipDefinitions();
    // Holds the table generation the entries went into, so that later fixtures skip the loading
    // unless the tables have been rebuilt since.
    static uint64_t loadedIn = kNotLoaded;
    if (!StillLoaded(loadedIn)) {
        static pugi::xml_document barks;
        barks.load_string(R"(<BarkDefinitions>
            <Bark><Name>bkt_half</Name><Probability>0.5</Probability><Delay>0</Delay></Bark>
            <Bark><Name>bkt_p2</Name><Probability>1</Probability><Delay>1</Delay><Priority>2</Priority></Bark>
            <Bark><Name>bkt_p2_other</Name><Probability>1</Probability><Delay>1</Delay><Priority>2</Priority></Bark>
            <Bark><Name>bkt_p3</Name><Probability>1</Probability><Delay>1</Delay><Priority>3</Priority></Bark>
            <Bark><Name>bkt_sure</Name><Probability>1</Probability><Delay>0</Delay></Bark>
            <Bark><Name>bkt_three</Name><Probability>1</Probability><Delay>0</Delay></Bark>
        </BarkDefinitions>)");
        LoadDefinitionEntries(BarkDefinition::GetTable(), barks.document_element(), "bkt_barks.xml");
        static pugi::xml_document actors;
        // The talker has 100 hit points, so damage reads directly as a percentage. It has a line
        // for bkt_default although no bark entry of that name is loaded above, which is what
        // brings the default values into play. Its three bkt_three lines give the line draw
        // something to choose from.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>bkt_talker</Name><Faction>enemy</Faction><HitPoints>100</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Actions><Action>guard</Action></Actions>
                <Barks>
                    <Bark Type="bkt_half">bkt_line_half</Bark>
                    <Bark Type="bkt_p2">bkt_line_p2</Bark>
                    <Bark Type="bkt_p2_other">bkt_line_p2_other</Bark>
                    <Bark Type="bkt_p3">bkt_line_p3</Bark>
                    <Bark Type="bkt_sure">bkt_line_sure</Bark>
                    <Bark Type="bkt_three">bkt_line_a</Bark>
                    <Bark Type="bkt_three">bkt_line_b</Bark>
                    <Bark Type="bkt_three">bkt_line_c</Bark>
                    <Bark Type="bkt_default">bkt_line_default</Bark>
                    <Bark Type="death">bkt_line_death</Bark>
                    <Bark Type="damaged_none">bkt_line_none</Bark>
                    <Bark Type="damaged_light">bkt_line_light</Bark>
                    <Bark Type="damaged_heavy">bkt_line_heavy</Bark>
                    <Bark Type="selected_guard">bkt_line_selected</Bark>
                    <Bark Type="performed_guard">bkt_line_performed</Bark>
                    <Bark Type="evac">bkt_line_evac</Bark>
                    <Bark Type="move_to_cover">bkt_line_cover</Bark>
                </Barks></Actor>
            <Actor><Name>bkt_crew</Name><Faction>rangers</Faction><HitPoints>10</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Barks>
                    <Bark Type="death_bkt_talker">bkt_line_mourn</Bark>
                    <Bark Type="mission_start">bkt_line_start</Bark>
                    <Bark Type="evac">bkt_line_evac</Bark>
                </Barks></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "bkt_actors.xml");
        static pugi::xml_document objects;
        // An object with hard cover, used to turn an action bark into the cover bark.
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>bkt_crate</Name><SpecialType>CoverPopup</SpecialType>
                <CollisionType>cover_hard</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "bkt_objects.xml");
        loadedIn = DefinitionTablesGeneration();
    }
}

// Generator states whose next NextFloat is known: exactly 0.5 (v = 2^31), just above
// it, and 0 for ever (every chance passes and NextInt gives 0).
constexpr uint32_t kHalfZ = 0u;
constexpr uint32_t kHalfW = 0x80000000u;
// Paired with the same kHalfW, so the passing and the failing draw differ in this half of the
// state only.
constexpr uint32_t kAboveHalfZ = 1u;

// Only the step length is set; the other fields keep their defaults.
FrameTime Step(float seconds)
{
    FrameTime time;
    time.m_step = seconds;
    return time;
}

// The fixture ship with its fog lifted and a talking enemy on the floor.
class ActorBarks : public ::testing::Test
{
protected:
    // The generator is created before the mission and destroyed after it, so it exists for as long
    // as anything in the mission may draw from it.
    ActorBarks()
    {
        LoadBarkTestDefinitions();
        CreateGlobalRandom(5);
        mission = std::make_unique<ActorTestShipMission>();
        // Requests from actors on hidden tiles are lost, so without this the cases would see no
        // barks at all.
        for (uint32_t& word : mission->fixture.ship->m_layers[0]->m_cells) {
            word |= TileWord::kRevealed;
        }
        talker = &mission->fixture.SpawnActor(mission->simulator, "bkt_talker", {4, 6});
    }
    // The mission is a member and would otherwise be destroyed after this body, when the generator
    // is already gone.
    ~ActorBarks() override
    {
        mission.reset();
        DestroyGlobalRandom();
    }

    ActorBarkSimulator& Barks() { return mission->simulator.GetActorSimulator().GetBarks(); }
    WorldState& World() { return mission->World(); }
    // Usable only between the fixture's constructor and destructor, because the generator is
    // dereferenced without a check.
    Random& Draws() { return *GetGlobalRandom(); }

    // Changes just the revealed bit of the word at x + y * width. The cell has to lie inside the
    // map.
    void SetRevealed(const iVector2& cell, bool revealed)
    {
        const auto width = static_cast<int32_t>(ActorTestShip::Rows()[0].size());
        uint32_t& word = mission->fixture.ship->m_layers[0]->m_cells[static_cast<size_t>(cell.x + cell.y * width)];
        word = revealed ? (word | TileWord::kRevealed) : (word & ~TileWord::kRevealed);
    }

    // The text of the actor's bark line while it lives (spawned texts wait among the
    // pending additions until the entity update); empty when none shows.
    std::string Shown(const Actor& actor)
    {
        // A text id of 0 means that no line has been spawned for this record, for instance while
        // the bark is still waiting out its delay.
        if (actor.GetBarkRecord().m_textId == 0) {
            return {};
        }
        Entity* text = World().FindWorldText(actor.GetBarkRecord().m_textId);
        if (text == nullptr) {
            text = World().FindPendingEntity(actor.GetBarkRecord().m_textId);
        }
        // The pending lookup yields a plain entity, so its type is checked before the cast. A text
        // that is in neither place counts as not shown.
        return text != nullptr && text->GetType() == EntityType::WorldText ? static_cast<WorldText*>(text)->m_text
                                                                            : std::string();
    }

    // Clears the record so that neither a waiting bark nor a line on show can refuse the next
    // request. A text that was already spawned stays in the world, since only the record is reset.
    static void Forget(Actor& actor) { test::WorldRecordAccess::Bark(actor) = ActorBarkRecord{}; }

    std::unique_ptr<ActorTestShipMission> mission;
    Actor* talker = nullptr;
};

TEST_F(ActorBarks, ChanceAtItsProbabilityStillBarks)
{
    struct Case
    {
        const char* name;
        uint32_t z;
        bool barks;
    };
    const Case cases[] = {
        {"draw of exactly 0.5", kHalfZ, true},
        {"draw just above 0.5", kAboveHalfZ, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forget(*talker);
        // Set right before the request, so the first number it draws is the chance.
        Draws().SetState(c.z, kHalfW);
        Barks().Bark(*talker, "bkt_half");
        // Delay 0 shows the line during the request itself.
        EXPECT_EQ(Shown(*talker), c.barks ? "bkt_line_half" : "");
    }
}

// Follows one actor's waiting bark through a rival of equal priority, which is refused, and one of
// higher priority, which takes its place.
TEST_F(ActorBarks, PendingBarkGivesWayOnlyToHigherPriority)
{
    Barks().Bark(*talker, "bkt_p2");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_p2");
    Barks().Update(Step(0.5f));

    Barks().Bark(*talker, "bkt_p2_other");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_p2");
    // Half of the one-second delay has run, and the refused request must not restart it.
    EXPECT_FLOAT_EQ(talker->GetBarkRecord().m_delay, 0.5f);

    Barks().Bark(*talker, "bkt_p3");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_p3");
    // The replacement waits its own full delay.
    EXPECT_FLOAT_EQ(talker->GetBarkRecord().m_delay, 1.0f);
    // After 0.75 of the new second 0.25 is left, so nothing shows yet; the next step brings the
    // delay to exactly 0, which is enough to play.
    Barks().Update(Step(0.75f));
    EXPECT_EQ(Shown(*talker), "");
    Barks().Update(Step(0.25f));
    EXPECT_EQ(Shown(*talker), "bkt_line_p3");
}

TEST_F(ActorBarks, DefaultDelayPlaysOnTheUpdateThatRunsItOut)
{
    // No entry: probability 0.5, delay 0.2, priority 0.
    EXPECT_EQ(ActorBarkSimulator::FindBarkDefinition("bkt_default"), nullptr);
    // The default probability is 0.5, so the generator is set to pass the chance every time.
    Draws().SetState(0, 0);
    Barks().Bark(*talker, "bkt_default");
    EXPECT_FLOAT_EQ(talker->GetBarkRecord().m_delay, 0.2f);
    // The delay goes from 0.2 to 0.05 here and to -0.1 on the second step, which plays the line.
    // This is why the delay is later expected to be at most 0 and not exactly 0.
    Barks().Update(Step(0.15f));
    EXPECT_EQ(Shown(*talker), "");
    Barks().Update(Step(0.15f));
    EXPECT_EQ(Shown(*talker), "bkt_line_default");
    // The event stays noted after it played; nothing is waiting any more.
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_default");
    EXPECT_LE(talker->GetBarkRecord().m_delay, 0.0f);
}

// An event with one line must cost no draw for choosing it, while three lines cost exactly one
// more. Both counts include the draws the spawned text makes, so only their difference says
// anything about the choice.
TEST_F(ActorBarks, LineIsDrawnOnlyAmongSeveral)
{
    // The draws a bark takes, counted by stepping a replica of the generator until it
    // meets the program-wide one (the spawned text takes its own share).
    const auto drawsOf = [this](const char* event, std::string& shown) {
        Forget(*talker);
        // The replica starts from the same state, so the number of steps it needs to catch up is
        // the number of draws the bark took.
        Draws().SetState(1234u, 98765u);
        Random replica(1234u, 98765u);
        Barks().Bark(*talker, event);
        shown = Shown(*talker);
        uint32_t z = 0;
        uint32_t w = 0;
        Draws().GetState(z, w);
        // The states are compared before drawing, so a bark that drew nothing gives 0. If they do
        // not meet within 16 comparisons the result is -1, which the check for at least one draw
        // rejects.
        for (int draws = 0; draws < 16; ++draws) {
            uint32_t rz = 0;
            uint32_t rw = 0;
            replica.GetState(rz, rw);
            if (rz == z && rw == w) {
                return draws;
            }
            (void)replica.NextUInt();
        }
        return -1;
    };
    std::string one;
    std::string several;
    const int oneDraws = drawsOf("bkt_sure", one);
    const int severalDraws = drawsOf("bkt_three", several);
    EXPECT_EQ(one, "bkt_line_sure");
    // At least the chance must have been drawn; this also catches the -1 of a failed count.
    ASSERT_GE(oneDraws, 1);
    // The extra draw is the choice among the three lines.
    EXPECT_EQ(severalDraws, oneDraws + 1);

    // Among three the line is NextInt(3) of the draw after the chance.
    Random replica(1234u, 98765u);
    (void)replica.NextFloat();
    // In the order the definition lists them, because the drawn number is used as an index into
    // that list.
    const char* lines[] = {"bkt_line_a", "bkt_line_b", "bkt_line_c"};
    EXPECT_EQ(several, lines[replica.NextInt(3)]);
}

// A line on show refuses every request here, even one of priority 3, through the three stages of
// its text: waiting to be added, in the world, and removed.
TEST_F(ActorBarks, LiveLineBlocksTheNextRequestUntilItIsGone)
{
    Barks().Bark(*talker, "bkt_sure");
    const uint32_t first = talker->GetBarkRecord().m_textId;
    ASSERT_NE(first, 0u);
    Barks().Bark(*talker, "bkt_p3");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_sure");

    EntitySimulator& entities = mission->simulator.GetEntitySimulator();
    // Moves the text from the pending additions into the world, so the refusal is tried again with
    // the text found the other way.
    entities.FlushAdds();
    ASSERT_NE(World().FindWorldText(first), nullptr);
    Barks().Bark(*talker, "bkt_p3");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_sure");

    entities.RemoveEntityById(first, 0);
    // The removal counts only after this flush; from then on the stored id leads to no text and
    // the actor may speak again.
    entities.FlushRemovals();
    ASSERT_EQ(World().FindWorldText(first), nullptr);
    Barks().Bark(*talker, "bkt_p3");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "bkt_p3");
    // The new bark waits a second before its text exists, so the id of the removed line must have
    // been cleared.
    EXPECT_EQ(talker->GetBarkRecord().m_textId, 0u);
}

// Fog is judged when the bark is asked for, not when it plays. A hidden actor's request vanishes
// for good, while one accepted in view still plays after the tile is hidden.
TEST_F(ActorBarks, FogLosesRequestsButNotPendingBarks)
{
    const iVector2 cell{4, 6};
    SetRevealed(cell, false);
    uint32_t z = 0;
    uint32_t w = 0;
    // The state is kept so that the later comparison can show that neither the lost request nor
    // the update after it used up a random number.
    Draws().GetState(z, w);
    Barks().Bark(*talker, "bkt_p2");
    EXPECT_EQ(talker->GetBarkRecord().m_delay, 0.0f);
    SetRevealed(cell, true);
    // Two seconds are longer than the event's one-second delay, so a request that had merely been
    // held back would show by now.
    Barks().Update(Step(2.0f));
    EXPECT_EQ(Shown(*talker), "");
    // A hidden actor's request draws nothing.
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    Draws().GetState(z2, w2);
    EXPECT_EQ(z, z2);
    EXPECT_EQ(w, w2);

    Barks().Bark(*talker, "bkt_p2");
    SetRevealed(cell, false);
    Barks().Update(Step(1.0f));
    EXPECT_EQ(Shown(*talker), "bkt_line_p2");
}

// The hit points left are looked at before the damage: at 0 or below the event is death, even for
// 12 points or none. Otherwise 0 damage is none, 40 of 100 is still light and 41 is heavy.
TEST_F(ActorBarks, DamageChoosesTheEventByShareOfHitPoints)
{
    struct Case
    {
        int32_t hitPointsAfter;
        int damage;
        const char* event;
    };
    // 40 % of 100 hit points is 40: more than that is heavy.
    const Case cases[] = {
        {100, 0, "damaged_none"},
        {60, 40, "damaged_light"},
        {59, 41, "damaged_heavy"},
        {0, 12, "death"},
        {-5, 0, "death"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Forget(*talker);
        Draws().SetState(0, 0);
        // OnDamaged is called directly here, so the hit points are set to the value they have
        // after the hit.
        talker->m_hitPoints = c.hitPointsAfter;
        Barks().OnDamaged(*talker, c.damage);
        EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), c.event);
    }
}

// The bark follows the hit points the hit left: a killing blow speaks "death", not the
// damage it did.
TEST_F(ActorBarks, KillingHitSpeaksDeath)
{
    struct Case
    {
        int32_t hitPointsBefore;
        int32_t damage;
        const char* event;
    };
    // The hits leave 59, 0 and less than 0. The last would be heavy by its 41 points alone, so it
    // shows that death takes precedence.
    const Case cases[] = {{100, 41, "damaged_heavy"}, {30, 30, "death"}, {5, 41, "death"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Actor& target = mission->fixture.SpawnActor(mission->simulator, "bkt_talker", {5, 6});
        target.m_hitPoints = c.hitPointsBefore;
        DamageInfo info;
        info.m_amount = c.damage;
        // A critical hit could change the amount, and the table relies on exact numbers.
        info.m_canCrit = false;
        Draws().SetState(0, 0);
        ASSERT_TRUE(mission->simulator.GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(target.m_id), info,
                                                                            {}, 0));
        EXPECT_STREQ(target.GetBarkRecord().m_event.c_str(), c.event);
        // Each entry spawns its own target on the same cell, so the old one is removed once its
        // record has been read.
        mission->simulator.GetEntitySimulator().RemoveEntity(target, EntitySimulator::kRemoveSilent);
        mission->simulator.GetEntitySimulator().FlushRemovals();
    }
}

TEST_F(ActorBarks, CrewWithin1000UnitsSpeaksOfADeath)
{
    // Tiles are 120 units wide: 8 columns is 960 units, 9 columns 1080.
    Actor& near = mission->fixture.SpawnActor(mission->simulator, "bkt_crew", {2, 6});
    Actor& far = mission->fixture.SpawnActor(mission->simulator, "bkt_crew", {1, 6});
    // Both are put on the crew roster, so distance is the only thing that tells them apart.
    test::Roster(World()).m_crew.push_back(near.m_id);
    test::Roster(World()).m_crew.push_back(far.m_id);
    // The victim is moved to column 10, because at its spawn column 4 both crew members would be
    // within 1000 units.
    talker->m_physics.SetPosition(talker->GetTilePosition(ActorTestShip::Tile({10, 6})));
    Draws().SetState(0, 0);
    talker->m_hitPoints = 0;
    Barks().OnDamaged(*talker, 5);
    // The event name is built from the victim's definition name, so the crew can have lines for a
    // particular enemy.
    EXPECT_STREQ(near.GetBarkRecord().m_event.c_str(), "death_bkt_talker");
    EXPECT_STREQ(far.GetBarkRecord().m_event.c_str(), "");
}

// Without a current action neither call may note an event or draw a number. With one, the event is
// a prefix followed by the action's name, unless the path ends at cover.
TEST_F(ActorBarks, ActionBarksNeedACurrentAction)
{
    uint32_t z = 0;
    uint32_t w = 0;
    Draws().GetState(z, w);
    ASSERT_EQ(talker->m_currentAction, nullptr);
    Barks().BarkActionSelected(*talker);
    Barks().BarkActionPerformed(*talker);
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "");
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    Draws().GetState(z2, w2);
    EXPECT_EQ(z, z2);
    EXPECT_EQ(w, w2);

    // The action classes have to be registered before one can be created by name.
    RegisterActionClasses();
    talker->m_currentAction = CreateActionByName("guard");
    ASSERT_NE(talker->m_currentAction, nullptr);
    Draws().SetState(0, 0);
    Barks().BarkActionSelected(*talker);
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "selected_guard");
    // Without this the bark just requested would still be on record and could refuse the next one.
    Forget(*talker);
    Barks().BarkActionPerformed(*talker);
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "performed_guard");

    // A path that ends beside a cover object speaks of the cover instead.
    const iVector2 crateTile = ActorTestShip::Tile({5, 6});
    // The middle of the tile's column and its lower edge, which is where an object standing on
    // that tile has its feet.
    const fpVector2 feet((static_cast<float>(crateTile.x) + 0.5f) * kTileWidth,
                         (static_cast<float>(crateTile.y) + 1.0f) * kTileHeight);
    ASSERT_NE(mission->simulator.GetEntitySimulator().SpawnGameObject(feet, "bkt_crate", false), nullptr);
    PathNode destination;
    // The path ends on column 4, right next to the crate on column 5. Only the last node is
    // needed, so the path has no others.
    destination.m_node = mission->fixture.Node({4, 6});
    talker->m_path.m_nodes.push_back(destination);
    Forget(*talker);
    Barks().BarkActionPerformed(*talker);
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "move_to_cover");
    talker->m_path.Clear();
}

// The mission start bark needs an encounter that does not disable it, so having no encounter at
// all keeps the crew silent too.
TEST_F(ActorBarks, MissionStartIsTheCrewsUnlessTheEncounterSilencesIt)
{
    Actor& crew = mission->fixture.SpawnActor(mission->simulator, "bkt_crew", {2, 6});
    // Spawning alone does not make the actor part of the crew; the roster entry does.
    test::Roster(World()).m_crew.push_back(crew.m_id);
    auto quiet = std::make_shared<EncounterDefinition>();
    quiet->m_disableStartBark = true;
    auto loud = std::make_shared<EncounterDefinition>();
    struct Case
    {
        const char* name;
        std::shared_ptr<const EncounterDefinition> encounter;
        const char* event;
    };
    const Case cases[] = {
        {"no encounter", nullptr, ""},
        {"DisableStartBark", quiet, ""},
        {"encounter", loud, "mission_start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is cleared for each entry, so an event left from the one before cannot pass
        // for a new one.
        Forget(crew);
        Draws().SetState(0, 0);
        test::Encounter(World()).m_encounter = c.encounter;
        Barks().BarkMissionStart();
        EXPECT_STREQ(crew.GetBarkRecord().m_event.c_str(), c.event);
    }
    // The encounter is taken away again, so the evacuation bark below is seen to work without one.
    test::Encounter(World()).m_encounter = nullptr;

    // Evacuation reaches every actor of the world, enemies too.
    Forget(crew);
    Draws().SetState(0, 0);
    Barks().BarkEvac();
    EXPECT_STREQ(crew.GetBarkRecord().m_event.c_str(), "evac");
    EXPECT_STREQ(talker->GetBarkRecord().m_event.c_str(), "evac");
}

} // namespace
} // namespace zov::test
