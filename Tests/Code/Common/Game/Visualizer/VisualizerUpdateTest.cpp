/*
 * Runs updates of the world renderer without assets and checks the state it derives from the
 * world: the culling view, health bars, status icons, shield beams, letterbox, aim icon, effects
 * and projectiles. An entity is set up, entered in the test world and its registry, and only then
 * announced to the renderer. A test changes the world's records directly, calls Step, and reads
 * the visual or getter that the update refreshed. The shield pairs are shared by pointer, so
 * editing the fixture's list is enough.
 */
#include "VisualizerAccess.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Letterbox.h"
#include "LooseTable.h"
#include "ModifierDefinition.h"
#include "Projectile.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestMission.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"
#include "FixedStep.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::kStep;

// The program's settings for as long as the renderer lives, none declared.
struct UpdateTestSettings
{
    UpdateTestSettings() { SettingsHandler::CreateInstance(); }
    ~UpdateTestSettings() { SettingsHandler::DestroyInstance(); }
};

// A world renderer without assets following the test world, with its camera on the
// 12 x 6 ship. Entities are entered in the world and announced to the renderer.
class VisualizerUpdateTest : public ::testing::Test
{
protected:
    // The members, the renderer among them, are already built when this body runs. The visible
    // rectangle is written straight into the camera view, so most tests need no camera update.
    VisualizerUpdateTest()
    {
        test::LoadTestMissionDefinitions();
        m_base.RegisterAll();
        World().m_tacticsCamera.m_view.m_visibleRect = kView;
        // The renderer gets the address of the list, so a test edits the list and the next step
        // sees it.
        m_visualizer.SetShieldPairs(&m_shieldPairs);
    }

    WorldState& World() { return m_base.World(); }

    // Position and bounds are set before the announcement because the visual's box is taken from
    // them at that moment: the box test reads it without a step. The entity is handed over to the
    // test world, and the returned reference points to it there.
    template <class T>
    T& Enter(std::unique_ptr<T> entity, const fpVector2& position, const fpRect& bounds)
    {
        entity->m_physics.SetPosition(position);
        entity->m_physics.m_bounds = bounds;
        T* added = m_base.AddEntity(std::move(entity));
        World().GetRegistry().Insert(*added);
        m_visualizer.OnEntityAdded(*added);
        return *added;
    }

    // Every object gets a definition of its own, so the maximum can be chosen per test. The
    // current hit points are set before the object is announced and may differ from the maximum.
    GameObject& AddObject(int32_t maxHitPoints, int32_t hitPoints, const fpVector2& position)
    {
        auto definition = std::make_shared<GameObjectDefinition>();
        definition->m_hitPoints = maxHitPoints;
        auto object = std::make_unique<GameObject>(GameObject::kSubkindObject, std::move(definition));
        object->m_hitPoints = hitPoints;
        return Enter(std::move(object), position, kObjectBounds);
    }

    // The name must be among the definitions the constructor loaded, as the definition is read at
    // once for the starting hit points.
    Actor& AddActor(const char* definition, const fpVector2& position)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        actor->m_hitPoints = actor->GetDefinition().m_hitPoints;
        return Enter(std::move(actor), position, kObjectBounds);
    }

    // The actor is the current one of the player's turn.
    void MakeCurrent(const Actor& actor)
    {
        TurnRecord& turns = test::Turns(World());
        // Both indices are zero, so they select the player's faction and the one active actor.
        turns.m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        turns.m_currentFactionIndex = 0;
        turns.m_activeActors = {actor.m_id};
        turns.m_currentActorIndex = 0;
    }

    // Counts updates, not seconds: Step(1, 0.1f) is a single update of a tenth of a second.
    void Step(int count = 1, float dt = kStep)
    {
        for (int i = 0; i < count; ++i) {
            m_visualizer.Update(FrameTime{.m_step = dt});
        }
    }

    static constexpr fpRect kView{900.0f, 0.0f, 1600.0f, 900.0f};
    // The position is at the bottom middle of the box, so an object at y 300 reaches up to 210 and
    // has its centre at 255.
    static constexpr fpRect kObjectBounds{-20.0f, -90.0f, 40.0f, 90.0f};

    test::TestWorld m_base;
    UpdateTestSettings m_settings;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<std::pair<uint32_t, uint32_t>> m_shieldPairs;
    // Declared last, so it is destroyed first, while the world, settings, components and shield
    // pairs it was given still exist.
    test::VisualizerAccess m_visualizer{m_components, m_base.World()};
};

