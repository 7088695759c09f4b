/*
 * Checks how child objects and effects are tied to a parent's bones: when they appear, how they
 * follow, and when they are stopped or removed. The fixture gives new objects a motionless
 * two-bone character, and tests then run the child or attachment simulator by hand and read the
 * links in the world's m_childObjects. Spawns and removals are queued in the entity simulator, so
 * a flush has to come before their results are looked at. Further tests cover saving and loading,
 * definitions whose start children form a loop, and the stored seeds of the save fuzzer.
 */
#include "ChildObjectSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "ArchiveBytes.h"
#include "AttachmentSimulator.h"
#include "DefinitionLoader.h"
#include "DefinitionText.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRigidCharacterFactory.h"
#include "InputArchive.h"
#include "Matrix4x3.h"
#include "OutputArchive.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "Persistent.h"
#include "ReleaseErrorText.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "SavedMissionSeeds.h"
#include "SequenceKinds.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "StillRig.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Characters of one name, "cot_rig": a root and an arm 30 right of and 50 above the origin.
std::shared_ptr<IRigidCharacterFactory> MakeCotFactory()
{
    // Negative y is up, so the arm's -50 places it above the root.
    return std::make_shared<test::StillRigFactory>(test::MakeStillRig({{"Root", 0.0f, 0.0f}, {"Arm", 30.0f, -50.0f}}),
                                                   "cot_rig");
}

