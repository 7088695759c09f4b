#include "AIOrder.h"
#include "Action.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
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
#include "TestPointerConstants.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A mission saved in the middle of a turn, while a unit guards, aims or walks, loads to
// the same play: the 300 updates after the load are those of the game never saved.
// The fixture ship with the sample gunner facing the guarding captain, as in the
// enemy's turn tests.
class ActorStateSaveTest : public ::testing::Test
{
protected:
    static constexpr iVector2 kGunnerCell{7, 6};
    static constexpr iVector2 kCoverCell{5, 6};
    static constexpr uint64_t kSeed = 25;
    static constexpr int32_t kUpdatesAfterSave = 300;

    ActorStateSaveTest()
    {
        RegisterActionClasses();
        test::InstallPointerConstants();
    }

    ~ActorStateSaveTest() override { DestroyGlobalRandom(); }

    void BuildMission()
    {
        m_reloaded.reset();
        m_mission.reset();
        CreateGlobalRandom(kSeed);
        m_mission = std::make_unique<test::ActorTestShipMission>();
        m_mission->fixture.Base().Campaign().SetDifficultyName("Regular");
        m_captainId = m_mission->fixture.captain->m_id;

        Simulator& simulator = Sim();
        EntitySimulator& entities = simulator.GetEntitySimulator();
        entities.RemoveEntity(*m_mission->fixture.enemy, EntitySimulator::kRemoveSilent);
        entities.FlushRemovals();
        m_mission->fixture.enemy = nullptr;
        Actor& gunner = m_mission->fixture.SpawnActor(simulator, "enemy_gunner", kGunnerCell);
        m_gunnerId = gunner.m_id;
        auto tuned = std::make_shared<ActorDefinition>(gunner.GetActorDefinition());
        tuned->m_weaponDamageOverride = 3;
        gunner.SetActorDefinition(tuned);
        // Without posed characters nothing measures the aim rigs.
        gunner.m_aimRig.height = 45.0f;
        Captain().m_aimRig.height = 45.0f;
        EXPECT_NE(entities.SpawnGameObject(gunner.GetTilePosition(m_mission->fixture.Tile(kCoverCell)), "cover_low",
                                           false),
                  nullptr);
        entities.FlushAdds();
        Captain().m_activated = true;
        simulator.GetActorSimulator().GetActions().AddAction(Captain(), "guard");
    }

    Simulator& Sim() { return m_reloaded ? *m_reloaded->simulator : m_mission->simulator; }
    WorldState& World() { return m_reloaded ? *m_reloaded->world : m_mission->World(); }
    Actor& Captain() { return *World().FindActor(m_captainId); }
    Actor& Gunner() { return *World().FindActor(m_gunnerId); }

    // Saves as the game does (the context, then the world) and plays on in a world read
    // back from the bytes. The tuned definitions and aim rigs the test set by hand, which
    // no save holds, are carried over.
    void SaveAndReload()
    {
        OutputArchive out(4096);
        GameContext& oldContext = *World().GetContext();
        oldContext.Save(out);
        Sim().Save(out);
        const test::Bytes bytes = test::WrittenBytes(out);
        const Actor& oldGunner = Gunner();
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
        Actor* gunner = reloaded->world->FindActor(m_gunnerId);
        Actor* captain = reloaded->world->FindActor(m_captainId);
        ASSERT_NE(gunner, nullptr);
        ASSERT_NE(captain, nullptr);
        gunner->SetActorDefinition(oldGunner.GetActorDefinitionShared());
        gunner->m_aimRig = oldGunner.m_aimRig;
        captain->SetActorDefinition(oldCaptain.GetActorDefinitionShared());
        captain->m_aimRig = oldCaptain.m_aimRig;
        m_reloaded = std::move(reloaded);
    }

    std::string ActorLine(Actor& actor)
    {
        char line[400];
        const fpVector2 p = actor.m_physics.GetPosition();
        std::snprintf(line, sizeof(line),
                      " [%u (%.2f,%.2f) f%.0f hp%d cover%d guard%d aim%d lock%d a%.6f t%.6f %s s%d left%d path%d "
                      "ai%d order%d%s hold%.3f]",
                      actor.m_id, p.x, p.y, actor.m_facing.x, actor.m_hitPoints, actor.m_inCover ? 1 : 0,
                      actor.m_guarding ? 1 : 0, actor.m_aim.m_aiming ? 1 : 0, actor.m_aim.m_aimLocked ? 1 : 0,
                      actor.m_aim.m_aimAngle, actor.m_aim.m_targetAimAngle, actor.GetCurrentActionName().c_str(),
                      actor.m_actionState, actor.m_actionsLeft, actor.m_path.IsEmpty() ? 0 : 1, actor.m_aiState,
                      actor.m_aiOrder.kind, actor.m_aiOrder.pending ? "p" : "", actor.m_holdTimer);
        return line;
    }

