/*
 * Starts the whole engine over the repository's game data with null back ends and checks start-up,
 * updates, rendering, errors and shutdown. Recording hooks and ProbeState objects write what they
 * see into one global Probe, and each hook entry also lists the services that exist at that
 * moment, which turns the order of creation and teardown into comparable text. SetUp and Stop
 * follow a fixed order of engine calls, and SetUp resets the probe. Settle brings the engine to an
 * idle state before a test looks at steady behaviour.
 */
#include "System.h"

#include "Assert.h"
#include "DebugDraw.h"
#include "FrameTime.h"
#include "GameHooks.h"
#include "InputHandler.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MainError.h"
#include "NullBackends.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "PlatformComponents.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "StateSurface.h"
#include "SystemComponents.h"
#include "SystemEvents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadedWorkQueue.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {

// An empty class is enough: make_shared needs a complete type, and the tests look only at whether
// such an object is alive.
class SaveSlots
{
};

namespace {

// What the test's game and states saw. Reset by each test's start.
struct Probe
{
    std::vector<std::string> m_events;
    // Weak, so that the probe can tell whether the slots exist without keeping them alive past the
    // engine's shutdown.
    std::weak_ptr<SaveSlots> m_saveSlots;
    SystemComponents* m_setupComponents = nullptr;
    System::MessageHandler m_setupHandler;
    std::vector<int32_t> m_createdStates;
    int m_updates = 0;
    int m_renders = 0;
    FrameTime m_lastTime;
    bool m_throwInUpdate = false;
    bool m_logErrorInUpdate = false;
    // Set at the very end of ProbeState::Update, so false means that the call was cut short.
    bool m_updateFinished = false;
};

// A global is needed because the engine constructs the states itself and the test has no way to
// hand them an object of its own.
Probe& GetProbe()
{
    static Probe probe;
    return probe;
}

// The engine services in existence, as one text.
std::string Services()
{
    // Words are added in this fixed order, whatever the order of creation, each with a leading
    // space. With no service alive the text is empty, and a hook's entry then ends at its colon.
    std::string text;
    if (AreWorkQueuesCreated()) {
        text += " queues";
    }
    if (SettingsHandler::TryGet()) {
        text += " settings";
    }
    if (!GetProbe().m_saveSlots.expired()) {
        text += " slots";
    }
    if (LocalizationHandler::TryGet()) {
        text += " language";
    }
    if (System::GetSystemComponents()) {
        text += " components";
    }
    if (DebugDraw::Exists()) {
        text += " debugdraw";
    }
    if (GetGlobalRandom()) {
        text += " random";
    }
    if (System::GetCurrentState()) {
        text += " state";
    }
    return text;
}

void Record(const std::string& hook)
{
    GetProbe().m_events.push_back(hook + ":" + Services());
}

// A game state that reports what the engine does with it.
template <int32_t Id>
class ProbeState : public StateSurface
{
public:
    // Noting the id on construction lets a test see which states were made, and in what order,
    // even after they are gone.
    ProbeState(const System::MessageHandler&, SystemComponents&) { GetProbe().m_createdStates.push_back(Id); }

    void Update(const FrameTime& time) override
    {
        Probe& probe = GetProbe();
        ++probe.m_updates;
        probe.m_lastTime = time;
        if (probe.m_throwInUpdate) {
            throw AssertReleaseError("state update failed");
        }
        if (probe.m_logErrorInUpdate) {
            std::ostringstream message;
            message << "logged failure";
            // Logging at this level does not return normally: inside a state it leaves Update,
            // elsewhere it throws MainError, and on the worker it fails the job. The line that
            // sets m_updateFinished is then never reached.
            LogMessage(0, static_cast<LogHandler::LevelType>(5), message, __FILE__, __LINE__, "", "");
        }
        probe.m_updateFinished = true;
    }

