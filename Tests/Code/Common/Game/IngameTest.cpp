#include "Ingame.h"

#include "GameEngineRun.h"
#include "GameEvents.h"
#include "LoadingScreen.h"
#include "NullBackends.h"
#include "Persistent.h"
#include "Random.h"
#include "SaveSlots.h"
#include "SystemComponents.h"
#include "System.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zov {
namespace {

// What the stand-in games of one test saw, shared with the worker.
struct IngameRecord
{
    // Guards the two vectors, which the builder appends to on the worker; the counters and flags
    // below are atomics and need no lock.
    std::mutex mutex;
    std::vector<std::shared_ptr<Persistent>> campaigns;
    std::vector<std::thread::id> buildThreads;
    std::atomic<int> finished{0};
    std::atomic<int> updates{0};
    std::atomic<int> inputs{0};
    std::atomic<int> renders{0};
    std::atomic<int> destroyed{0};
    // Set by a test to make the running game ask for a loading screen; loadingBar then picks the
    // bar instead of the fade.
    std::atomic<bool> loading{false};
    std::atomic<bool> loadingBar{false};
};

// Takes every input it is given, so a refused press shows that the state held it back. Destruction
// is counted too, which lets a test tell a replaced game from one that is still alive.
class IngameFakeGame : public IIngameGame
{
public:
    IngameFakeGame(IngameRecord& record, std::shared_ptr<Persistent> campaign)
        : m_record(record), m_campaign(std::move(campaign))
    {
    }
    ~IngameFakeGame() override { ++m_record.destroyed; }

    void FinishOnMainThread() override { ++m_record.finished; }
    bool IsLoading() const override { return m_record.loading; }
    bool IsLoadingBar() const override { return m_record.loadingBar; }
    std::string GetLoadingText() const override { return "switching"; }
    void Update(const FrameTime&) override { ++m_record.updates; }
    bool HandleInput(UserInput&) override
    {
        ++m_record.inputs;
        return true;
    }
    void PreRender(RenderContext&, float) override {}
    void Render(RenderContext&) override { ++m_record.renders; }
    std::shared_ptr<Persistent> GetCampaign() const override { return m_campaign; }

private:
    // Only a reference: the record has to outlive each game, including one destroyed while the
    // engine stops.
    IngameRecord& m_record;
    std::shared_ptr<Persistent> m_campaign;
};

// The engine on the null back ends with the in-game state building stand-in games.
class IngameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_run.Start("IngameTest", 64, MakeNullBackends());
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
        // The hook runs before the lock is taken, so one that sleeps or waits for the main thread
        // does not hold the mutex meanwhile. The campaign is copied into the record first because
        // the return statement moves it away.
        SetIngameGameBuilder([this](SystemComponents&, std::shared_ptr<Persistent> campaign) {
            if (m_beforeBuild) {
                m_beforeBuild();
            }
            {
                std::lock_guard<std::mutex> lock(m_record.mutex);
                m_record.campaigns.push_back(campaign);
                m_record.buildThreads.push_back(std::this_thread::get_id());
            }
            return std::make_unique<IngameFakeGame>(m_record, std::move(campaign));
        });
    }

    void TearDown() override
    {
        // The engine stops before the builder is dropped, since the builder captures this fixture
        // and works on its members.
        m_run.Stop();
        SetIngameGameBuilder({});
    }

    // The message only asks for the change; up to 20 updates of 0.1 s carry it out. A failed
    // ASSERT here leaves this helper, not the test that called it.
    void EnterIngame()
    {
        System::HandleMessage(System::SystemMessage{System::kMessageChangeStateNow, System::kStateIngame});
        for (int i = 0; i < 20 && System::GetCurrentStateId() != System::kStateIngame; ++i) {
            System::Update(0.1f);
        }
        ASSERT_EQ(System::GetCurrentStateId(), System::kStateIngame);
    }

    // Usable only while the in-game state is current: the cast to a reference throws std::bad_cast
    // for another state.
    Ingame& State() { return dynamic_cast<Ingame&>(*System::GetCurrentState()); }

    // Updates (waiting for the worker between them) until done holds. Bounded by the
    // clock, not a count: on a loaded machine the worker's build takes longer.
    template <class Done>
    bool RunUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) {
                return true;
            }
            System::Update(0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look, since the final update may have met the condition just as the deadline
        // passed.
        return done();
    }

    // The pointer cast gives null while another state is current, which counts as not playing yet
    // instead of throwing. Phase 0 means that no loading screen is left.
    bool RunUntilPlaying()
    {
        return RunUntil([] {
            const StateSurface* state = System::GetCurrentState();
            const auto* ingame = dynamic_cast<const Ingame*>(state);
            return ingame && ingame->IsReady() && ingame->GetLoadingPhase() == 0;
        });
    }

    bool Accept()
    {
        UserInput input;
        input.Press("menu_accept", true);
        return State().HandleInput(input);
    }

    test::GameEngineRun m_run;
    IngameRecord m_record;
    // Runs on the worker at the start of each build when set. Assign it before entering the state,
    // because the worker reads it without a lock.
    std::function<void()> m_beforeBuild;
};

