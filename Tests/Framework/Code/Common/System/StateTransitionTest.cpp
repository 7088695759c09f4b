/*
 * Drives StateTransition by hand, with chosen time steps, and checks its phase, its fade alpha and
 * the order in which states are deleted and made. The registered factories build JournalState
 * objects, which write their creation and deletion into a journal shared with the fixture; the
 * asset flush callback writes there too, so one list shows the whole order. Most tests settle in a
 * start state, send a request and then step or settle again. A fade lasts 0.2 s each way, which is
 * where the expected alpha values come from.
 */
#include "StateTransition.h"

#include "StateSurface.h"
#include "SystemComponents.h"

#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

// Records which states were made and deleted, in order.
struct Journal
{
    std::vector<std::string> m_events;
};

// Holds the journal by reference and writes to it from the destructor, so the journal must outlive
// the state.
class JournalState : public StateSurface
{
public:
    JournalState(Journal& journal, int32_t id) : m_journal(journal), m_id(id)
    {
        m_journal.m_events.push_back("create " + std::to_string(m_id));
    }
    ~JournalState() override { m_journal.m_events.push_back("delete " + std::to_string(m_id)); }

private:
    Journal& m_journal;
    int32_t m_id;
};

class StateTransitionTest : public ::testing::Test
{
protected:
    void RegisterStates(std::initializer_list<int32_t> ids)
    {
        for (const int32_t id : ids) {
            // The id is captured by value because the factory runs long after this loop has ended.
            m_transition.Register(id, [this, id](const System::MessageHandler&, SystemComponents&) {
                return std::unique_ptr<StateSurface>(std::make_unique<JournalState>(m_journal, id));
            });
        }
    }

    void Step(float seconds)
    {
        // The message handler is left empty, as JournalState sends no messages. The last argument
        // is the flush callback, journalled to show its place between deletion and creation.
        m_transition.Update(seconds, {}, m_components, [this] { m_journal.m_events.push_back("flush"); });
    }

    // Runs transition updates until the switch is over; the number it took.
    int Settle(float seconds)
    {
        int steps = 0;
        // The limit of 100 keeps a switch that never finishes from hanging the test; the checks
        // after it then fail instead.
        while (m_transition.IsInProgress() && steps < 100) {
            Step(seconds);
            ++steps;
        }
        return steps;
    }

    // Starts the engine's way and settles in the requested state.
    void StartIn(int32_t id)
    {
        m_transition.Start(id);
        Settle(0.1f);
        // Drops the events of getting here, so a test's journal begins with its own request.
        m_journal.m_events.clear();
    }

    void Send(int32_t type, int32_t value) { m_transition.Apply(System::SystemMessage{type, value}); }

    // Declared before m_transition and therefore destroyed after it: a state deleted together with
    // the transition can still write its last line here.
    Journal m_journal;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    StateTransition m_transition;
};

TEST_F(StateTransitionTest, FirstRunEndsTheEmptyFadeOutThenCreatesTheFirstState)
{
    RegisterStates({0, 4});
    m_transition.Start(System::kStateLogos);
    EXPECT_EQ(m_transition.GetStateId(), System::kStateNone);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 1.0f);

    // With no state to fade from, the screen is black at once and even 0.01 s ends the fade-out.
    // The journal gets a flush but no deletion.
    Step(0.01f);
    EXPECT_EQ(m_transition.GetPhase(), System::kPhaseSwitching);
    EXPECT_EQ(m_journal.m_events, (std::vector<std::string>{"flush"}));
    Step(0.01f);
    EXPECT_EQ(m_transition.GetStateId(), System::kStateLogos);
    EXPECT_EQ(m_transition.GetPhase(), System::kPhaseFadeIn);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 1.0f);
    EXPECT_EQ(m_journal.m_events, (std::vector<std::string>{"flush", "create 0"}));
}

