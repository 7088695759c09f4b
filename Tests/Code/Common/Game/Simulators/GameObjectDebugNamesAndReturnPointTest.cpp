// The game-object rules' "actorNames" toggle and the camera return point that a scripted
// object change leaves, over the fight of TestMission.

#include "Actor.h"
#include "ActorDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameObject.h"
#include "GameObjectSimulator.h"
#include "Random.h"
#include "RecordingDebugDraw.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Runs the game-object simulator alone over a populated mission, so what is drawn or finished in a
// test comes from its rules and not from the rest of the simulation.
class GameObjectDebugNamesAndReturnPoint : public ::testing::Test
{
protected:
    GameObjectDebugNamesAndReturnPoint()
    {
        CreateGlobalRandom(7);
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_mission.Context().SetState(GameState::Tactics);
        // Steps queued during the set-up would otherwise be mixed up with the ones a test pushes.
        World().m_sequenceQueue.m_sequences.clear();
    }

    // The toggles and the draw target are global, and the target is a local of the test body, so a
    // pointer left behind would refer to a destroyed object when the next test steps.
    ~GameObjectDebugNamesAndReturnPoint() override
    {
        GameObjectSimulator::s_debug = {};
        SetGameDebugDraw(nullptr);
    }

    WorldState& World() { return m_mission.World(); }

    void Step(float seconds)
    {
        FrameTime time;
        time.m_step = seconds;
        m_simulator.GetGameObjectSimulator().Update(time);
    }

    // The bounds are relative to the actor's position and y grows downwards, so the bottom edge is
    // y plus height. An actor at (100, 200) with a box at (-10, -40), 20 wide and 50 high, gives
    // (90, 210).
    static fpVector2 BoxBottomLeft(const Actor& actor)
    {
        const fpVector2 at = actor.m_physics.GetPosition();
        const fpRect& box = actor.m_physics.m_bounds;
        return fpVector2(at.x + box.x, at.y + box.y + box.h);
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_mission.World(), m_userInterface};
};

// Each actor's name is the definition it plays by now: a crew member whose definition
// was replaced shows the replacement's name.
TEST_F(GameObjectDebugNamesAndReturnPoint, ActorNamesShowEachActorsEffectiveDefinitionAtItsBoxCorner)
{
    test::RecordingDebugDraw draw;
    SetGameDebugDraw(&draw);
    Actor& changed = *m_mission.crew[0];
    // Makes this crew member share the first enemy's definition, so its label must change with it.
    changed.SetActorDefinition(m_mission.enemies[0]->GetActorDefinitionShared());

    // Runs before the toggle is set, so a label drawn by default would show up here.
    Step(0.1f);
    EXPECT_TRUE(draw.GetShapes().empty()) << "off by default";

    GameObjectSimulator::s_debug.actorNames = true;
    Step(0.1f);
    const auto messages = draw.GetShapes(test::RecordingDebugDraw::Kind::Message);
    // Builds the full list of expected labels. Comparing its size with the messages also rules out
    // labels on game objects that are not actors.
    std::vector<Actor*> actors = m_mission.crew;
    actors.insert(actors.end(), m_mission.enemies.begin(), m_mission.enemies.end());
    actors.push_back(m_mission.raider);
    EXPECT_EQ(messages.size(), actors.size()) << "one text per actor";
    for (const Actor* actor : actors) {
        const std::string name = actor->GetActorDefinition().GetName().c_str();
        SCOPED_TRACE(name);
        const fpVector2 corner = BoxBottomLeft(*actor);
        // The name alone is not enough, since several actors share one; the corner tells them
        // apart. The rectangle is compared exactly, so BoxBottomLeft has to compute it the way the
        // drawing does.
        const auto mine = std::find_if(messages.begin(), messages.end(), [&](const auto& shape) {
            return shape.text == name && shape.rect == fpRect(corner.x, corner.y, 1000.0f, 1000.0f);
        });
        ASSERT_NE(mine, messages.end());
        EXPECT_EQ(mine->anchor, 8);
        EXPECT_EQ(mine->color, 0xffffffffu);
    }
    // Labels taken from the definition the crew member started with would give 2.
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const auto& shape) { return shape.text == "tm_gunner"; }),
              3)
        << "the two gunners and the crew member playing as one";
    EXPECT_TRUE(GameObjectSimulator::s_debug.actorNames) << "a toggle stays on";
}

// A finished "gameObjectEffect" step, whatever its kind, hands the camera's current
// target to the return point; one still waiting for its camera does not.
TEST_F(GameObjectDebugNamesAndReturnPoint, AFinishedObjectEffectStepKeepsTheCameraTargetAsReturnPoint)
{
    // Everything revealed: a step with a camera waits for it, one without goes at once.
    for (TileMap* map : {m_mission.Base().ship, m_mission.Base().playerShip}) {
        for (const std::shared_ptr<TileMapLayer>& layer : map->m_layers) {
            for (uint32_t& word : layer->m_cells) {
                // Sets only the revealed bit and keeps the rest of the cell's word.
                word |= TileWord::kRevealed;
            }
        }
    }
    // The two SpawnEffect rows differ only in the camera, so the camera alone decides whether the
    // step finishes; the Activate row covers another kind.
    const struct
    {
        SequenceGameObjectEffectType type;
        bool noCamera;
        bool finished;
    } cases[] = {
        {SequenceGameObjectEffectType::Activate, true, true},
        {SequenceGameObjectEffectType::SpawnEffect, true, true},
        {SequenceGameObjectEffectType::SpawnEffect, false, false},
    };
    GameObject& object = *m_mission.raider;
    // Moves the target for every case, to x = 140, 180 and 220, so a return point left from an
    // earlier case cannot pass as a new one. In the last case the step waits, and the return point
    // has to stay at (180, 220) although the target is at (220, 220).
    float x = 100.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        World().m_sequenceQueue.m_sequences.clear();
        const fpVector2 before = World().m_tacticsCamera.m_returnPoint;
        x += 40.0f;
        World().m_tacticsCamera.m_cameraTarget = fpVector2(x, 220.0f);
        auto step = std::make_shared<SequenceGameObjectEffect>();
        step->m_type = c.type;
        step->m_objectId = static_cast<int32_t>(object.m_id);
        // Aims 30 above the object's position, as y grows downwards.
        step->m_camera.m_to = object.m_physics.GetPosition() - fpVector2(0.0f, 30.0f);
        step->m_noCamera = c.noCamera;
        // The step below passes no time, so the cases without a camera have to finish without
        // sitting out this linger.
        step->m_lingerTime = 5.0f;
        // The effect's own m_type hides the one in Sequence, hence the cast. The base field holds
        // the kind's name and is filled in by hand because the step is pushed straight into the
        // queue.
        static_cast<Sequence&>(*step).m_type = SequenceGameObjectEffect::kTypeName;
        World().m_sequenceQueue.m_sequences.push_back(step);

        Step(0.0f);
        // Fatal, because the expected return point below depends on whether the step finished.
        ASSERT_EQ(step->m_finished, c.finished);
        EXPECT_EQ(World().m_tacticsCamera.m_returnPoint, c.finished ? fpVector2(x, 220.0f) : before);
    }
    World().m_sequenceQueue.m_sequences.clear();
}

} // namespace
} // namespace zov