TEST_F(IngameTest, BuildsOnTheWorkerAndPlaysOnceTheLoadingScreenHasFaded)
{
    EnterIngame();
    EXPECT_EQ(State().GetGame(), nullptr);
    EXPECT_FALSE(Accept());
    ASSERT_TRUE(RunUntilPlaying());

    EXPECT_EQ(m_record.finished, 1);
    ASSERT_EQ(m_record.buildThreads.size(), 1u);
    EXPECT_NE(m_record.buildThreads[0], std::this_thread::get_id());
    EXPECT_NE(State().GetGame(), nullptr);
    // The number of updates made while waiting varies from run to run, so only the growth over one
    // more update is compared.
    const int updates = m_record.updates;
    System::Update(0.05f);
    EXPECT_GT(m_record.updates, updates);
    EXPECT_TRUE(Accept());
    // Exactly one, because the press made before the game existed was not kept for later.
    EXPECT_EQ(m_record.inputs, 1);
}

TEST_F(IngameTest, ANewCampaignTakesTheCurrentSlotsHeader)
{
    PersistentHeader saved;
    saved.SetDifficultyName("hard");
    // The header has to be in place before the state is entered, as the campaign given to the
    // builder is made from it.
    System::GetSystemComponents()->m_saveSlots->SetCurrentSaved(saved, "savegame_000.dat");
    EnterIngame();
    ASSERT_TRUE(RunUntilPlaying());
    std::lock_guard<std::mutex> lock(m_record.mutex);
    ASSERT_EQ(m_record.campaigns.size(), 1u);
    EXPECT_EQ(m_record.campaigns[0]->GetDifficultyName(), "hard");
}

TEST_F(IngameTest, ARestartBuildsANewGameFromTheSameCampaign)
{
    EnterIngame();
    ASSERT_TRUE(RunUntilPlaying());
    RestartGameEvent.Emit();
    System::Update(0.05f);
    // One update is enough to drop the old game. Without that, the wait below could succeed at
    // once on the game being replaced.
    EXPECT_EQ(m_record.destroyed, 1);
    ASSERT_TRUE(RunUntilPlaying());

    std::lock_guard<std::mutex> lock(m_record.mutex);
    ASSERT_EQ(m_record.campaigns.size(), 2u);
    // Compares pointers: the second build gets the very same campaign object, not an equal copy.
    EXPECT_EQ(m_record.campaigns[1], m_record.campaigns[0]);
    EXPECT_NE(m_record.campaigns[0], nullptr);
}

TEST_F(IngameTest, WithAFixedSeedEveryBuildDrawsTheSeedsSequence)
{
    // Program-wide: the other cases of this program must not build from it.
    SetFixedRandomSeed(31);
    // Clears the seed on every way out of the test, also when a failed ASSERT returns early.
    struct ClearSeed
    {
        ~ClearSeed() { ClearFixedRandomSeed(); }
    } clearSeed;
    std::vector<std::vector<uint32_t>> draws;
    m_beforeBuild = [&draws] {
        std::vector<uint32_t> values;
        for (int i = 0; i < 8; ++i) {
            values.push_back(GetGlobalRandom()->NextUInt());
        }
        draws.push_back(values);
    };
    EnterIngame();
    ASSERT_TRUE(RunUntilPlaying());
    // The main thread draws from the program-wide generator in between.
    Random* global = GetGlobalRandom();
    ASSERT_NE(global, nullptr);
    // If builds continued the main thread's sequence, this extra draw would shift the second
    // build's numbers.
    global->NextUInt();
    RestartGameEvent.Emit();
    System::Update(0.05f);
    ASSERT_TRUE(RunUntilPlaying());
    EXPECT_EQ(GetGlobalRandom(), global) << "the main thread keeps the program-wide generator";

    // The generator a fixed seed must lead to: seed 31 gives the pair 31 and 31 * 16052147 =
    // 497616557. Its first eight numbers are what each build has to see.
    Random reference(31u, 31u * 16052147u);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back(reference.NextUInt());
    }
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0], expected);
    EXPECT_EQ(draws[1], expected);
}

TEST_F(IngameTest, WithAFixedSeedTheGameStartsFromTheSameStateWhateverWasDrawnBefore)
{
    SetFixedRandomSeed(47);
    struct ClearSeed
    {
        ~ClearSeed() { ClearFixedRandomSeed(); }
    } clearSeed;
    m_beforeBuild = [] {
        for (int i = 0; i < 5; ++i) {
            GetGlobalRandom()->NextUInt();
        }
    };
    // The state the game takes over: the seed's sequence after the build's draws.
    Random reference(47u, 47u * 16052147u);
    // As many draws as the hook makes, so the reference stops where the build leaves off.
    for (int i = 0; i < 5; ++i) {
        reference.NextUInt();
    }
    uint32_t expectedZ = 0;
    uint32_t expectedW = 0;
    reference.GetState(expectedZ, expectedW);

    Random* global = GetGlobalRandom();
    ASSERT_NE(global, nullptr);
    // Front ends that drew nothing, a few and many numbers before the game.
    for (const int frontEndDraws : {0, 3, 1000}) {
        SCOPED_TRACE(frontEndDraws);
        for (int i = 0; i < frontEndDraws; ++i) {
            global->NextUInt();
        }
        // The first pass enters the state; the later ones restart it, so draws made while a game
        // exists are covered too.
        if (frontEndDraws == 0) {
            EnterIngame();
        } else {
            RestartGameEvent.Emit();
            System::Update(0.05f);
        }
        const int finished = m_record.finished;
        // Waits for the finish and not for play: the condition is checked right after the update
        // that finished the game, before further updates could draw.
        ASSERT_TRUE(RunUntil([&] { return m_record.finished > finished; }));
        uint32_t z = 0;
        uint32_t w = 0;
        global->GetState(z, w);
        EXPECT_EQ(z, expectedZ);
        EXPECT_EQ(w, expectedW);
    }
}