// The fade timeline of one switch, update by update.
TEST_F(StateTransitionTest, FadeTimelineAtTenthOfASecondSteps)
{
    RegisterStates({1, 2});
    StartIn(1);
    Send(System::kMessageChangeState, 2);

    struct Expected
    {
        float m_alpha;
        System::TransitionPhase m_phase;
        int32_t m_stateId;
        size_t m_events; // journal entries by then
    };
    // A step of 0.1 s is half of a fade, so alpha moves by 0.5. The third update adds two entries,
    // "delete 1" and "flush", and the fourth adds "create 2", after which the count stays at 3.
    const Expected timeline[] = {
        {0.5f, System::kPhaseFadeOut, 1, 0},   // fading out
        {1.0f, System::kPhaseFadeOut, 1, 0},   // black from 0.2 s
        {1.0f, System::kPhaseSwitching, 1, 2}, // old state deleted, assets flushed
        {1.0f, System::kPhaseFadeIn, 2, 3},    // new state made, still black
        {0.5f, System::kPhaseFadeIn, 2, 3},    {0.0f, System::kPhaseFadeIn, 2, 3},
        {0.0f, System::kPhaseIdle, 2, 3}, // switch over
    };
    for (size_t i = 0; i < std::size(timeline); ++i) {
        Step(0.1f);
        SCOPED_TRACE("update " + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(m_transition.GetAlpha(), timeline[i].m_alpha);
        EXPECT_EQ(m_transition.GetPhase(), timeline[i].m_phase);
        EXPECT_EQ(m_transition.GetStateId(), timeline[i].m_stateId);
        EXPECT_EQ(m_journal.m_events.size(), timeline[i].m_events);
    }
    EXPECT_EQ(m_journal.m_events, (std::vector<std::string>{"delete 1", "flush", "create 2"}));
}

TEST_F(StateTransitionTest, FadeOutEndingShortOfBlackHoldsBlackOneUpdateBeforeDeleting)
{
    RegisterStates({1, 2});
    StartIn(1);
    Send(System::kMessageChangeState, 2);

    // 0.15 / 0.2 gives 0.75. The second step reaches 0.30 s, past the end, and alpha is capped at
    // 1. That update leaves the old state alone so that a fully black frame comes before the
    // deletion in the third.
    Step(0.15f);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 0.75f);
    Step(0.15f);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 1.0f);
    EXPECT_TRUE(m_journal.m_events.empty());
    Step(0.15f);
    EXPECT_EQ(m_journal.m_events, (std::vector<std::string>{"delete 1", "flush"}));
}

TEST_F(StateTransitionTest, FirstRequestOfAFadeOutWins)
{
    RegisterStates({1, 2, 3});
    StartIn(1);
    Send(System::kMessageChangeState, 2);
    // Once the fade-out to 2 is running, a change, a restart and a next request are all ignored.
    Send(System::kMessageChangeState, 3);
    Send(System::kMessageRestartState, 0);
    Send(System::kMessageNextState, 0);
    Settle(0.1f);
    EXPECT_EQ(m_transition.GetStateId(), 2);
}

TEST_F(StateTransitionTest, ChangeNowDuringAFadeInDeletesAtTheNextUpdate)
{
    RegisterStates({1, 2, 3});
    StartIn(1);
    Send(System::kMessageChangeState, 2);
    while (m_transition.GetPhase() != System::kPhaseFadeIn) {
        Step(0.1f);
    }
    Step(0.1f); // half-way through the fade-in
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 0.5f);
    m_journal.m_events.clear();

    // The immediate request skips the fade-out: alpha jumps from 0.5 to 1 before any update runs,
    // and the next update, however short, deletes state 2.
    Send(System::kMessageChangeStateNow, 3);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 1.0f);
    Step(0.01f);
    EXPECT_EQ(m_journal.m_events, (std::vector<std::string>{"delete 2", "flush"}));
    Step(0.01f);
    EXPECT_EQ(m_transition.GetStateId(), 3);
    EXPECT_EQ(m_transition.GetPhase(), System::kPhaseFadeIn);
}

TEST_F(StateTransitionTest, RequestDuringAFadeInStartsANewFadeOutFromClear)
{
    RegisterStates({1, 2, 3});
    StartIn(1);
    Send(System::kMessageChangeState, 2);
    while (m_transition.GetPhase() != System::kPhaseFadeIn) {
        Step(0.1f);
    }
    // The fade-in has just begun and the screen is still black, yet the new fade-out counts from
    // clear: 0.05 / 0.2 gives 0.25.
    Send(System::kMessageChangeState, 3);
    EXPECT_EQ(m_transition.GetPhase(), System::kPhaseFadeOut);
    Step(0.05f);
    EXPECT_FLOAT_EQ(m_transition.GetAlpha(), 0.25f);
    Settle(0.1f);
    EXPECT_EQ(m_transition.GetStateId(), 3);
}

