#include "AIOrder.h"
#include "Action.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "BehaviorMachine.h"
#include "BehaviorMachineState.h"
#include "ArchiveBytes.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HeadlessAnimations.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "StateMachineDefinition.h"
#include "TestPointerConstants.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// What a whole turn showed: every step queued (kept, to read its end), the gunner's
// carried-out order kinds and a line per update for a failure's message.
struct EnemyTurnTrace
{
    std::vector<SequencePtr> steps;
    std::set<int32_t> ordersCarriedOut;
    std::string log;
    bool backToPlayer = false;
    bool reloaded = false;

    int Count(const std::string& kind, bool finishedOnly) const
    {
        int count = 0;
        for (const SequencePtr& step : steps) {
            count += step->m_type == kind && (!finishedOnly || step->m_finished) ? 1 : 0;
        }
        return count;
    }
};

// The fixture ship with the sample gunner in the captain's room, exposed on the floor
// six cells from the captain, with a low cover between them that it can walk behind.
class EnemyTurnTest : public ::testing::Test
{
protected:
    static constexpr iVector2 kGunnerCell{7, 6};
    static constexpr iVector2 kCoverCell{5, 6};
    static constexpr iVector2 kBehindCoverCell{6, 6};
    static constexpr uint64_t kSeed = 25;

    EnemyTurnTest()
    {
        RegisterActionClasses();
        test::InstallPointerConstants();
        BuildMission();
    }

    ~EnemyTurnTest() override { DestroyGlobalRandom(); }

    // The mission, built afresh with a freshly seeded generator.
    void BuildMission()
    {
        m_reloaded.reset();
        m_mission.reset();
        CreateGlobalRandom(kSeed);
        m_mission = std::make_unique<test::ActorTestShipMission>();
        m_mission->fixture.Base().Campaign().SetDifficultyName("Regular");
        m_captainId = m_mission->fixture.captain->m_id;

        // The fixture's own enemy has no weapon and no orders: the sample gunner stands in.
        Simulator& simulator = Sim();
        EntitySimulator& entities = simulator.GetEntitySimulator();
        entities.RemoveEntity(*m_mission->fixture.enemy, EntitySimulator::kRemoveSilent);
        entities.FlushRemovals();
        m_mission->fixture.enemy = nullptr;
        m_gunner = &m_mission->fixture.SpawnActor(simulator, "enemy_gunner", kGunnerCell);
        // The test's own damage, not the sample's mission tuning: a volley of 1 is split over
        // the burst, so only one bullet carries anything and a miss leaves the captain unhurt.
        auto gunner = std::make_shared<ActorDefinition>(m_gunner->GetActorDefinition());
        gunner->m_weaponDamageOverride = 3;
        m_gunner->SetActorDefinition(gunner);
        // Without posed characters nothing measures the aim rigs: shots leave from chest
        // height instead of the feet, and are aimed at the chest.
        m_gunner->m_aimRig.height = 45.0f;
        Captain().m_aimRig.height = 45.0f;

        // A low cover two cells ahead of the gunner, on the captain's side: the cell beside
        // it is the good place to shoot from.
        GameObject* cover = simulator.GetEntitySimulator().SpawnGameObject(
            m_gunner->GetTilePosition(m_mission->fixture.Tile(kCoverCell)), "cover_low", false);
        EXPECT_NE(cover, nullptr);
        simulator.GetEntitySimulator().FlushAdds();

        Captain().m_activated = true;
        // The camera frames a hit on the captain with a "hurt" step.
        auto captain = std::make_shared<ActorDefinition>(Captain().GetActorDefinition());
        captain->m_focusCameraOnHitPriority = 1;
        Captain().SetActorDefinition(captain);
        simulator.GetActorSimulator().GetActions().AddAction(Captain(), "guard");
    }

    // Play goes on in the reloaded mission once there is one.
    Simulator& Sim() { return m_reloaded ? *m_reloaded->simulator : m_mission->simulator; }
    WorldState& World() { return m_reloaded ? *m_reloaded->world : m_mission->World(); }
    Actor& Captain() { return *World().FindActor(m_captainId); }