TEST_F(VisualizerUpdateTest, ShotRecoilMovesTheDrawnViewWhileTheWorldsCameraStays)
{
    CameraView& camera = World().m_tacticsCamera.m_view;
    camera.m_viewport = fpRect(0.0f, 0.0f, 1600.0f, 900.0f);
    camera.m_centre = fpVector2(1700.0f, 450.0f);
    camera.Update();
    const fpRect still = camera.m_visibleRect;
    const auto cullOf = [](const fpRect& view) {
        // The culling rectangle is the view widened by a twentieth on every side: 1600 by 900
        // becomes 1760 by 990, starting 80 further left and 45 higher.
        return fpRect(view.x - 0.05f * view.w, view.y - 0.05f * view.h, view.w * 1.1f, view.h * 1.1f);
    };

    // A linear recoil at the start of its time: the whole offset.
    World().m_tacticsCamera.m_cameraRecoil = CameraRecoilRecord{0.2f, 0.2f, fpVector2(30.0f, -10.0f), 0};
    Step();
    // The recoil may shift only what the renderer derives; the world's own view must stay exactly
    // as it was.
    EXPECT_EQ(camera.m_visibleRect, still);
    const fpRect pushed = m_visualizer.GetCullRect();
    const fpRect expected = cullOf(fpRect(still.x + 30.0f, still.y - 10.0f, still.w, still.h));
    EXPECT_NEAR(pushed.x, expected.x, 0.01f);
    EXPECT_NEAR(pushed.y, expected.y, 0.01f);
    EXPECT_NEAR(pushed.w, expected.w, 0.01f);

    // Run out: the view is back on the camera.
    World().m_tacticsCamera.m_cameraRecoil.m_timeLeft = 0.0f;
    Step();
    EXPECT_NEAR(m_visualizer.GetCullRect().x, cullOf(still).x, 0.01f);
    EXPECT_NEAR(m_visualizer.GetCullRect().y, cullOf(still).y, 0.01f);
}

TEST_F(VisualizerUpdateTest, HealthBarEasesTheLostHitPointsOverOnePointTwoSeconds)
{
    GameObject& object = AddObject(100, 100, {1200.0f, 300.0f});
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(object.m_id);
    object.m_hitPoints = 40;
    // The loss from 100 to 40 is spread over 1.2 s, so after eleven steps of 0.1 s the shown value
    // is still above 40. The bar's timer is held at 1.5 all that time.
    for (int step = 1; step <= 11; ++step) {
        Step(1, 0.1f);
        EXPECT_TRUE(visual.visible);
        EXPECT_GT(visual.shownHealth, 40.0f) << "step " << step;
        EXPECT_FLOAT_EQ(visual.barTimer, 1.5f) << "step " << step;
    }
    // The twelfth step completes the 1.2 s, with the timer still full; it starts to run down only
    // on the step after, from 1.5 to 1.4.
    Step(1, 0.1f);
    EXPECT_FLOAT_EQ(visual.shownHealth, 40.0f);
    EXPECT_FLOAT_EQ(visual.barTimer, 1.5f);
    Step(1, 0.1f);
    EXPECT_NEAR(visual.barTimer, 1.4f, 1e-5f);
}

TEST_F(VisualizerUpdateTest, ObjectOffTheViewShowsItsRealHitPointsWhenItComesBack)
{
    GameObject& object = AddObject(100, 100, {1200.0f, 300.0f});
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(object.m_id);
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(5000.0f, 0.0f, 1600.0f, 900.0f);
    object.m_hitPoints = 25;
    Step();
    EXPECT_FALSE(visual.visible);
    // Off the view the shown value jumps straight to the real one, so there is no loss left to
    // ease when the object returns and the bar's timer stays at zero.
    EXPECT_FLOAT_EQ(visual.shownHealth, 25.0f);

    World().m_tacticsCamera.m_view.m_visibleRect = kView;
    Step();
    EXPECT_TRUE(visual.visible);
    EXPECT_FLOAT_EQ(visual.shownHealth, 25.0f);
    EXPECT_FLOAT_EQ(visual.barTimer, 0.0f);
}

