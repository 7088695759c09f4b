/*
 * Tests which actors receive a shield modifier from generators near them, and when they lose it
 * again. The fixture puts one active generator on a fully revealed ship; tests place actors at
 * chosen horizontal distances from it and call Update on the zone status simulator. Each
 * evaluation is checked through the actors' modifiers and through the list of generator and actor
 * pairs in range. That list also carries state from one evaluation to the next, since an actor
 * that was in range before is allowed a wider limit.
 */
#include "ZoneStatusSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "ModifierDefinition.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::TestMission;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

// A generator reaching 200 units, one carried on an actor (Range 0), and enemies that
// take the shield modifier, one with none to take.
void LoadZoneStatusTestDefinitions()
{
    // Called on each use, ahead of the generation check, so that the check judges the tables as
    // this call leaves them.
    test::LoadTestMissionDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document modifiers;
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>zst_shielded</Name></Modifier></ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "zst_modifiers.xml");
        pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>zst_generator</Name><SpecialType>ShieldGenerator</SpecialType>
                <CollisionBox>-20;-40;40;40</CollisionBox><Range>200</Range><Interactable Active="true"/></GameObject>
            <GameObject><Name>zst_pack</Name><SpecialType>ShieldGenerator</SpecialType>
                <CollisionBox>-10;-10;20;10</CollisionBox><Range>0</Range><Interactable Active="true"/></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "zst_objects.xml");
        pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>zst_trooper</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Shield Modifier="zst_shielded"/></Actor>
            <Actor><Name>zst_bare</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Shield Modifier=""/></Actor>
            <Actor><Name>zst_ranger</Name><Faction>rangers</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><Shield Modifier="zst_shielded"/></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "zst_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Where the generator stands: the deck of the test ship, its centre 20 units above its feet.
constexpr iVector2 kGeneratorCell{4, 2};

// Tests that need a different setup change it from here: they switch off, hide or remove the
// default generator, or spawn further ones.
class ZoneStatusSimulatorTest : public ::testing::Test
{
protected:
    ZoneStatusSimulatorTest()
    {
        LoadZoneStatusTestDefinitions();
        RegisterSequenceKinds();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        // A generator on an unseen tile counts as off, so without this the default generator would
        // shield nobody.
        RevealShip(true);
        m_generator = &SpawnGenerator("zst_generator", GeneratorCentre());
    }

    WorldState& World() { return m_mission.World(); }
    ZoneStatusSimulator& Zones() { return m_simulator.GetZoneStatusSimulator(); }
    // Refers to the simulator's current list, which a later Update may change; copy it to compare
    // across updates.
    const Pairs& InRange() { return Zones().GetInRangePairs(); }

    // Tiles are 120 by 60 units. The point lies in the middle of the tile's width and 40 below its
    // top, so feet 20 units lower rest exactly on the tile's bottom edge.
    static fpVector2 GeneratorCentre()
    {
        const iVector2 tile = test::TestWorld::ShipTile(kGeneratorCell);
        return fpVector2(static_cast<float>(tile.x) * 120.0f + 60.0f, static_cast<float>(tile.y) * 60.0f + 40.0f);
    }

    // Marks every cell of the 12 x 6 ship seen or unseen.
    void RevealShip(bool seen)
    {
        TileMapLayer& layer = m_mission.Base().ship->GetCurrentLayer();
        for (uint32_t& cell : layer.m_cells) {
            cell = seen ? (cell | TileWord::kRevealed) : (cell & ~TileWord::kRevealed);
        }
    }

    // Takes the wanted centre of the collision box and works back to the feet. For zst_generator
    // the box begins 40 above the feet and is 40 high, so the feet go 40 - 20 = 20 below the
    // centre; for zst_pack it is 10 - 5 = 5.
    GameObject& SpawnGenerator(const char* name, const fpVector2& centre)
    {
        const fpRect& box = GameObjectDefinition::GetTable().Get(name).m_collisionBox;
        const fpVector2 feet(centre.x - box.x - box.w * 0.5f, centre.y - box.y - box.h * 0.5f);
        GameObject* generator = m_simulator.GetEntitySimulator().SpawnGameObject(feet, name, false);
        // A reference is returned, so a failed spawn has to end the test here by an exception.
        if (generator == nullptr) {
            throw std::logic_error("no shield generator");
        }
        return *generator;
    }