    // Saves the mission as the game does (the context, then the world) and reads it back
    // into a world of its own, where play goes on. What the save does not hold and the
    // test set up by hand (the tuned definitions, the aim rigs) is carried over.
    void SaveAndReload()
    {
        OutputArchive out(4096);
        GameContext& oldContext = *World().GetContext();
        oldContext.Save(out);
        Sim().Save(out);
        const test::Bytes bytes = test::WrittenBytes(out);
        const Actor& oldGunner = *m_gunner;
        const Actor& oldCaptain = Captain();

        auto reloaded = std::make_unique<ReloadedMission>();
        reloaded->context = std::make_unique<GameContext>(oldContext.GetCampaignPointer());
        reloaded->world = std::make_unique<WorldState>(reloaded->context.get());
        reloaded->simulator = std::make_unique<Simulator>(*reloaded->world, reloaded->ui);
        reloaded->simulator->Init();
        InputArchive in = test::ArchiveOver(bytes);
        reloaded->context->Load(in);
        reloaded->simulator->Load(in);
        ASSERT_EQ(in.Remaining(), 0u);
        reloaded->simulator->GetEntitySimulator().FlushAdds();
        Actor* gunner = reloaded->world->FindActor(oldGunner.m_id);
        Actor* captain = reloaded->world->FindActor(m_captainId);
        ASSERT_NE(gunner, nullptr);
        ASSERT_NE(captain, nullptr);
        gunner->SetActorDefinition(oldGunner.GetActorDefinitionShared());
        gunner->m_aimRig = oldGunner.m_aimRig;
        captain->SetActorDefinition(oldCaptain.GetActorDefinitionShared());
        captain->m_aimRig = oldCaptain.m_aimRig;
        m_gunner = gunner;
        m_reloaded = std::move(reloaded);
    }

    // Runs the turns from their start: the captain guards once its turn is idle, then the
    // enemy's turn runs until the captain's next turn is idle again. With reload set, the
    // game is saved and loaded once in the enemy's turn, when the gunner stands where
    // its order sends it, the order's attack still to come.
    EnemyTurnTrace RunEnemyTurn(int32_t maxUpdates, bool reload = false)
    {
        EnemyTurnTrace trace;
        Sim().GetTurnSimulator().StartTurns();
        std::set<const Sequence*> kept;
        bool guarded = false;
        bool enemyTurnSeen = false;
        UserInput input;
        FrameTime frame;
        frame.m_step = 1.0f / 30.0f;
        for (int32_t update = 0; update < maxUpdates; ++update) {
            if (reload && !trace.reloaded && IsBetweenWalkAndAttack()) {
                SaveAndReload();
                trace.reloaded = true;
                // The steps read back were seen before the save.
                for (const SequencePtr& step : World().m_sequenceQueue.m_sequences) {
                    kept.insert(step.get());
                }
            }
            WorldState& world = World();
            Simulator& simulator = Sim();
            ActorActionSimulator& actions = simulator.GetActorSimulator().GetActions();
            frame.m_totalTime += frame.m_step;
            const bool idle = !HasUnfinishedSequence(world.m_sequenceQueue) && !actions.IsBlocking() &&
                              world.GetCurrentActor() == &Captain();
            if (!guarded && idle) {
                guarded = actions.SelectActionByName(Captain(), "guard");
            }
            // No key is pressed: input still passes each update, as in play.
            input.GetPointerState().Update(input);
            simulator.HandleInput(input);
            input.EndStep();
            simulator.Update(frame);
            test::StepAnimationMachines(world);

            for (const SequencePtr& step : world.m_sequenceQueue.m_sequences) {
                if (kept.insert(step.get()).second) {
                    trace.steps.push_back(step);
                }
            }
            if (m_gunner->m_aiState == 2) {
                trace.ordersCarriedOut.insert(m_gunner->m_aiOrder.kind);
            }
            const std::string& faction = world.GetCurrentFaction();
            char line[200];
            std::snprintf(line, sizeof(line), "%d faction=%s gunner=(%d,%d) ai=%d order=%d action=%s head=%s\n", update,
                          faction.c_str(), m_gunner->GetTile().x, m_gunner->GetTile().y, m_gunner->m_aiState,
                          m_gunner->m_aiOrder.kind, m_gunner->GetCurrentActionName().c_str(),
                          world.m_sequenceQueue.m_sequences.empty()
                              ? "-"
                              : world.m_sequenceQueue.m_sequences.front()->m_type.c_str());
            trace.log += line;
            enemyTurnSeen = enemyTurnSeen || faction == "enemy";
            if (enemyTurnSeen && faction == world.GetPlayerFaction() && world.GetCurrentActor() == &Captain() &&
                !HasUnfinishedSequence(world.m_sequenceQueue)) {
                trace.backToPlayer = true;
                break;
            }
        }
        return trace;
    }

    // The gunner, current in the enemy's turn, has walked to its order's tile and waits
    // to carry out the order's attack; nothing is queued.
    bool IsBetweenWalkAndAttack()
    {
        return World().GetCurrentActor() == m_gunner && m_gunner->m_aiState == 2 && m_gunner->m_aiOrder.pending &&
               m_gunner->m_aiOrder.kind == kAIOrderFire && m_gunner->GetTile() == m_gunner->m_aiOrder.tile &&
               m_gunner->m_currentAction == nullptr && m_gunner->m_path.IsEmpty() &&
               !HasUnfinishedSequence(World().m_sequenceQueue);
    }