TEST_F(VisualizerUpdateTest, ObjectWithoutMaximumHitPointsShowsNoBar)
{
    GameObject& object = AddObject(0, 3, {1200.0f, 300.0f});
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(object.m_id);
    // Losing hit points would start the bar on an object with a maximum; with a maximum of zero
    // the timer must not start.
    object.m_hitPoints = 0;
    Step(5);
    EXPECT_FLOAT_EQ(visual.shownHealth, 0.0f);
    EXPECT_FLOAT_EQ(visual.barTimer, 0.0f);
}

TEST_F(VisualizerUpdateTest, GameObjectBoxReachesBelowItsCollisionBoxForTheBar)
{
    GameObject& object = AddObject(10, 10, {1200.0f, 300.0f});
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(object.m_id);
    // No character and no number font: the collision box and the 40 units of the bar.
    EXPECT_FLOAT_EQ(visual.boxOffset.x, -20.0f);
    EXPECT_FLOAT_EQ(visual.boxOffset.y, -90.0f);
    EXPECT_FLOAT_EQ(visual.boxSize.x, 40.0f);
    // 90 of the collision box plus 40 for the bar. At y 300 the whole box runs from 210 to 340.
    EXPECT_FLOAT_EQ(visual.boxSize.y, 130.0f);
    // Just above the view, only the bar strip reaches into it.
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(900.0f, 330.0f, 1600.0f, 900.0f);
    // A view that starts at 330 still overlaps the last 10 units of the box. One that starts at
    // 340 only touches its edge, which does not count as visible. The test is made against the
    // view itself, as the widened culling rectangle would start at 295 and still take the box in.
    Step();
    EXPECT_TRUE(visual.visible);
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(900.0f, 340.0f, 1600.0f, 900.0f);
    Step();
    EXPECT_FALSE(visual.visible);
}

TEST_F(VisualizerUpdateTest, StatusIconsFollowTheModifiersThatHaveInstances)
{
    test::LooseTable<ModifierDefinition> modifiers{"Modifier", "Name"};
    modifiers.Load(R"(<Root>
        <Modifier><Name>burning</Name><Icon>Icons/Status/burning</Icon></Modifier>
        <Modifier><Name>slowed</Name><Icon>Icons/Status/slowed</Icon></Modifier>
    </Root>)");
    Actor& actor = AddActor("tm_ranger", {1200.0f, 300.0f});
    auto instance = [&](const char* name) {
        Actor::Modifier modifier;
        modifier.definition = modifiers.Table().FindShared(name);
        return modifier;
    };
    actor.m_modifiers["burning"].push_back(instance("burning"));
    // The index operator creates an entry with no instances, which must not yield an icon.
    actor.m_modifiers["faded"];
    actor.m_modifiers["slowed"].push_back(instance("slowed"));
    Step();
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(actor.m_id);
    // There is a slot for each of the three entries, but the icons are packed to the front, so the
    // slot left over by the empty entry comes last with no name.
    ASSERT_EQ(visual.statusIcons.size(), 3u);
    EXPECT_EQ(visual.statusIcons[0].name, "Icons/Status/burning");
    EXPECT_EQ(visual.statusIcons[1].name, "Icons/Status/slowed");
    EXPECT_EQ(visual.statusIcons[2].name, "");

    actor.m_modifiers.erase("burning");
    actor.m_modifiers.erase("faded");
    Step();
    // The list shrinks with the entries instead of keeping stale slots.
    ASSERT_EQ(visual.statusIcons.size(), 1u);
    EXPECT_EQ(visual.statusIcons[0].name, "Icons/Status/slowed");
}