// cot_mast carries a drone on its arm from the start and a hatch only on request;
// cot_lamp wants a bone its mast lacks. Effects: cot_glow needs its bone, cot_spark
// and cot_flash do not.
void LoadCotDefinitions()
{
    test::LoadActorTestShipDefinitions();
    // Kept between tests so that the text is loaded once and not again for every fixture, as long
    // as StillLoaded accepts the recorded generation of the tables.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // The drone has no faction of its own, so an enemy drone on the mast can only have got it
        // from its parent. The rig has no Antenna bone, which makes the pole the case of a child
        // without a place.
        test::LoadDefinitionText(GameObjectDefinition::GetTable(), "cot_objects.xml", R"(<GameObjectDefinitions>
            <GameObject><Name>cot_drone</Name><CollisionBox>-10;-10;20;20</CollisionBox></GameObject>
            <GameObject><Name>cot_hatch</Name><CollisionBox>-10;-10;20;20</CollisionBox></GameObject>
            <GameObject><Name>cot_mast</Name><Faction>enemy</Faction><CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><RigidCharacter>cot_rig</RigidCharacter></Visuals>
                <ChildObject Definition="cot_drone" Bone="Arm"/>
                <ChildObject Definition="cot_hatch" Bone="Arm" SpawnAtStart="false"/></GameObject>
            <GameObject><Name>cot_pole</Name><CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><RigidCharacter>cot_rig</RigidCharacter></Visuals>
                <ChildObject Definition="cot_drone" Bone="Antenna"/></GameObject>
        </GameObjectDefinitions>)");
        // The carrier's only child is not spawned at start, so any child it has must come from a
        // request.
        test::LoadDefinitionText(ActorDefinition::GetTable(), "cot_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>cot_carrier</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox>
                <Visuals><RigidCharacter>cot_rig</RigidCharacter></Visuals>
                <ChildObject Definition="cot_hatch" Bone="Arm" SpawnAtStart="false"/></Actor>
        </ActorDefinitions>)");
        test::LoadDefinitionText(EffectDefinition::GetTable(), "cot_effects.xml", R"(<EffectDefinitions>
            <Effect><Name>cot_glow</Name><RequireBone>true</RequireBone></Effect>
            <Effect><Name>cot_spark</Name><Center>true</Center></Effect>
            <Effect><Name>cot_flash</Name></Effect>
        </EffectDefinitions>)");
        // Recorded after all three texts are in, so the number stands for tables that hold every
        // cot_ definition.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The fixture ship with characters made by MakeCotFactory for what joins the world from now.
class ChildObjectsTest : public ::testing::Test
{
protected:
    ChildObjectsTest()
    {
        LoadCotDefinitions();
        // Takes the place of the mission's own character simulator. This has to happen before the
        // first SpawnParent, because Pose looks the parent's character up here and FindPoint reads
        // its bones from here.
        World().m_characterSimulator = std::make_unique<RigidCharacterSimulator>(MakeCotFactory(), World(), &Sim());
    }

    WorldState& World() { return m_mission.World(); }
    Simulator& Sim() { return m_mission.simulator; }
    EntitySimulator& Entities() { return Sim().GetEntitySimulator(); }
    ChildObjectSimulator& Children() { return Sim().GetChildObjectSimulator(); }
    AttachmentSimulator& Attachments() { return Sim().GetAttachmentSimulator(); }

    // A parent at a spot of the ship, its start children taken in, its character posed.
    GameObject& SpawnParent(const char* name)
    {
        GameObject* parent = Entities().SpawnGameObject(fpVector2(200.0f, 300.0f), name, false);
        EXPECT_NE(parent, nullptr);
        // The flush is what brings the parent into the world together with its start children, and
        // the character can be posed only after that.
        Entities().FlushAdds();
        Pose(*parent);
        return *parent;
    }

    // Updates the character by zero seconds, which places its bones without advancing any
    // animation. Until then there is no posed arm for a child or an effect to follow. A failed
    // assertion returns from Pose only; the caller carries on.
    void Pose(GameObject& object)
    {
        CharacterState* state = World().m_characterSimulator->FindCharacterState(object.m_id);
        ASSERT_NE(state, nullptr);
        World().m_characterSimulator->UpdateCharacter(0.0f, object, *state, 0);
    }

    // Searches all links, which are keyed by the child's id and name the parent. The ids are
    // returned as a copy, so a test can still use them after the links themselves have been
    // erased.
    std::vector<uint32_t> ChildrenOf(uint32_t parentId)
    {
        std::vector<uint32_t> ids;
        for (const auto& [child, link] : World().m_childObjects) {
            if (link.m_parentId == parentId) {
                ids.push_back(child);
            }
        }
        return ids;
    }

    Effect& SpawnEffect(const char* name)
    {
        // Effects start at the origin, so any other position seen later was set by the attachment
        // simulator.
        Effect* effect = Entities().SpawnEffect(fpVector2(0.0f, 0.0f), name, false, 0.0f, 0.0f);
        EXPECT_NE(effect, nullptr);
        return *effect;
    }

    test::ActorTestShipMission m_mission;
};

TEST_F(ChildObjectsTest, StartChildrenRideTheBoneAndTheOthersComeOnlyWhenRequested)
{
    GameObject& mast = SpawnParent("cot_mast");
    const std::vector<uint32_t> children = ChildrenOf(mast.m_id);
    ASSERT_EQ(children.size(), 1u) << "only the SpawnAtStart child";
    GameObject* drone = World().FindGameObject(children[0]);
    ASSERT_NE(drone, nullptr);
    EXPECT_STREQ(drone->GetDefinition().GetName().c_str(), "cot_drone");
    EXPECT_STREQ(drone->m_faction.c_str(), "enemy") << "the parent's faction";
    EXPECT_TRUE(Children().HasChildObjects(mast));
    EXPECT_FALSE(Children().HasChildObjects(*drone));

    // Spawning only creates the link; this update moves the child onto its bone.
    Children().Update();
    Matrix4x3 arm;
    ASSERT_TRUE(World().m_characterSimulator->FindPoint(mast.m_id, "Arm", arm, -1));
    // Row 3 of the bone's matrix holds its position and row 1 its Y axis.
    EXPECT_FLOAT_EQ(drone->m_physics.GetPosition().x, arm.At(3, 0));
    EXPECT_FLOAT_EQ(drone->m_physics.GetPosition().y, arm.At(3, 1));
    EXPECT_NE(drone->m_physics.GetPosition().x, mast.m_physics.GetPosition().x) << "on the arm, not the origin";
    // The child faces along the bone's Y axis turned a quarter.
    const float angle = std::atan2(arm.At(1, 1), arm.At(1, 0)) + 1.5707964f;
    // For a bone whose Y axis is (0, 1), atan2(1, 0) is 90 degrees; the added quarter turn makes
    // 180, so the child would face (-1, 0).
    EXPECT_NEAR(drone->m_facing.x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(drone->m_facing.y, std::sin(angle), 1e-5f);

    Children().RequestChildObjects(mast.m_id);
    EXPECT_EQ(ChildrenOf(mast.m_id).size(), 1u) << "requests wait for the update";
    // The update works off the request and the flush brings the new objects in. A request ignores
    // SpawnAtStart and does not look for children already there, so one drone becomes two drones
    // and a hatch.
    Children().Update();
    Entities().FlushAdds();
    EXPECT_EQ(ChildrenOf(mast.m_id).size(), 3u) << "every listed child, the start one again included";
}

TEST_F(ChildObjectsTest, ActorEffectStepAskingForChildrenSpawnsTheOnesNotAtStart)
{
    Actor& carrier = m_mission.fixture.SpawnActor(Sim(), "cot_carrier", {4, 6});
    Entities().FlushAdds();
    EXPECT_TRUE(ChildrenOf(carrier.m_id).empty()) << "none spawns at start";

    World().m_sequenceQueue.m_sequences.clear(); // the step acts only at the head
    SequenceActorEffect* step = Sim().GetSequenceSimulator().PushActorEffect(carrier, "");
    ASSERT_NE(step, nullptr);
    // Unlike RequestChildObjects, this path needs no update of the child simulator: the step's own
    // update followed by a flush is enough for the child to exist.
    step->m_spawnChildObjects = true;
    step->m_camera.m_linger = 0.1f; // the camera has arrived
    Sim().GetActorSimulator().UpdateActorEffectStep();
    Entities().FlushAdds();
    const std::vector<uint32_t> children = ChildrenOf(carrier.m_id);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_STREQ(World().FindGameObject(children[0])->GetDefinition().GetName().c_str(), "cot_hatch");
    EXPECT_STREQ(World().m_childObjects.at(children[0]).m_bone.c_str(), "Arm");
}

TEST_F(ChildObjectsTest, ChildIsRemovedAtTheNextUpdateOnceItsPlaceIsGone)
{
    struct Case
    {
        const char* what;
        const char* parent;
        bool removeParent;
        bool removeChild;
        // True only when the child simulator itself has to remove the child, so it stays false
        // where the test does the removing.
        bool childRemoved;
    };
    const Case cases[] = {
        {"parent and bone in place", "cot_mast", false, false, false},
        {"parent's character gone", "cot_mast", true, false, true},
        {"bone missing", "cot_pole", false, false, true},
        {"child removed otherwise", "cot_mast", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& parent = SpawnParent(c.parent);
        const std::vector<uint32_t> children = ChildrenOf(parent.m_id);
        // Even the pole, whose bone does not exist, gets its child and link at spawn. The missing
        // bone matters only at the next update.
        ASSERT_EQ(children.size(), 1u);
        GameObject* child = World().FindGameObject(children[0]);
        ASSERT_NE(child, nullptr);
        if (c.removeParent) {
            Entities().RemoveEntity(parent, 0);
        }
        if (c.removeChild) {
            Entities().RemoveEntity(*child, 0);
        }
        // The removals must be carried out before the child update, so that it finds the parent's
        // character, or the child, really gone.
        Entities().FlushRemovals();
        Children().Update();
        const bool entered = World().m_childObjects.count(children[0]) != 0;
        // The link survives only when nothing was removed: it goes when the simulator removes the
        // child and also when the child has left by other means.
        EXPECT_EQ(entered, !c.childRemoved && !c.removeChild);
        if (!c.removeChild) {
            // A child removed by the test was already taken out by the flush above, so its pointer
            // is not read in that case. Otherwise the removal is only marked so far and the object
            // can still be asked.
            EXPECT_EQ(child->GetRemovalState() != 0, c.childRemoved);
        }
        Entities().FlushRemovals();
        // Drops the link that the first case leaves behind, so that the next case starts with an
        // empty table.
        World().m_childObjects.clear();
    }
}

TEST_F(ChildObjectsTest, ChildrenReadFromASaveAreNotSpawnedAgain)
{
    GameObject& mast = SpawnParent("cot_mast");
    const uint32_t drone = ChildrenOf(mast.m_id).at(0);

    OutputArchive out(1024);
    Sim().Save(out);
    const test::Bytes bytes = test::WrittenBytes(out);
    // The save is loaded into a second world with its own context and simulator, so nothing found
    // there can be left over from the first.
    GameContext context(std::make_shared<Persistent>());
    context.SetState(GameState::Tactics);
    WorldState world(&context);
    test::RecordingUserInterface ui;
    Simulator simulator(world, ui);
    simulator.Init();
    // Installed before loading, so that the loaded mast gets the same two-bone character as in the
    // first world.
    world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(MakeCotFactory(), world, &simulator);
    InputArchive in = test::ArchiveOver(bytes);
    simulator.Load(in);
    // This flush is where a parent new to the world gets its start children, so a second drone
    // would appear here if loaded parents were treated as new.
    simulator.GetEntitySimulator().FlushAdds();

    ASSERT_EQ(world.m_childObjects.size(), 1u);
    // The lookups use ids from the first world, so the save must also keep the ids of parent and
    // child.
    EXPECT_EQ(world.m_childObjects.at(drone).m_parentId, mast.m_id);
    EXPECT_STREQ(world.m_childObjects.at(drone).m_bone.c_str(), "Arm");
    int drones = 0;
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::GameObject)) {
        // The comparison adds 1 or 0, which counts the drones and catches an extra one even if it
        // had no link.
        drones += std::string_view(static_cast<GameObject&>(*entity).GetDefinition().GetName().c_str()) == "cot_drone";
    }
    EXPECT_EQ(drones, 1);
    const CharacterState* state = world.m_characterSimulator->FindCharacterState(drone);
    // The drone's definition names no character, so having no state at all is accepted as well.
    EXPECT_TRUE(state == nullptr || state->childObject) << "a loaded child's character is marked attached";
}

TEST(ChildObjectDefinitions, StartChildrenThatLeadBackToTheirParentAreRefused)
{
    // Needed by the last case, whose cyc_leaf carries cot_drone.
    LoadCotDefinitions();
    struct Case
    {
        const char* what;
        const char* xml;
        const char* checked;
        bool refused;
    };
    // A loop counts only if every link in it spawns at start: cyc_up and cyc_down name each other,
    // but one link waits for a request, so spawning ends. In the last case cyc_leaf is reached
    // twice, directly and through cyc_right, which must not be taken for a loop.
    const Case cases[] = {
        {"itself", R"(<GameObject><Name>cyc_self</Name><ChildObject Definition="cyc_self"/></GameObject>)", "cyc_self",
         true},
        {"through another",
         R"(<GameObject><Name>cyc_a</Name><ChildObject Definition="cyc_b"/></GameObject>
            <GameObject><Name>cyc_b</Name><ChildObject Definition="cyc_c"/></GameObject>
            <GameObject><Name>cyc_c</Name><ChildObject Definition="cyc_a"/></GameObject>)",
         "cyc_b", true},
        {"back only on request",
         R"(<GameObject><Name>cyc_up</Name><ChildObject Definition="cyc_down"/></GameObject>
            <GameObject><Name>cyc_down</Name><ChildObject Definition="cyc_up" SpawnAtStart="false"/></GameObject>)",
         "cyc_up", false},
        {"shared child, no loop",
         R"(<GameObject><Name>cyc_left</Name><ChildObject Definition="cyc_leaf"/>
                <ChildObject Definition="cyc_right"/></GameObject>
            <GameObject><Name>cyc_right</Name><ChildObject Definition="cyc_leaf"/></GameObject>
            <GameObject><Name>cyc_leaf</Name><ChildObject Definition="cot_drone"/></GameObject>)",
         "cyc_left", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(
            (std::string("<GameObjectDefinitions>") + c.xml + "</GameObjectDefinitions>").c_str()));
        // All entries of a case go into the table before PostLoad is called on the checked one,
        // because entries name others that come later, as cyc_a does with cyc_b. Each case uses
        // names of its own, since the table is shared by all of them.
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), document.document_element(), "cyc.xml");
        const std::string error =
            test::ReleaseErrorText([&] { GameObjectDefinition::GetTable().Get(c.checked).PostLoad(); });
        EXPECT_EQ(!error.empty(), c.refused) << error;
        if (c.refused) {
            EXPECT_NE(error.find(c.checked), std::string::npos) << "names the definition: " << error;
        }
    }
}