    void Render(RenderContext&) override { ++GetProbe().m_renders; }
};

GameHooks MakeRecordingHooks()
{
    GameHooks hooks;
    hooks.m_registerGameSettings = [] {
        // The hooks record before they do their work, so an entry shows the services as they were
        // on entry.
        Record("registerGameSettings");
        SettingsHandler::GetInstance()->LoadDeclarations("Definitions/settings.xml");
        SettingsHandler::GetInstance()->LoadDeclarations("Definitions/settings_game.xml");
    };
    hooks.m_getGameVersionText = [] { return std::string("3.5.2.1"); };
    hooks.m_registerGameTypes = [] {
        Record("registerGameTypes");
        // Only 0, 1 and 4 have factories, so a test that asks for another id ends up in a fallback
        // state.
        System::RegisterState<ProbeState<0>>(0);
        System::RegisterState<ProbeState<1>>(1);
        System::RegisterState<ProbeState<4>>(4);
    };
    hooks.m_createBlurScreen = [] { Record("createBlurScreen"); };
    hooks.m_createSaveSlots = [] {
        Record("createSaveSlots");
        auto slots = std::make_shared<SaveSlots>();
        // The probe keeps a weak reference; the returned pointer is what keeps the slots alive.
        GetProbe().m_saveSlots = slots;
        return slots;
    };
    hooks.m_loadStartupDefinitions = [] { Record("loadStartupDefinitions"); };
    hooks.m_gameSetup = [](SystemComponents& components, const System::MessageHandler& handler) {
        Record("gameSetup");
        GetProbe().m_setupComponents = &components;
        GetProbe().m_setupHandler = handler;
    };
    hooks.m_gameShutdown = [] { Record("gameShutdown"); };
    hooks.m_destroyBlurScreen = [] { Record("destroyBlurScreen"); };
    return hooks;
}

// Starts the engine the way the program entry does, over the repository's
// game data, with the null back ends (no window, no audio device) and the
// test's game hooks.
class SystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetProbe() = Probe();
        const std::filesystem::path user = test::FreshTempDir("SystemTest") / "User";
        std::filesystem::create_directories(user);

        // The hooks and the error handler go in before the first engine call, so that hook calls
        // and errors during start-up are caught too.
        System::SetGameHooks(MakeRecordingHooks());
        System::SetErrorHandler([this](const std::string& text) { m_errors.push_back(text); });
        System::SetQuitHandler({});
        System::PreInit();
        // The settings hook loads files from Definitions/, so the game data is mounted before the
        // registration and start-up calls below.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", user);
        RegisterCodeSettings();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(64, 64), iRect(0, 0, 64, 64));
        m_input = std::make_unique<InputHandler>();
        PlatformBackends backends = MakeNullBackends();
        backends.m_createQuadBatch = [this](int maxQuads) {
            auto batch = std::make_unique<NullTextureBatch>(static_cast<size_t>(maxQuads));
            // The batch is owned by the returned pointer. The raw one kept for the tests may be
            // used only while the engine still holds the batch, so not after Stop.
            m_quads = batch.get();
            return batch;
        };
        backends.m_createPrimitiveBatch = [this] {
            auto batch = std::make_unique<NullPrimitiveBatch>();
            m_primitives = batch.get();
            return batch;
        };
        m_textures = std::make_shared<NullTextureDevice>();
        backends.m_textureDevice = m_textures;
        m_platform = std::make_shared<PlatformComponents>(m_input.get(), std::move(backends));
        System::Init(m_platform, false);
        // Set after Init, so an Init that throws is not followed by the exit sequence. It comes
        // before the assert, so that reported errors still lead to a proper shutdown in TearDown.
        m_running = true;
        ASSERT_TRUE(m_errors.empty()) << m_errors.front();
    }

    void TearDown() override
    {
        // Tests of the shutdown call Stop themselves; the flag keeps it from running twice.
        if (m_running) {
            Stop();
        }
    }

    // The program entry's exit sequence.
    void Stop()
    {
        m_running = false;
        // The order matters. The queues go first, so no job runs during the shutdown, and the
        // input handler goes last because the platform components were given a raw pointer to it.
        DestroyWorkQueues();
        System::Shutdown();
        System::PostShutdown();
        m_platform.reset();
        m_input.reset();
    }

    // Updates of dt until the first state is in place and the fade is over.
    void Settle()
    {
        // From a fresh start this takes five updates: end of the empty fade-out, creation, two
        // fade-in steps, idle. The limit of 20 keeps a stuck transition from looping for ever.
        for (int i = 0; i < 20 && (System::GetTransitionPhase() != System::kPhaseIdle); ++i) {
            System::Update(0.1f);
        }
        ASSERT_NE(System::GetCurrentState(), nullptr);
    }

    void RenderOneView()
    {
        RenderContext context;
        context.screenIndex = 0;
        System::RenderView(context);
    }

    std::vector<std::string> m_errors;
    std::unique_ptr<InputHandler> m_input;
    std::shared_ptr<PlatformComponents> m_platform;
    NullTextureBatch* m_quads = nullptr;
    NullPrimitiveBatch* m_primitives = nullptr;
    // Shared with the test, so the count of live images can still be read after the engine and the
    // platform are gone.
    std::shared_ptr<NullTextureDevice> m_textures;
    bool m_running = false;
};