TEST_F(IngameTest, WithoutAFixedSeedTheGameKeepsTheProgramWideSequence)
{
    Random* global = GetGlobalRandom();
    ASSERT_NE(global, nullptr);
    // A recognisable state that must come back untouched, which shows that neither entering nor
    // finishing the game reseeds or draws.
    global->SetState(12345u, 678u);
    EnterIngame();
    ASSERT_TRUE(RunUntil([this] { return m_record.finished > 0; }));
    uint32_t z = 0;
    uint32_t w = 0;
    global->GetState(z, w);
    EXPECT_EQ(z, 12345u);
    EXPECT_EQ(w, 678u);
}

TEST_F(IngameTest, AnEncounterSwitchFadesOutUnlessItIsABar)
{
    struct Case
    {
        bool bar;
        // A fade passes through phase 1 before it reaches 2, where the screen covers the game; a
        // bar is at 2 after the first update.
        int32_t phaseAfterOneUpdate;
    };
    EnterIngame();
    ASSERT_TRUE(RunUntilPlaying());
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.bar ? "bar" : "fade");
        m_record.loadingBar = c.bar;
        m_record.loading = true;
        System::Update(0.05f);
        EXPECT_EQ(State().GetLoadingPhase(), c.phaseAfterOneUpdate);
        EXPECT_EQ(State().GetLoadingScreen().GetText(), "switching");
        EXPECT_FALSE(Accept());
        EXPECT_TRUE(RunUntil([this] { return State().GetLoadingPhase() == 2; }));

        const int updates = m_record.updates;
        System::Update(0.05f);
        EXPECT_EQ(m_record.updates, updates) << "the game runs behind the loading screen";
        // Ending the load brings the state back to phase 0, so the next case starts from a playing
        // game again.
        m_record.loading = false;
        EXPECT_TRUE(RunUntilPlaying());
    }
}

TEST_F(IngameTest, ALoadFailureDuringTheBuildIsHandledOnTheMainThread)
{
    std::atomic<bool> failedSeenOnWorker{false};
    std::atomic<Ingame*> state{nullptr};
    m_beforeBuild = [&] {
        // The build may start before the main thread has looked the state up.
        while (state.load() == nullptr) {
            std::this_thread::yield();
        }
        LoadFailedEvent.Emit();
        failedSeenOnWorker = state.load()->HasLoadFailed();
    };
    EnterIngame();
    // Releases the worker waiting in the hook, which needs the state's address to read its flag
    // right after the event.
    state = &State();
    ASSERT_TRUE(RunUntil([&] { return System::GetCurrentStateId() == System::kStateMenus; }));
    EXPECT_FALSE(failedSeenOnWorker) << "the worker must not touch the state's flags";
    EXPECT_EQ(m_record.updates, 0);
    EXPECT_EQ(m_record.renders, 0);
    // The build still completes after the failure, and its game is destroyed without one update or
    // render.
    EXPECT_EQ(m_record.destroyed, 1);
}

TEST_F(IngameTest, LeavingWhileTheBuildRunsWaitsForIt)
{
    std::atomic<bool> building{false};
    m_beforeBuild = [&] {
        building = true;
        // Keeps the build running long enough for the change of state to begin while the worker is
        // still inside it.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    EnterIngame();
    ASSERT_TRUE(RunUntil([&] { return building.load(); }));
    System::HandleMessage(System::SystemMessage{System::kMessageChangeStateNow, System::kStateMenus});
    for (int i = 0; i < 20 && System::GetCurrentStateId() != System::kStateMenus; ++i) {
        System::Update(0.05f);
    }
    ASSERT_EQ(System::GetCurrentStateId(), System::kStateMenus);
    // The game built after the state began to go is destroyed with it, and the
    // build's completion finds no state to finish.
    EXPECT_EQ(m_record.campaigns.size(), 1u);
    EXPECT_EQ(m_record.destroyed, 1);
    // Further updates give a completion already queued for the main thread its chance to run.
    for (int i = 0; i < 5; ++i) {
        System::Update(0.05f);
    }
    EXPECT_EQ(m_record.finished, 0);
    EXPECT_TRUE(m_run.errors.empty());
}

} // namespace
} // namespace zov