TEST_F(ChildObjectsTest, MuzzleEffectStopsWhileItsActorDoesNotAimAndRestartsWhenItDoes)
{
    Actor& gunner = *m_mission.fixture.enemy;
    Effect& flash = SpawnEffect("cot_flash");
    // Attached under this name, the effect is placed by the actor's GetMuzzlePosition and turned
    // by its aim angle.
    Attachments().AttachEffect(flash, gunner.m_id, InternString("Muzzle"));

    gunner.m_aim.m_aiming = false;
    Attachments().Update(FrameTime());
    EXPECT_TRUE(flash.m_suspended);

    gunner.m_aim.m_aiming = true;
    gunner.m_aim.m_aimAngle = 0.3f;
    // Cleared by hand, so that a true value after the update can only have been set by that
    // update.
    flash.m_restart = false;
    Attachments().Update(FrameTime());
    EXPECT_FALSE(flash.m_suspended);
    EXPECT_TRUE(flash.m_restart);
    EXPECT_EQ(flash.m_physics.GetPosition(), gunner.GetMuzzlePosition());
    EXPECT_FLOAT_EQ(flash.m_angle, gunner.GetAimAngle());

    // Once the shot has gone it stops again, while the actor still aims.
    flash.m_restart = false;
    // Aiming stays on, so the shot count is the only thing that can suspend the effect here.
    gunner.m_shotsFired = 1;
    Attachments().Update(FrameTime());
    EXPECT_TRUE(flash.m_suspended);
    EXPECT_FALSE(flash.m_restart);
}