// Where each request ends, from a given state, with every state registered.
TEST_F(StateTransitionTest, RequestTargets)
{
    struct Case
    {
        int32_t m_from;
        int32_t m_type;
        int32_t m_value;
        int32_t m_expected;
    };
    // Values outside 0 to 6 end in state 0, both for a faded and for an immediate change. The next
    // request adds one to the current id and wraps from 6 to 0.
    const Case cases[] = {
        {1, System::kMessageChangeState, 9, 0},         {1, System::kMessageChangeState, 6, 6},
        {1, System::kMessageChangeState, 7, 0},         {1, System::kMessageChangeState, -1, 0},
        {1, System::kMessageChangeState, INT32_MIN, 0}, {1, System::kMessageChangeStateNow, -5, 0},
        {1, System::kMessageChangeStateNow, 100, 0},    {5, System::kMessageNextState, 0, 6},
        {6, System::kMessageNextState, 0, 0},           {2, System::kMessageNextState, 0, 3},
        {3, System::kMessageRestartState, 0, 3},
    };
    RegisterStates({0, 1, 2, 3, 4, 5, 6});
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.m_from) + " type " + std::to_string(c.m_type) + " value " +
                     std::to_string(c.m_value));
        StartIn(c.m_from);
        ASSERT_EQ(m_transition.GetStateId(), c.m_from);
        Send(c.m_type, c.m_value);
        Settle(0.1f);
        EXPECT_EQ(m_transition.GetStateId(), c.m_expected);
        EXPECT_NE(m_transition.GetState(), nullptr);
    }
}

// An id without a factory never leaves the engine without a state.
TEST_F(StateTransitionTest, UnregisteredTargetFallsBackToTheFirstStateThenToErrorState)
{
    // Only 1 and 6 have factories, so the request for 3 finds neither its own nor that of state 0,
    // and the error state is the last resort.
    RegisterStates({1, 6});
    StartIn(1);
    Send(System::kMessageChangeState, 3); // no factory, and none for 0 either
    Settle(0.1f);
    EXPECT_EQ(m_transition.GetStateId(), System::kStateErrorState);
    ASSERT_NE(m_transition.GetState(), nullptr);

    // With a factory for 0 in place, the request for 4 stops at the first fallback.
    RegisterStates({0});
    Send(System::kMessageChangeStateNow, 4);
    Settle(0.1f);
    EXPECT_EQ(m_transition.GetStateId(), System::kStateLogos);
    EXPECT_NE(m_transition.GetState(), nullptr);
}

TEST_F(StateTransitionTest, RefusingCheckHoldsTheSwitchWithoutAState)
{
    RegisterStates({1, 2});
    StartIn(1);
    bool ready = false;
    int asked = 0;
    m_transition.AddCheck([&] {
        ++asked;
        return ready;
    });
    Send(System::kMessageChangeState, 2);
    // The old state is gone by the third update. In the remaining ones the check keeps refusing,
    // so the phase stays at switching and there is no state at all; code that reads GetState must
    // allow for null here.
    for (int i = 0; i < 10; ++i) {
        Step(0.1f);
    }
    EXPECT_EQ(m_transition.GetPhase(), System::kPhaseSwitching);
    EXPECT_EQ(m_transition.GetState(), nullptr);
    EXPECT_GT(asked, 0);
    ready = true;
    Step(0.1f);
    EXPECT_EQ(m_transition.GetStateId(), 2);
}

TEST_F(StateTransitionTest, RegisteringATakenIdKeepsTheFirstFactory)
{
    // This factory returns null on purpose. Had the registration below replaced it, Create(1)
    // would return a JournalState; the null shows that the first one was kept. Create(2) is null
    // because nothing is registered for 2.
    EXPECT_TRUE(m_transition.Register(
        1, [](const System::MessageHandler&, SystemComponents&) { return std::unique_ptr<StateSurface>(); }));
    RegisterStates({1});
    EXPECT_EQ(m_transition.Create(1, {}, m_components), nullptr);
    EXPECT_EQ(m_transition.Create(2, {}, m_components), nullptr);
}

} // namespace
} // namespace zov