TEST_F(SystemTest, StartupCallsTheGameAndMakesTheServicesInOrder)
{
    // "slots" is missing from the createSaveSlots entry because the hook records before it makes
    // them; it first shows in the entry after.
    const std::vector<std::string> expected = {
        "registerGameSettings: settings",
        "registerGameTypes: settings",
        "createBlurScreen: settings",
        "createSaveSlots: queues settings",
        "loadStartupDefinitions: queues settings slots language components debugdraw random",
        "gameSetup: queues settings slots language components debugdraw random",
    };
    EXPECT_EQ(GetProbe().m_events, expected);
    EXPECT_EQ(GetProbe().m_setupComponents, System::GetSystemComponents());
    ASSERT_NE(System::GetSystemComponents(), nullptr);
    const SystemComponents& components = *System::GetSystemComponents();
    EXPECT_EQ(components.m_inputHandler, m_input.get());
    EXPECT_NE(components.m_assetHandler, nullptr);
    EXPECT_NE(components.m_fontSet, nullptr);
    EXPECT_NE(components.m_debugFont, nullptr);
    EXPECT_NE(components.m_menuComponents, nullptr);
    EXPECT_EQ(System::GetCurrentState(), nullptr) << "the first state comes with the second update";
}

TEST_F(SystemTest, BackEndsComeFromThePlatform)
{
    const SystemComponents& components = *System::GetSystemComponents();
    EXPECT_NE(components.m_soundPlayer, nullptr);
    EXPECT_NE(components.m_firstMusicPlayer, nullptr);
    EXPECT_NE(components.m_secondMusicPlayer, nullptr);
    ASSERT_NE(m_quads, nullptr);
    ASSERT_NE(m_primitives, nullptr);
    EXPECT_EQ(m_quads->GetMaxQuads(), 2047u);
    // The fonts' pages were made on the platform's texture device.
    EXPECT_GT(m_textures->GetLiveImageCount(), 0u);
}

TEST_F(SystemTest, FadeCoversTheViewUntilTheFirstStateHasFadedIn)
{
    // Passes of one view drawn now; the fade is the one with a colour.
    const auto passesOfOneView = [this] {
        // The flush count runs on from the start of the engine, so the passes of one view are the
        // difference around it.
        const size_t before = m_primitives->GetFlushCount();
        RenderOneView();
        return m_primitives->GetFlushCount() - before;
    };

    // Before the first update the screen is black: opaque black.
    const size_t blackPasses = passesOfOneView();
    EXPECT_EQ(m_primitives->GetLastColor(), 0xFF000000u);

    // Half-way through the fade-in: alpha 0.5 of 255, truncated.
    System::Update(0.1f);
    System::Update(0.1f);
    System::Update(0.1f);
    ASSERT_EQ(System::GetTransitionPhase(), System::kPhaseFadeIn);
    EXPECT_EQ(passesOfOneView(), blackPasses);
    EXPECT_EQ(m_primitives->GetLastColor(), 127u << 24);
    // One and not two: the view drawn before the first update had no state to render.
    EXPECT_EQ(GetProbe().m_renders, 1);

    // Faded in: the state draws and the fade pass is gone.
    Settle();
    // ProbeState draws nothing, so the one pass missing from the count is the fade.
    EXPECT_EQ(passesOfOneView(), blackPasses - 1);
    EXPECT_EQ(GetProbe().m_renders, 2);
}