TEST_F(ChildObjectsTest, BoneEffectFollowsTheBoneElseFallsBackOrGoes)
{
    GameObject& pole = SpawnParent("cot_pole");
    Matrix4x3 arm;
    // Read once for all cases, since the character is not updated again and its arm stays where it
    // is.
    ASSERT_TRUE(World().m_characterSimulator->FindPoint(pole.m_id, "Arm", arm, -1));
    struct Case
    {
        const char* effect;
        const char* bone;
        bool removed;
        bool keepsBone;
        fpVector2 position;
    };
    // The bounds are relative to the position. A box of -20;-90;40;90 has its middle at (-20 + 20,
    // -90 + 45) = (0, -45), so an object at (200, 300) would give (200, 255).
    const fpVector2 centre =
        pole.m_physics.GetPosition() + fpVector2(pole.m_physics.m_bounds.x + pole.m_physics.m_bounds.w * 0.5f,
                                                 pole.m_physics.m_bounds.y + pole.m_physics.m_bounds.h * 0.5f);
    const Case cases[] = {
        {"cot_glow", "Arm", false, true, fpVector2(arm.At(3, 0), arm.At(3, 1))},
        {"cot_glow", "Antenna", true, true, fpVector2(0.0f, 0.0f)},
        {"cot_spark", "Antenna", false, false, centre},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " on " + c.bone);
        Effect& effect = SpawnEffect(c.effect);
        Attachments().AttachEffect(effect, pole.m_id, InternString(c.bone));
        Attachments().Update(FrameTime());
        EXPECT_EQ(effect.GetRemovalState() != 0, c.removed);
        if (!c.removed) {
            // Falling back to the centre also clears the effect's bone, so from then on it is tied
            // to the object alone.
            EXPECT_EQ(!effect.m_bone.empty(), c.keepsBone);
            EXPECT_FLOAT_EQ(effect.m_physics.GetPosition().x, c.position.x);
            EXPECT_FLOAT_EQ(effect.m_physics.GetPosition().y, c.position.y);
        }
        Entities().RemoveEntity(effect, 0);
        Entities().FlushRemovals();
    }
}