    // Plays from the turns' start: the captain guards once its turn is idle, then the
    // enemy's turn runs. With save set, the game is saved and loaded at the first update
    // where the state holds; either way the lines of the kUpdatesAfterSave updates from
    // that point are returned (empty when the state never came).
    std::vector<std::string> Play(const std::function<bool()>& state, bool save)
    {
        BuildMission();
        std::vector<std::string> lines;
        Sim().GetTurnSimulator().StartTurns();
        bool guarded = false;
        bool reached = false;
        UserInput input;
        FrameTime frame;
        frame.m_step = 1.0f / 30.0f;
        for (int32_t update = 0; update < 4000; ++update) {
            if (!reached && state()) {
                reached = true;
                if (save) {
                    SaveAndReload();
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
            input.GetPointerState().Update(input);
            simulator.HandleInput(input);
            input.EndStep();
            simulator.Update(frame);
            test::StepAnimationMachines(world);
            if (reached) {
                const Actor* current = world.GetCurrentActor();
                uint32_t z = 0;
                uint32_t w = 0;
                GetGlobalRandom()->GetState(z, w);
                lines.push_back(std::to_string(z) + "/" + std::to_string(w) + " " + world.GetCurrentFaction() +
                                " current " +
                                std::to_string(current != nullptr ? current->m_id : 0) + " head " +
                                (world.m_sequenceQueue.m_sequences.empty()
                                     ? std::string("-")
                                     : std::string(world.m_sequenceQueue.m_sequences.front()->m_type)) +
                                ActorLine(Captain()) + ActorLine(Gunner()));
                if (static_cast<int32_t>(lines.size()) == kUpdatesAfterSave) {
                    break;
                }
            }
        }
        return lines;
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
    uint32_t m_gunnerId = 0;
    std::unique_ptr<ReloadedMission> m_reloaded;
};

// The actor rules' state goes into the actor record: a guarding, aiming or walked
// actor loads guarding, aiming and walked.
TEST_F(ActorStateSaveTest, GuardAimAndWalkStatesAreSavedWithTheActor)
{
    const struct
    {
        const char* state;
        std::function<void(Actor&)> set;
        std::function<bool(const Actor&)> kept;
    } cases[] = {
        {"guards", [](Actor& a) { a.m_guarding = true; }, [](const Actor& a) { return a.m_guarding; }},
        {"aims",
         [](Actor& a) {
             a.m_aim.m_aiming = true;
             a.m_aim.m_aimLocked = true;
             a.m_aim.m_aimAngle = 0.25f;
             a.m_aim.m_targetAimAngle = 0.5f;
             a.m_shotsFired = 2;
         },
         [](const Actor& a) {
             return a.m_aim.m_aiming && a.m_aim.m_aimLocked && a.m_aim.m_aimAngle == 0.25f &&
                    a.m_aim.m_targetAimAngle == 0.5f && a.m_shotsFired == 2;
         }},
        {"walked", [](Actor& a) { a.m_moved = true; }, [](const Actor& a) { return a.m_moved; }},
        {"charging", [](Actor& a) { a.m_charging = true; }, [](const Actor& a) { return a.m_charging; }},
    };
    for (const auto& c : cases) {
        BuildMission();
        EXPECT_FALSE(c.kept(Gunner())) << c.state;
        c.set(Gunner());
        SaveAndReload();
        EXPECT_TRUE(c.kept(Gunner())) << c.state;
    }
}

// Each line holds the program-wide generator's words too: a load that draws what the
// saved game would not have drawn (an entity made again) shows at once.
TEST_F(ActorStateSaveTest, AMissionSavedWhileAUnitGuardsAimsOrWalksPlaysOnTheSame)
{
    const struct
    {
        const char* state;
        std::function<bool()> holds;
    } cases[] = {
        // The captain guards through the enemy's turn.
        {"guards", [this] { return World().GetCurrentFaction() == "enemy" && Captain().m_guarding; }},
        // The gunner walks to the cover its order names, part of the way there.
        {"walks", [this] { return !Gunner().m_path.IsEmpty() && Gunner().GetTile() != kGunnerCell; }},
        // The gunner aims at the captain, its shot still to come.
        {"aims", [this] { return Gunner().m_aim.m_aiming; }},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> unsaved = Play(c.holds, false);
        ASSERT_EQ(static_cast<int32_t>(unsaved.size()), kUpdatesAfterSave) << c.state << ": never reached";
        const std::vector<std::string> saved = Play(c.holds, true);
        ASSERT_EQ(saved.size(), unsaved.size()) << c.state;
        for (size_t i = 0; i < unsaved.size(); ++i) {
            ASSERT_EQ(saved[i], unsaved[i]) << c.state << ": update " << i << " after the save";
        }
    }
}

} // namespace
} // namespace zov
