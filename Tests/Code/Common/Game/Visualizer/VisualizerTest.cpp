/*
 * Checks the visualizer's entity records and the state it advances on each update, without drawing
 * a frame. Entities reach it through the world's added and removed events, which the fixture emits
 * itself while keeping the registry in step. The tests then change the shared world, turn state or
 * game context, run fixed steps, and read the outcome through VisualizerAccess. Eased values carry
 * over from step to step, so each expected number depends on all the steps run before it in the
 * same test. The last test builds its own world, because it needs a settings handler around the
 * visualizer's whole life.
 */
#include "Visualizer.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "SequenceKinds.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "Variant.h"
#include "VisualizerAccess.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"
#include "FixedStep.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {

namespace {

using test::kStep;

// A Visualizer without assets over TestWorld, whose entities enter it through the
// world's added event as the entity simulation's flush would announce them.
class VisualizerTest : public ::testing::Test
{
protected:
    VisualizerTest() { test::LoadTestMissionDefinitions(); }

    ~VisualizerTest() override
    {
        // The visualizer goes first, while the entities its records point to are still registered.
        // What is left in m_entered is then erased without a removed event, as nothing here needs
        // to hear it any more.
        m_visualizer.reset();
        for (Entity* entity : m_entered) {
            World().GetRegistry().Erase(*entity);
        }
    }

    WorldState& World() { return m_base.World(); }

    // Ownership passes to m_base, so the returned pointer stays usable after Leave, which only
    // unregisters the entity.
    template <class T>
    T* Enter(std::unique_ptr<T> made)
    {
        T* entity = m_base.AddEntity(std::move(made));
        Enter(*entity);
        return entity;
    }

    // The entity is in the registry before the event goes out, so a listener that looks it up by
    // id can find it.
    void Enter(Entity& entity)
    {
        World().GetRegistry().Insert(entity);
        m_entered.push_back(&entity);
        World().EntityAdded.Emit(entity);
    }

    // Mirrors Enter: the event goes out while the entity is still registered. Dropping it from
    // m_entered keeps the destructor from erasing it a second time.
    void Leave(Entity& entity)
    {
        World().EntityRemoved.Emit(entity);
        World().GetRegistry().Erase(entity);
        std::erase(m_entered, &entity);
    }

    // Runs separate updates of kStep each, not one long one, so easing and its limits add up as
    // they would over frames. The expected values below work out with 60 steps to a second.
    void Step(int steps = 1)
    {
        FrameTime frame;
        frame.m_step = kStep;
        for (int i = 0; i < steps; ++i) {
            m_visualizer->Update(frame);
        }
    }

    // The flag is set before Enter, since the added event fires there and the record is made from
    // the projectile as it is at that moment.
    Projectile* MakeProjectile(int32_t predicting)
    {
        const ProjectileDefinition& first = ProjectileDefinition::GetTable().GetAt(0);
        auto projectile = std::make_unique<Projectile>(ProjectileDefinition::GetTable().FindShared(first.GetName()));
        projectile->m_predicting = predicting;
        return Enter(std::move(projectile));
    }

    // Makes the actor the only active one, at index 0. The list holds ids, so it can be filled
    // only once the actor has been added.
    Actor* MakeCurrentActor()
    {
        auto made = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("tm_ranger"));
        made->m_physics.SetPosition(made->GetTilePosition(test::TestWorld::ShipTile({1, 4})));
        Actor* actor = Enter(std::move(made));
        test::Turns(World()).m_activeActors = {actor->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        return actor;
    }