TEST_F(ChildObjectsTest, EndedEffectIsRemovedUnlessAnEventCanWakeItOrItsOwnerKeepsIt)
{
    struct Case
    {
        const char* what;
        const char* startEvent;
        const char* toggleEvent;
        bool kept;
        bool removed;
    };
    const Case cases[] = {
        {"plain", "", "", false, true},
        {"waits for a start event", "dock", "", false, false},
        {"waits for a toggle event", "", "alarm", false, false},
        {"kept by its owner", "", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The effect is never attached to anything: the attachment simulator looks after free
        // effects as well.
        Effect& effect = SpawnEffect("cot_spark");
        effect.SetLevelEvents(c.startEvent, "", c.toggleEvent);
        effect.m_keptWhenEnded = c.kept;
        // Active and ended together is the state of an effect that has just played out.
        effect.m_active = true;
        effect.m_ended = true;
        Attachments().Update(FrameTime());
        EXPECT_EQ(effect.GetRemovalState() != 0, c.removed);
        // Only effects that wait for an event become dormant. One kept by its owner is left out,
        // because it has no event that could wake it.
        if (!c.removed && !c.kept) {
            EXPECT_FALSE(effect.m_ended) << "dormant";
            EXPECT_FALSE(effect.m_active);
            // Each waiting case sets just one of the two events, so the one that is not empty is
            // sent.
            Attachments().OnAnimationEvent(*c.startEvent != '\0' ? c.startEvent : c.toggleEvent);
            EXPECT_TRUE(effect.m_active) << "its event brings it back";
        }
        Entities().RemoveEntity(effect, 0);
        Entities().FlushRemovals();
    }
}

// The child-object save fuzzer's seeds: a mission with a drone on its carrier's bone and a
// captain holding every sample perk. ZOV_WRITE_CHILD_OBJECT_SEEDS writes them afresh;
// each must read back whole, its registry naming the carrier.
TEST(ChildObjectSaveSeeds, FuzzSeedsAreMissionsWithChildrenAndPerks)
{
    test::LoadTestWorldDefinitions();
    // Both registrations come before any seed is written or read; perks are then created by name
    // through PerkData::Create.
    RegisterSequenceKinds();
    RegisterPerkDataClasses();
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus" / "ChildObjectSaveFuzz";
    // An ordinary run skips this block and only reads the stored seeds.
    if (std::getenv("ZOV_WRITE_CHILD_OBJECT_SEEDS")) {
        test::SeedMission mission;
        Actor& captain = mission.Spawn("marlow", test::TestWorld::PlayerShipTile({1, 1}));
        for (size_t i = 0; i < PerkDefinition::GetTable().GetCount(); ++i) {
            // Create can come back empty for a perk, and such perks are left out rather than
            // stored as null.
            if (std::shared_ptr<PerkData> perk =
                    PerkData::Create(PerkDefinition::GetTable().GetAt(i).GetName().c_str())) {
                captain.m_perks.push_back(std::move(perk));
            }
        }
        mission.Spawn("enemy_drone_handler", test::TestWorld::ShipTile({6, 4}));
        // The handler's drone has to be in the world before the seed is written; the assertion
        // below stops the write if it is not.
        mission.Entities().FlushAdds();
        mission.StartCaptainsTurn(captain);
        ASSERT_FALSE(mission.World().m_childObjects.empty()) << "the handler brings its drone";
        mission.WriteSeed(corpus / "drone_and_perks");
    }
    const int seeds = test::ReadEachSeed(corpus, [](const WorldState& world) {
        // Checked first because the next line dereferences begin(), which an empty table does not
        // allow. A failure leaves only this callback, not the whole test.
        ASSERT_EQ(world.m_childObjects.size(), 1u);
        const Actor* carrier = world.FindActor(world.m_childObjects.begin()->second.m_parentId);
        ASSERT_NE(carrier, nullptr);
        EXPECT_STREQ(carrier->GetDefinition().GetName().c_str(), "enemy_drone_handler");
    });
    // Without this an empty or misplaced corpus folder would pass with nothing checked.
    EXPECT_GE(seeds, 1);
}

} // namespace
} // namespace zov