TEST_F(SystemTest, ShutdownReleasesTheTexturesOfTheEngine)
{
    Stop();
    EXPECT_EQ(m_textures->GetLiveImageCount(), 0u);
}

TEST_F(SystemTest, ShutdownTearsDownInReverse)
{
    Settle();
    GetProbe().m_events.clear();
    Stop();
    // By the time of gameShutdown the queues, the slots, the components and the current state are
    // already gone, while settings, language, debug drawing and random can still be used there.
    // Nothing on the list is left for destroyBlurScreen.
    const std::vector<std::string> expected = {
        "gameShutdown: settings language debugdraw random",
        "destroyBlurScreen:",
    };
    EXPECT_EQ(GetProbe().m_events, expected);
    EXPECT_EQ(SystemEvents::TryGet(), nullptr);
    EXPECT_EQ(LogHandler::TryGet(), nullptr);
}

TEST_F(SystemTest, FirstStateFadesInAfterTwoUpdates)
{
    System::Update(0.01f);
    EXPECT_EQ(System::GetCurrentState(), nullptr);
    System::Update(0.01f);
    EXPECT_EQ(GetProbe().m_createdStates, std::vector<int32_t>{0});
    EXPECT_EQ(System::GetCurrentStateId(), System::kStateLogos);
    EXPECT_FLOAT_EQ(System::GetFadeAlpha(), 1.0f);
    // The flag was read from the time passed to the state's own Update, so a new state is already
    // updated in the update that made it, while the screen is still black.
    EXPECT_TRUE(GetProbe().m_lastTime.m_inTransition);
}

TEST_F(SystemTest, StepIsClampedToATenthOfASecond)
{
    Settle();
    const float before = System::GetTotalTime();
    // The 0.15 s above the limit are dropped, not carried over: total time advances by 0.1 as
    // well.
    System::Update(0.25f);
    EXPECT_FLOAT_EQ(GetProbe().m_lastTime.m_step, 0.1f);
    EXPECT_NEAR(System::GetTotalTime() - before, 0.1f, 1e-5f);
    EXPECT_NEAR(GetProbe().m_lastTime.m_totalTime, System::GetTotalTime(), 1e-5);
    EXPECT_FALSE(GetProbe().m_lastTime.m_inTransition);

    System::Update(0.05f);
    EXPECT_FLOAT_EQ(GetProbe().m_lastTime.m_step, 0.05f);
}