    test::TestWorld m_base;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Declared after m_base and m_components because its initializer uses both; members are built
    // in this order and destroyed in reverse.
    std::unique_ptr<test::VisualizerAccess> m_visualizer =
        std::make_unique<test::VisualizerAccess>(m_components, World());
    std::vector<Entity*> m_entered;
};

// No step is run here: the records come and go with the events alone.
TEST_F(VisualizerTest, EachDrawableEntityGetsOneRecordUnderItsIdUntilItLeaves)
{
    GameObject* door = m_base.door;
    Enter(*door);
    auto body = std::make_unique<PhysicalObject>(PhysicalObjectDefinition::GetTable().FindShared(
        PhysicalObjectDefinition::GetTable().GetAt(0).GetName()));
    PhysicalObject* debris = Enter(std::move(body));
    auto made = std::make_unique<Effect>(
        EffectDefinition::GetTable().FindShared(EffectDefinition::GetTable().GetAt(0).GetName()));
    Effect* effect = Enter(std::move(made));
    Projectile* shot = MakeProjectile(0);

    ASSERT_NE(m_visualizer->FindGameObjectVisual(door->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindGameObjectVisual(door->m_id)->object, door);
    // The shown health starts at the object's current hit points before any update.
    EXPECT_FLOAT_EQ(m_visualizer->FindGameObjectVisual(door->m_id)->shownHealth, float(door->m_hitPoints));
    ASSERT_NE(m_visualizer->FindPhysicalObjectVisual(debris->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindPhysicalObjectVisual(debris->m_id)->object, debris);
    ASSERT_NE(m_visualizer->FindEffectVisual(effect->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindEffectVisual(effect->m_id)->effect, effect);
    ASSERT_NE(m_visualizer->FindProjectileVisual(shot->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindProjectileVisual(shot->m_id)->projectile, shot);
    // Four in total also rules out an entity being recorded under a second kind.
    EXPECT_EQ(m_visualizer->CountVisuals(), 4u);

    // The same entity announced again keeps one record.
    World().EntityAdded.Emit(*door);
    World().EntityAdded.Emit(*shot);
    EXPECT_EQ(m_visualizer->CountVisuals(), 4u);

    Leave(*door);
    Leave(*debris);
    Leave(*effect);
    Leave(*shot);
    EXPECT_EQ(m_visualizer->FindGameObjectVisual(door->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindPhysicalObjectVisual(debris->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindEffectVisual(effect->m_id), nullptr);
    EXPECT_EQ(m_visualizer->FindProjectileVisual(shot->m_id), nullptr);
    EXPECT_EQ(m_visualizer->CountVisuals(), 0u);
    // A removal without a record is ignored.
    World().EntityRemoved.Emit(*door);
    EXPECT_EQ(m_visualizer->CountVisuals(), 0u);
}

TEST_F(VisualizerTest, LaddersAndShapeObjectsChangeNothing)
{
    // The door gives a count of 1 to start from, so a ladder or zone that wrongly took a record
    // away would show up as well as one that added its own.
    Enter(*m_base.door);
    const uint64_t before = m_visualizer->CountVisuals();
    for (Entity* entity : {static_cast<Entity*>(m_base.ladder), static_cast<Entity*>(m_base.noFlyZone)}) {
        Enter(*entity);
        EXPECT_EQ(m_visualizer->CountVisuals(), before);
        Leave(*entity);
        EXPECT_EQ(m_visualizer->CountVisuals(), before);
    }
    ASSERT_NE(m_visualizer->FindGameObjectVisual(m_base.door->m_id), nullptr);
}

TEST_F(VisualizerTest, ProjectilesLeaveTheirRecordWhetherTheyFlewOrOnlyPredicted)
{
    for (const int32_t predicting : {1, 0}) {
        Projectile* shot = MakeProjectile(predicting);
        ASSERT_NE(m_visualizer->FindProjectileVisual(shot->m_id), nullptr) << predicting;
        Leave(*shot);
        EXPECT_EQ(m_visualizer->FindProjectileVisual(shot->m_id), nullptr) << predicting;
    }
}

TEST_F(VisualizerTest, AVisibleAimIconVanishesWhenTheCurrentActorGoesOrTurns)
{
    Actor* actor = MakeCurrentActor();
    // Aiming at a blocked shot, which keeps a full icon full.
    actor->m_aim.m_aiming = true;
    actor->m_aim.m_waitingForAim = false;
    actor->m_aim.m_muzzleClear = false;
    // This first step makes the actor the last one seen. Without it the next step would see a
    // change of actor and the icon could not be expected to stay.
    Step();
    EXPECT_EQ(m_visualizer->GetLastActorId(), actor->m_id);

    // The same actor standing still keeps the icon.
    test::VisualizerAccess::ShowAimIcon(*m_visualizer);
    Step();
    EXPECT_EQ(m_visualizer->GetAimIconColor(), 0xffffffffu);

    // Turning around hides it at once.
    actor->m_facing = fpVector2(-actor->m_facing.x, actor->m_facing.y);
    Step();
    EXPECT_EQ(m_visualizer->GetAimIconColor(), 0u);
    // The actor is still current after turning, so only the icon is cleared and the remembered id
    // stays.
    EXPECT_EQ(m_visualizer->GetLastActorId(), actor->m_id);

    // No current actor: an index out of range, an empty list, an actor being removed
    // (which happens once, so last).
    struct Case
    {
        const char* name;
        void (*apply)(WorldState&, Actor&);
    };
    const Case cases[] = {
        {"index out of range", [](WorldState& world, Actor&) { test::Turns(world).m_currentActorIndex = 1; }},
        {"empty list", [](WorldState& world, Actor&) { test::Turns(world).m_activeActors.clear(); }},
        {"being removed", [](WorldState&, Actor& current) { current.RequestRemoval(0); }},
    };
    // Each case starts by undoing the one before and stepping once, which brings the last actor id
    // back from 0. Otherwise the final checks could pass on what the previous case left behind.
    for (const Case& c : cases) {
        test::Turns(World()).m_activeActors = {actor->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        Step();
        EXPECT_EQ(m_visualizer->GetLastActorId(), actor->m_id) << c.name;
        test::VisualizerAccess::ShowAimIcon(*m_visualizer);
        c.apply(World(), *actor);
        Step();
        EXPECT_EQ(m_visualizer->GetAimIconColor(), 0u) << c.name;
        EXPECT_EQ(m_visualizer->GetLastActorId(), 0u) << c.name;
    }
}

TEST_F(VisualizerTest, OverlayAlphaFadesOutDuringAConversationAndBackAfter)
{
    auto talk = std::make_shared<SequenceConversation>();
    talk->m_type = SequenceConversation::kTypeName;
    World().m_sequenceQueue.m_sequences.push_back(talk);

    // Six steps are 0.1 s, so at 4 per second the alpha drops by 0.4 to 0.6. The next 60 would
    // take off another 4.0, which proves the stop at 0.
    Step(6);
    EXPECT_NEAR(m_visualizer->GetOverlayAlpha(), 1.0f - 6.0f * kStep * 4.0f, 1e-5f) << "4 per second";
    Step(60);
    EXPECT_EQ(m_visualizer->GetOverlayAlpha(), 0.0f) << "never below 0";

    // The conversation stays in the queue; marking it finished is enough to start the fade back.
    talk->m_finished = true;
    // Fifteen steps are 0.25 s, just enough for a full 1.0, but summed floats may land slightly
    // off, hence the tolerance. The ten extra steps run into the limit, where the value is exact.
    Step(15);
    EXPECT_NEAR(m_visualizer->GetOverlayAlpha(), 1.0f, 1e-5f) << "back within a quarter second";
    Step(10);
    EXPECT_EQ(m_visualizer->GetOverlayAlpha(), 1.0f) << "never above 1";
}

TEST_F(VisualizerTest, SpeedTrailEasesInOverFiveSecondsAndOutWithinOne)
{
    GameContext& context = m_base.Context();
    context.m_speedTrailOn = true;
    // 150 steps are 2.5 s, half of the five-second rise. The following 151 make 301, one more than
    // needed, so rounding cannot leave the value just short of 1.
    Step(150);
    EXPECT_NEAR(context.m_speedTrailIntensity, 0.5f, 1e-4f);
    Step(151);
    EXPECT_EQ(context.m_speedTrailIntensity, 1.0f);
    context.m_speedTrailOn = false;
    // Falling takes one second: 30 steps give 0.5, and 31 more again go one past the end to reach
    // exactly 0.
    Step(30);
    EXPECT_NEAR(context.m_speedTrailIntensity, 0.5f, 1e-4f);
    Step(31);
    EXPECT_EQ(context.m_speedTrailIntensity, 0.0f);
}

TEST_F(VisualizerTest, OpenSpaceMapHoldsTheSpeedTrailButNotTheClocks)
{
    GameContext& context = m_base.Context();
    context.m_speedTrailOn = true;
    // Half a second of rise leaves the intensity near 0.1, away from both limits, so holding and
    // resuming can each be told apart.
    Step(30);
    const float intensity = context.m_speedTrailIntensity;
    const double elapsed = m_visualizer->GetElapsedTime();
    auto talk = std::make_shared<SequenceConversation>();
    talk->m_type = SequenceConversation::kTypeName;
    World().m_sequenceQueue.m_sequences.push_back(talk);

    context.OpenSpaceMap();
    Step(30);
    // Compared exactly, because the value must not be touched at all while the map is open.
    EXPECT_EQ(context.m_speedTrailIntensity, intensity);
    EXPECT_NEAR(m_visualizer->GetElapsedTime(), elapsed + 30 * kStep, 1e-6);
    EXPECT_LT(m_visualizer->GetOverlayAlpha(), 1.0f) << "the overlay alpha still eases";

    context.CloseSpaceMap();
    Step(1);
    EXPECT_GT(context.m_speedTrailIntensity, intensity) << "resumes with the state kept";
}

TEST_F(VisualizerTest, CullRectangleIsTheViewGrownByFivePercentOnEachSide)
{
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(100.0f, 50.0f, 1000.0f, 500.0f);
    Step();
    const fpRect& cull = m_visualizer->GetCullRect();
    // Five percent of 1000 is 50 and of 500 is 25, so the corner moves from (100, 50) to (50, 25)
    // and the size grows by twice that, to 1100 by 550.
    EXPECT_FLOAT_EQ(cull.x, 50.0f);
    EXPECT_FLOAT_EQ(cull.y, 25.0f);
    EXPECT_FLOAT_EQ(cull.w, 1100.0f);
    EXPECT_FLOAT_EQ(cull.h, 550.0f);
    // Without ambient occlusion the queries use the view itself.
    EXPECT_FLOAT_EQ(m_visualizer->GetQueryRect().w, 1000.0f);
}

TEST(VisualizerSettings, AmbientOcclusionFollowsItsSettingWhilePlaying)
{
    test::LoadTestMissionDefinitions();
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    settings.Register("Visualizer.EnableAO", "", Variant(Variant::Value(int32_t{1})), 0, 0);
    {
        // The block ends the visualizer before the settings handler it reads is destroyed.
        test::TestWorld base;
        SystemComponents components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        test::VisualizerAccess visualizer(components, base.World());
        base.World().m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1000.0f, 500.0f);
        FrameTime frame;
        frame.m_step = kStep;
        visualizer.Update(frame);
        EXPECT_TRUE(visualizer.IsAOEnabled());
        EXPECT_FLOAT_EQ(visualizer.GetQueryRect().w, 1100.0f) << "the cull rectangle while it is on";
        // No update runs between the switch and the check: the query rectangle follows the overlay
        // at once, and the setting below likewise.
        visualizer.SetWorldOverlay(true);
        EXPECT_FLOAT_EQ(visualizer.GetQueryRect().w, 1000.0f) << "not while the world is blurred";
        visualizer.SetWorldOverlay(false);

        settings.SetValue("Visualizer.EnableAO", int32_t{0});
        EXPECT_FALSE(visualizer.IsAOEnabled());
        EXPECT_FLOAT_EQ(visualizer.GetQueryRect().w, 1000.0f);
    }
    SettingsHandler::DestroyInstance();
}

} // namespace
} // namespace zov