TEST_F(VisualizerUpdateTest, OnlyAnAimingActorOffTheViewKeepsItsIconsCurrent)
{
    test::LooseTable<ModifierDefinition> modifiers{"Modifier", "Name"};
    modifiers.Load(R"(<Root><Modifier><Name>burning</Name><Icon>Icons/Status/burning</Icon></Modifier></Root>)");
    Actor& actor = AddActor("tm_ranger", {1200.0f, 300.0f});
    World().m_tacticsCamera.m_view.m_visibleRect = fpRect(5000.0f, 0.0f, 1600.0f, 900.0f);
    Actor::Modifier burning;
    burning.definition = modifiers.Table().FindShared("burning");
    actor.m_modifiers["burning"].push_back(burning);
    const GameObjectVisual& visual = *m_visualizer.FindGameObjectVisual(actor.m_id);
    Step();
    EXPECT_TRUE(visual.statusIcons.empty()) << "off the view nothing is refreshed";
    // Aiming alone makes the difference: the view has not moved and the modifier was there before.
    actor.m_aim.m_aiming = true;
    Step();
    ASSERT_EQ(visual.statusIcons.size(), 1u);
    EXPECT_EQ(visual.statusIcons[0].name, "Icons/Status/burning");
}

TEST_F(VisualizerUpdateTest, ShieldBeamFollowsItsEndsAndStaysBrieflyAfterCoverageStops)
{
    GameObject& generator = AddObject(10, 10, {1000.0f, 300.0f});
    Actor& actor = AddActor("tm_gunner", {1300.0f, 300.0f});
    // The covering generator comes first in the pair, the covered actor second.
    m_shieldPairs = {{generator.m_id, actor.m_id}};
    Step();
    ASSERT_EQ(m_visualizer.GetShieldLinks().size(), 1u);
    const ShieldBeamLink& link = m_visualizer.GetShieldLinks().front();
    EXPECT_EQ(uint32_t(link.sourceId), generator.m_id);
    EXPECT_FLOAT_EQ(link.sourceCentre.x, 1000.0f);
    // The beam ends at the centre of the box, not at the position: 300 less half of 90.
    EXPECT_FLOAT_EQ(link.sourceCentre.y, 255.0f);
    EXPECT_FLOAT_EQ(link.targetCentre.x, 1300.0f);

    m_shieldPairs.clear();
    // Eight steps without coverage leave the beam listed, ten remove it.
    Step(8);
    ASSERT_EQ(m_visualizer.GetShieldLinks().size(), 1u);
    // Back within the fade: shown in full again.
    m_shieldPairs = {{generator.m_id, actor.m_id}};
    Step();
    ASSERT_EQ(m_visualizer.GetShieldLinks().size(), 1u);
    EXPECT_FLOAT_EQ(m_visualizer.GetShieldLinks().front().fade, 0.0f);

    m_shieldPairs.clear();
    // These eight steps follow eight earlier ones. The beam survives them only because the renewed
    // coverage set its fade back to zero; a fade that had carried on would have passed ten.
    Step(8);
    EXPECT_EQ(m_visualizer.GetShieldLinks().size(), 1u);
    Step(2);
    EXPECT_TRUE(m_visualizer.GetShieldLinks().empty());
}

TEST_F(VisualizerUpdateTest, LetterboxModeFollowsBlockingLevelAndEncounterState)
{
    struct Case
    {
        int32_t level;
        EncounterState encounter;
        int mode;
    };
    // Below level 2 the mode is 0. At level 2 it is 2 while the encounter is pending or active and
    // 1 otherwise. The cases share one renderer, so each also checks the change from the mode
    // before it.
    const Case cases[] = {
        {0, EncounterState::Active, 0}, {1, EncounterState::Pending, 0}, {2, EncounterState::Pending, 2},
        {2, EncounterState::Active, 2}, {2, EncounterState::None, 1},    {2, EncounterState::Finished, 1},
    };
    for (const Case& c : cases) {
        World().m_blockingRequests.m_current = c.level;
        test::Encounter(World()).m_encounterState = c.encounter;
        Step();
        EXPECT_EQ(m_visualizer.GetLetterbox().GetMode(), c.mode) << "level " << c.level;
    }
}