TEST_F(SystemTest, WorkerFailureIsReportedAndStopsTheState)
{
    Settle();
    GetThreadedWorkQueue()->Push([] { throw std::runtime_error("x"); });

    // The failure reaches the error handler at the first update after the
    // worker recorded it; that update no longer runs the state.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The job runs on another thread, so the test has to poll. If no failure arrives within ten
    // seconds the loop ends and the comparison below fails.
    while (m_errors.empty() && std::chrono::steady_clock::now() < deadline) {
        // Taken anew in each round, so the check below covers exactly the update that reported the
        // failure.
        const int updatesBefore = GetProbe().m_updates;
        System::Update(0.01f);
        if (!m_errors.empty()) {
            EXPECT_EQ(GetProbe().m_updates, updatesBefore);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m_errors, std::vector<std::string>{"Worker thread: x"});
    EXPECT_TRUE(System::HasError());

    // The error stays set: later updates and views still run without throwing, but leave the state
    // alone.
    const int updates = GetProbe().m_updates;
    const int renders = GetProbe().m_renders;
    System::Update(0.01f);
    RenderOneView();
    EXPECT_EQ(GetProbe().m_updates, updates);
    EXPECT_EQ(GetProbe().m_renders, renders);
}

TEST_F(SystemTest, FailedStateUpdateIsReportedOnceAndTheStateIsLeftAlone)
{
    Settle();
    GetProbe().m_throwInUpdate = true;
    System::Update(0.01f);
    EXPECT_EQ(m_errors, std::vector<std::string>{"state update failed"});
    EXPECT_TRUE(System::HasError());

    const int updates = GetProbe().m_updates;
    System::Update(0.01f);
    RenderOneView();
    EXPECT_EQ(GetProbe().m_updates, updates);
    // Settle only updates and the one view was drawn after the error, so the state has never been
    // rendered.
    EXPECT_EQ(GetProbe().m_renders, 0);
    EXPECT_EQ(m_errors.size(), 1u);
}

TEST_F(SystemTest, ErrorLoggedInsideAStateEndsThatCallOnly)
{
    Settle();
    GetProbe().m_logErrorInUpdate = true;
    GetProbe().m_updateFinished = false;
    EXPECT_NO_THROW(System::Update(0.01f));
    EXPECT_FALSE(GetProbe().m_updateFinished);
    EXPECT_TRUE(System::HasError());
    // Unlike an exception thrown by the state, an error that was logged does not go to the error
    // handler as well; HasError is the sign of it.
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(SystemTest, ErrorLoggedOutsideAStateEndsTheProgram)
{
    std::ostringstream message;
    message << "fatal outside";
    // With no state call around it the log call throws to its caller, so the program entry can end
    // the program.
    try {
        LogMessage(0, static_cast<LogHandler::LevelType>(5), message, __FILE__, __LINE__, "", "");
        ADD_FAILURE() << "no MainError";
    } catch (const MainError& error) {
        EXPECT_STREQ(error.what(), "fatal outside");
    }
}

TEST_F(SystemTest, ErrorLoggedOnTheWorkerFailsItsJob)
{
    // The logged text takes the same way as an exception thrown by a job: it is kept until an
    // update on this thread reports it with the "Worker thread: " prefix.
    GetThreadedWorkQueue()->Push([] {
        std::ostringstream message;
        message << "worker log";
        LogMessage(0, static_cast<LogHandler::LevelType>(5), message, __FILE__, __LINE__, "", "");
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_errors.empty() && std::chrono::steady_clock::now() < deadline) {
        System::Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(m_errors, std::vector<std::string>{"Worker thread: worker log"});
}

TEST_F(SystemTest, OutOfRangeRequestsEndInTheFirstState)
{
    Settle();
    for (const int32_t value : {-1, 9, INT32_MIN}) {
        SCOPED_TRACE(value);
        // Each round goes to state 1 first. Otherwise the engine would still be in state 0 from
        // the round before, and ending there would prove nothing.
        System::HandleMessage(System::SystemMessage{System::kMessageChangeStateNow, 1});
        Settle();
        ASSERT_EQ(System::GetCurrentStateId(), 1);
        System::HandleMessage(System::SystemMessage{System::kMessageChangeStateNow, value});
        Settle();
        EXPECT_EQ(System::GetCurrentStateId(), System::kStateLogos);
        EXPECT_NE(System::GetCurrentState(), nullptr);
    }
}

TEST_F(SystemTest, QuitMessageRunsTheQuitHandlerWhenThereIsOne)
{
    // SetUp installed an empty handler, so this first message must be harmless and return 0.
    EXPECT_EQ(System::HandleMessage(System::SystemMessage{System::kMessageQuit, 0}), 0);
    int quits = 0;
    System::SetQuitHandler([&quits] { ++quits; });
    System::HandleMessage(System::SystemMessage{System::kMessageQuit, 0});
    // The handler refers to a local variable, so it is taken out before that variable goes out of
    // scope.
    System::SetQuitHandler({});
    EXPECT_EQ(quits, 1);
}

TEST_F(SystemTest, SecondRegistrationOfCodeSettingsChangesNothing)
{
    SettingsHandler& settings = *SettingsHandler::GetInstance();
    EXPECT_EQ(settings.GetString("Version"), "3.5.2.1");
    // Declaring settings at start-up does not count as a change.
    EXPECT_FALSE(settings.IsDirty());
    // A value set by hand makes the second registration visible: if it declared the setting
    // afresh, 0.25 would be lost.
    settings.SetValue("MusicVolume", Variant::Value(0.25f));
    RegisterCodeSettings();
    EXPECT_FLOAT_EQ(settings.GetFloat("MusicVolume"), 0.25f);
}

} // namespace
} // namespace zov