    // An activated actor whose box centre lies dx to the right of the generator's centre.
    Actor& SpawnAt(const char* name, float dx)
    {
        // The cell is just a starting place; MoveTo then sets the exact position that the
        // distances depend on.
        Actor& actor = m_mission.SpawnActor(m_simulator.GetEntitySimulator(), name, kGeneratorCell, false);
        MoveTo(actor, dx);
        actor.m_activated = true;
        return actor;
    }

    void MoveTo(Actor& actor, float dx)
    {
        const fpVector2 centre = GeneratorCentre();
        // The test actors' boxes are 90 high and end at the feet, so feet 45 below the generator's
        // centre bring both centres to one height. The distance between them is then simply dx.
        actor.m_physics.SetPosition(fpVector2(centre.x + dx, centre.y + 45.0f));
    }

    static bool Shielded(const Actor& actor) { return ActorModifierSimulator::HasModifier(actor, "zst_shielded"); }

    TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    // The entity simulator handles this object's removal, so the pointer must not be used after a
    // test has removed the generator and flushed.
    GameObject* m_generator = nullptr;
};

TEST_F(ZoneStatusSimulatorTest, AnActorJustBeyondTheRangeStaysShieldedOnlyWhenItWasInRangeBefore)
{
    const struct
    {
        std::optional<float> before; // where it stood at the previous evaluation
        float now;
        bool shielded;
    } cases[] = {
        {std::nullopt, 200.0f, true}, // exactly on the edge
        {std::nullopt, 230.0f, false},
        {100.0f, 230.0f, true},  // 30 beyond: within the 50 of hysteresis
        {100.0f, 255.0f, false}, // beyond the hysteresis too
        {-100.0f, -230.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        // Without an earlier position the actor stands at its final place for both updates, so it
        // gets no benefit from having been in range.
        Actor& actor = SpawnAt("zst_trooper", c.before.value_or(c.now));
        Zones().Update();
        MoveTo(actor, c.now);
        Zones().Update();
        EXPECT_EQ(Shielded(actor), c.shielded);
        // The generator's id comes first in a pair, the actor's second.
        const Pairs expected = c.shielded ? Pairs{{m_generator->m_id, actor.m_id}} : Pairs{};
        EXPECT_EQ(InRange(), expected);
        m_simulator.GetEntitySimulator().RemoveEntity(actor, 1);
        m_simulator.GetEntitySimulator().FlushRemovals();
        // Evaluates once more without the actor, so that no pair of this case is left for the next
        // one.
        Zones().Update();
    }
}

TEST_F(ZoneStatusSimulatorTest, TwoGeneratorsGiveTwoSortedPairsAndLeavingOneKeepsTheModifier)
{
    // With the generators 300 apart, the first actor at 150 is within 200 of both. The other one
    // at -50 is 50 from the first and 350 from the second, so it makes a single pair.
    GameObject& second = SpawnGenerator("zst_generator", GeneratorCentre() + fpVector2(300.0f, 0.0f));
    Actor& actor = SpawnAt("zst_trooper", 150.0f);
    Actor& other = SpawnAt("zst_trooper", -50.0f);

    Zones().Update();
    EXPECT_TRUE(Shielded(actor));
    EXPECT_TRUE(Shielded(other));
    // Sorted by generator id, then by actor id. The expected order relies on entities spawned
    // earlier having the lower ids.
    EXPECT_EQ(InRange(), (Pairs{{m_generator->m_id, actor.m_id},
                                {m_generator->m_id, other.m_id},
                                {second.m_id, actor.m_id}}));

    // Beyond the first generator's reach, within the second's.
    MoveTo(actor, 400.0f);
    Zones().Update();
    EXPECT_TRUE(Shielded(actor));
    EXPECT_EQ(InRange(), (Pairs{{m_generator->m_id, other.m_id}, {second.m_id, actor.m_id}}));
}

TEST_F(ZoneStatusSimulatorTest, SwitchingTheLastGeneratorOffKeepsTheModifiersAndRemovingItTakesThemAway)
{
    Actor& actor = SpawnAt("zst_trooper", 100.0f);
    Zones().Update();
    ASSERT_TRUE(Shielded(actor));
    // A copy, so that it still holds the old pairs after the updates below.
    const Pairs pairs = InRange();

    m_generator->m_activation.active = false;
    // Far outside the range and its margin, so the shield could not survive a normal evaluation.
    // With no generator working, the earlier modifiers and pairs are left as they were.
    MoveTo(actor, 1000.0f);
    Zones().Update();
    EXPECT_TRUE(Shielded(actor));
    EXPECT_EQ(InRange(), pairs);

    // A generator under the fog counts as off too.
    m_generator->m_activation.active = true;
    RevealShip(false);
    Zones().Update();
    EXPECT_TRUE(Shielded(actor));
    RevealShip(true);

    m_simulator.GetEntitySimulator().RemoveEntity(*m_generator, 1);
    m_simulator.GetEntitySimulator().FlushRemovals();
    // Back to a distance that was in range before, so the shield is lost because the generator is
    // gone and not because of the distance.
    MoveTo(actor, 100.0f);
    Zones().Update();
    EXPECT_FALSE(Shielded(actor));
    EXPECT_TRUE(InRange().empty());
}

TEST_F(ZoneStatusSimulatorTest, OnlyActivatedEnemiesWithAModifierOnSeenTilesAreShielded)
{
    // All four stand 50 to 80 units from the generator, well inside its 200, so range can't be
    // what keeps an actor unshielded.
    Actor& crew = SpawnAt("zst_ranger", 50.0f);
    Actor& asleep = SpawnAt("zst_trooper", 60.0f);
    asleep.m_activated = false;
    Actor& bare = SpawnAt("zst_bare", 70.0f);
    // The generator's centre is 60 into a tile 120 wide, so 80 further right is 140, or 20 into
    // the next tile. That lets this actor's tile be hidden without hiding the generator's.
    Actor& hidden = SpawnAt("zst_trooper", 80.0f);

    Zones().Update();
    EXPECT_FALSE(Shielded(crew));
    EXPECT_FALSE(Shielded(asleep));
    EXPECT_FALSE(ActorModifierSimulator::HasModifier(bare, "shielded"));
    EXPECT_TRUE(bare.m_modifiers.empty());
    ASSERT_TRUE(Shielded(hidden));

    // Its tile goes under the fog while the generator's stays seen.
    TileMapLayer& layer = m_mission.Base().ship->GetCurrentLayer();
    // Layer cells are counted from the ship's corner and stored row by row, so the world tile is
    // made relative first and then turned into x + y * width.
    const iVector2 cell = hidden.GetTile() - test::TestWorld::ShipTile({0, 0});
    layer.m_cells[static_cast<size_t>(cell.x + cell.y * layer.m_width)] &= ~TileWord::kRevealed;
    Zones().Update();
    EXPECT_FALSE(Shielded(hidden));
    EXPECT_EQ(InRange().size(), 0u);
}

TEST_F(ZoneStatusSimulatorTest, AGeneratorOfRangeZeroShieldsOnlyTheActorCarryingItWithoutAPair)
{
    // The default generator reaches 200 units and would shield both actors, hiding what the
    // carried one does.
    m_simulator.GetEntitySimulator().RemoveEntity(*m_generator, 1);
    m_simulator.GetEntitySimulator().FlushRemovals();
    Actor& carrier = SpawnAt("zst_trooper", 0.0f);
    Actor& beside = SpawnAt("zst_trooper", 10.0f);
    GameObject& pack = SpawnGenerator("zst_pack", GeneratorCentre());
    // Range 0 works through this parent link and not through distance: the actor 10 units away
    // gets nothing, and the carrier is shielded without being listed as a pair.
    World().m_childObjects[pack.m_id].m_parentId = carrier.m_id;

    Zones().Update();
    EXPECT_TRUE(Shielded(carrier));
    EXPECT_FALSE(Shielded(beside));
    EXPECT_TRUE(InRange().empty());
}

} // namespace
} // namespace zov