TEST_F(VisualizerUpdateTest, AimIconFadesInOverSeventeenStepsWhileTheShotIsBlocked)
{
    Actor& actor = AddActor("tm_ranger", {1200.0f, 300.0f});
    MakeCurrent(actor);
    // The renderer first learns who is current.
    Step();
    actor.m_aim.m_aiming = true;
    actor.m_aim.m_waitingForAim = false;
    actor.m_aim.m_muzzleClear = false;
    Step(16);
    // The top byte is the opacity and gains 15 a step: 16 steps give 240, and the seventeenth
    // reaches 255.
    EXPECT_EQ(m_visualizer.GetAimIconColor() >> 24, 240u);
    Step();
    EXPECT_EQ(m_visualizer.GetAimIconColor(), 0xFFFFFFFFu);

    // Firing hides it at once.
    actor.m_aim.m_fireAttempt = true;
    Step();
    // One step takes the icon from full to nothing, so there is no fade on the way out.
    EXPECT_EQ(m_visualizer.GetAimIconColor(), 0u);
}

TEST_F(VisualizerUpdateTest, AimIconStaysHiddenWhileTheActorRaisesItsAim)
{
    Actor& actor = AddActor("tm_ranger", {1200.0f, 300.0f});
    MakeCurrent(actor);
    Step();
    actor.m_aim.m_aiming = true;
    actor.m_aim.m_waitingForAim = true;
    actor.m_aim.m_muzzleClear = true;
    // Twenty steps are more than the seventeen a full fade takes, so an icon that had begun to
    // show would be seen here.
    Step(20);
    EXPECT_EQ(m_visualizer.GetAimIconColor(), 0u);
}

TEST_F(VisualizerUpdateTest, EffectWithoutParticlesEndsUnlessASoundKeepsItGoing)
{
    auto silent = std::make_shared<EffectDefinition>();
    auto humming = std::make_shared<EffectDefinition>();
    humming->m_constantSound.m_sound = InternString("hum");
    Effect& quiet = Enter(std::make_unique<Effect>(silent), {1200.0f, 200.0f}, fpRect());
    Effect& loud = Enter(std::make_unique<Effect>(humming), {1300.0f, 200.0f}, fpRect());
    auto inactive = std::make_unique<Effect>(silent);
    // Set before the effect is entered, so the renderer never meets it as active.
    inactive->m_active = false;
    Effect& idle = Enter(std::move(inactive), {1400.0f, 200.0f}, fpRect());
    loud.m_restart = true;
    Step(3);
    EXPECT_TRUE(quiet.m_ended);
    EXPECT_FALSE(loud.m_ended);
    EXPECT_FALSE(loud.m_restart) << "the restart request is taken at the next update";
    EXPECT_FALSE(idle.m_ended);
    // Ending only marks the effect. Its visual can still be found, because no removal has been
    // announced.
    const EffectVisual& visual = *m_visualizer.FindEffectVisual(quiet.m_id);
    EXPECT_FLOAT_EQ(visual.position.x, 1200.0f);
    EXPECT_FLOAT_EQ(visual.boxSize.x, 0.0f);
}

TEST_F(VisualizerUpdateTest, ProjectileVisualFollowsItsFlightButNotAPrediction)
{
    Projectile& flying = Enter(std::make_unique<Projectile>(), {1000.0f, 100.0f}, fpRect());
    auto predicted = std::make_unique<Projectile>();
    // Also set before entering, so the renderer knows it as a prediction from the start.
    predicted->m_predicting = 1;
    Projectile& prediction = Enter(std::move(predicted), {1100.0f, 100.0f}, fpRect());
    flying.m_physics.SetPosition(fpVector2(1500.0f, 150.0f));
    prediction.m_physics.SetPosition(fpVector2(1600.0f, 150.0f));
    Step();
    EXPECT_FLOAT_EQ(m_visualizer.FindProjectileVisual(flying.m_id)->position.x, 1500.0f);
    EXPECT_FLOAT_EQ(m_visualizer.FindProjectileVisual(flying.m_id)->position.y, 150.0f);
    // The prediction has a visual, but its position is never filled in: it stays at zero rather
    // than at 1100, where it entered, or 1600, where it moved.
    EXPECT_FLOAT_EQ(m_visualizer.FindProjectileVisual(prediction.m_id)->position.x, 0.0f);
}

} // namespace
} // namespace zov