    struct ReloadedMission
    {
        std::unique_ptr<GameContext> context;
        std::unique_ptr<WorldState> world;
        test::RecordingUserInterface ui;
        std::unique_ptr<Simulator> simulator;
    };

    std::unique_ptr<test::ActorTestShipMission> m_mission;
    uint32_t m_captainId = 0;
    Actor* m_gunner = nullptr;
    // Destroyed before the mission whose campaign it shares.
    std::unique_ptr<ReloadedMission> m_reloaded;
};

TEST_F(EnemyTurnTest, TheSampleGunnerWakesAimsFiresAndHandsTheTurnBack)
{
    const int32_t hitPoints = Captain().m_hitPoints;
    const EnemyTurnTrace trace = RunEnemyTurn(3000);
    SCOPED_TRACE(trace.log);
    EXPECT_TRUE(m_gunner->m_activated);
    ASSERT_TRUE(trace.backToPlayer) << "the enemy's turn never ended";
    EXPECT_EQ(trace.ordersCarriedOut.count(kAIOrderFire), 1u);
    // It walked into the cover before firing.
    EXPECT_EQ(m_gunner->GetTile(), m_mission->fixture.Tile(kBehindCoverCell));
    EXPECT_NE(Sim().GetActorSimulator().GetMovement().GetCover(m_gunner->GetTile(), 2), 0);
    for (const char* kind : {"enemyIntro", "projectile"}) {
        EXPECT_GE(trace.Count(kind, false), 1) << kind;
        EXPECT_EQ(trace.Count(kind, true), trace.Count(kind, false)) << kind << " left unfinished";
    }
    // The hit queued a "hurt" step, and it finished.
    EXPECT_GE(trace.Count("hurt", false), 1);
    EXPECT_EQ(trace.Count("hurt", true), trace.Count("hurt", false));
    EXPECT_GE(Captain().m_hitPoints, 0);
    EXPECT_LT(Captain().m_hitPoints, hitPoints) << "the guarding captain is hit";
}

// The AI's attack turns the aim it has set without locking it; the shot waits for the
// turn, so an unturned aim would hold the enemy's turn for ever.
TEST_F(EnemyTurnTest, AnAIAimTurnsWithoutALock)
{
    m_gunner->m_activated = true;
    m_gunner->m_aim.m_aimLocked = false;
    m_gunner->m_aim.m_aimAngle = 0.0f;
    m_gunner->m_aim.m_targetAimAngle = 0.4f;
    m_gunner->m_aim.m_aimTurning = true;
    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < 30; ++i) {
        Sim().GetActorSimulator().Update(frame);
    }
    EXPECT_FLOAT_EQ(m_gunner->m_aim.m_aimAngle, 0.4f);

    // Neither locked nor turning: the aim stays where it is.
    m_gunner->m_aim.m_aimTurning = false;
    m_gunner->m_aim.m_targetAimAngle = 1.0f;
    Sim().GetActorSimulator().Update(frame);
    EXPECT_FLOAT_EQ(m_gunner->m_aim.m_aimAngle, 0.4f);
}

// A game saved in the middle of the enemy's turn, the gunner behind its cover with its
// attack still to come, plays on exactly as the unsaved game does.
TEST_F(EnemyTurnTest, ASaveInTheMiddleOfTheEnemysTurnPlaysOnAsTheUnsavedGame)
{
    struct Outcome
    {
        bool backToPlayer = false;
        std::set<int32_t> orders;
        iVector2 gunnerTile;
        float gunnerFacing = 0.0f;
        int32_t captainHitPoints = 0;
        int shots = 0;
        int hurts = 0;

        bool operator==(const Outcome&) const = default;
    };
    const auto play = [this](bool reload) {
        const EnemyTurnTrace trace = RunEnemyTurn(3000, reload);
        EXPECT_EQ(trace.reloaded, reload) << trace.log;
        Outcome outcome;
        outcome.backToPlayer = trace.backToPlayer;
        outcome.orders = trace.ordersCarriedOut;
        outcome.gunnerTile = m_gunner->GetTile();
        outcome.gunnerFacing = m_gunner->m_facing.x;
        outcome.captainHitPoints = Captain().m_hitPoints;
        outcome.shots = trace.Count("projectile", false);
        outcome.hurts = trace.Count("hurt", false);
        return outcome;
    };
    const Outcome unsaved = play(false);
    ASSERT_TRUE(unsaved.backToPlayer);
    ASSERT_EQ(unsaved.orders.count(kAIOrderFire), 1u);

    // The same mission afresh, this time saved and loaded on the way.
    BuildMission();
    const Outcome saved = play(true);
    EXPECT_TRUE(saved == unsaved) << "captain " << saved.captainHitPoints << " vs " << unsaved.captainHitPoints
                                  << ", shots " << saved.shots << " vs " << unsaved.shots;
}

} // namespace
} // namespace zov
