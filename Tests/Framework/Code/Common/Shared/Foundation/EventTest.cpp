/*
 * Fixes the contract of an event whose Connect returns a tag that keeps the listener active, and
 * whose Emit runs the active listeners from newest to oldest. Dropping a tag silences the listener
 * at once but leaves its node in the list until a later Emit or Connect frees it; the tests see
 * this in the use count of a shared pointer captured by the listener. Other cases change the list
 * from inside a running listener, throw from one, or use the event from several threads.
 * ConnectPermanent and ConnectObject are used for listeners that have no tag to hold.
 */
#include "Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Records the order in which listeners run.
struct CallLog
{
    std::vector<int> calls;
    // The closure stores this log's address, so the log must stay in place for as long as an
    // emission can still reach the listener.
    std::function<void()> Record(int id)
    {
        return [this, id] { calls.push_back(id); };
    }
};

TEST(Event, ListenersRunNewestFirst)
{
    Event<> event;
    CallLog log;
    // The tags have to be kept: a discarded tag would end its listener before Emit runs.
    EventConnections connections;
    for (int id = 1; id <= 3; ++id) {
        connections.push_back(event.Connect(log.Record(id)));
    }
    event.Emit();
    EXPECT_EQ(log.calls, (std::vector<int>{3, 2, 1}));
}

TEST(Event, PassesUpToFourArgumentsToEveryKindOfListener)
{
    struct Listener
    {
        std::string seen;
        void OnEvent(const std::string& text, int number, bool flag, double value)
        {
            // Appending makes a second call visible, as "a7T2a7T2". The double is cut to an int,
            // so 2.0 adds "2".
            seen += text + std::to_string(number) + (flag ? "T" : "F") + std::to_string(static_cast<int>(value));
        }
    };
    Event<const std::string&, int, bool, double> event;
    Listener listener;
    std::string fromFunction;
    auto memberTag = event.Connect(&listener, &Listener::OnEvent);
    auto functionTag = event.Connect(
        [&](const std::string& text, int number, bool, double) { fromFunction = text + std::to_string(number); });
    event.Emit("a", 7, true, 2.0);
    EXPECT_EQ(listener.seen, "a7T2");
    EXPECT_EQ(fromFunction, "a7");
}

TEST(Event, ConnectsConstAndInheritedMemberFunctions)
{
    struct Base
    {
        int calls = 0;
        void OnValue(int value) { calls += value; }
    };
    struct Derived : Base
    {
    };
    struct Reader
    {
        // Mutable so that the const Read can count calls on the const object connected below.
        mutable int reads = 0;
        void Read(int) const { ++reads; }
    };
    Event<int> event;
    Derived derived;
    const Reader reader;
    // The member belongs to Base while the object is a Derived, so Connect must accept two
    // different classes here.
    auto derivedTag = event.Connect(&derived, &Base::OnValue);
    auto readerTag = event.Connect(&reader, &Reader::Read);
    event.Emit(5);
    EXPECT_EQ(derived.calls, 5);
    EXPECT_EQ(reader.reads, 1);
}

TEST(Event, DroppedTagStopsTheListenerAndFreesItsNode)
{
    Event<> event;
    auto alive = std::make_shared<int>(0);
    int calls = 0;
    ConnectionTagPtr tag = event.Connect([alive, &calls] { ++calls; });
    event.Emit();
    EXPECT_EQ(calls, 1);
    // One reference is held here and one by the closure stored in the event.
    EXPECT_EQ(alive.use_count(), 2);

    tag.reset();
    event.Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alive.use_count(), 1) << "the emission unlinks the expired node";
}

TEST(Event, ConnectingPurgesExpiredListeners)
{
    Event<> event;
    auto sentinel = std::make_shared<int>(0);
    EventConnections connections;
    for (int i = 0; i < 3; ++i) {
        connections.push_back(event.Connect([sentinel] {}));
    }
    // One reference here plus one for each of the three stored closures.
    EXPECT_EQ(sentinel.use_count(), 4);
    connections.clear();
    EXPECT_EQ(sentinel.use_count(), 4) << "nodes go lazily";

    int calls = 0;
    // No emission has run since the tags were cleared, so the fall from 4 to 1 can come from this
    // Connect alone.
    auto survivor = event.Connect([&calls] { ++calls; });
    EXPECT_EQ(sentinel.use_count(), 1) << "only the new node is left";
    event.Emit();
    EXPECT_EQ(calls, 1);
}

TEST(Event, ListenerConnectedDuringEmissionRunsFromTheNextEmission)
{
    Event<> event;
    int lateCalls = 0;
    ConnectionTagPtr lateTag;
    auto tag = event.Connect([&] {
        // Without this check the second emission would connect again and, by overwriting lateTag,
        // drop the tag of the listener under test.
        if (!lateTag) {
            lateTag = event.Connect([&lateCalls] { ++lateCalls; });
        }
    });
    event.Emit();
    // The new listener is the newest, so its place comes before the one that is running and the
    // current walk has already passed it.
    EXPECT_EQ(lateCalls, 0);
    event.Emit();
    EXPECT_EQ(lateCalls, 1);
}

TEST(Event, TagDroppedDuringEmissionSilencesALaterListener)
{
    Event<> event;
    CallLog log;
    ConnectionTagPtr later = event.Connect(log.Record(1));
    // Connected second, so it runs first and can drop the other tag while that listener is still
    // waiting for its turn.
    ConnectionTagPtr first = event.Connect([&] {
        log.calls.push_back(2);
        later.reset();
    });
    event.Emit();
    EXPECT_EQ(log.calls, (std::vector<int>{2}));
}

TEST(Event, ListenerMayDropItsOwnTagWhileRunning)
{
    Event<> event;
    int calls = 0;
    ConnectionTagPtr tag;
    tag = event.Connect([&] {
        ++calls;
        // This ends the connection of the closure that is executing, so the event must keep the
        // closure alive until the call returns.
        tag.reset();
    });
    event.Emit();
    event.Emit();
    EXPECT_EQ(calls, 1);
}

TEST(Event, NestedEmissionReachesEveryListenerAndOuterOneContinues)
{
    Event<int> event;
    std::vector<std::pair<int, int>> calls; // (listener, depth)
    EventConnections connections;
    connections.push_back(event.Connect([&](int depth) { calls.emplace_back(1, depth); }));
    connections.push_back(event.Connect([&](int depth) {
        calls.emplace_back(2, depth);
        // Limits the nesting to one level; without the check each emission would start another
        // without end.
        if (depth == 0) {
            event.Emit(1);
        }
    }));
    connections.push_back(event.Connect([&](int depth) { calls.emplace_back(3, depth); }));

    event.Emit(0);
    // The outer walk runs 3 and 2, listener 2 starts a full inner walk of 3, 2, 1, and then the
    // outer walk goes on with 1.
    const std::vector<std::pair<int, int>> expected{{3, 0}, {2, 0}, {3, 1}, {2, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(calls, expected);
}

TEST(Event, ObjectConnectionEndsWithTheObject)
{
    struct Player
    {
        // The counter lives outside the object so that it can still be read after the object is
        // gone.
        int* calls;
        void OnVolume(float) { ++*calls; }
    };
    Event<float> event;
    int calls = 0;
    auto player = std::make_shared<Player>(Player{&calls});
    event.ConnectObject(player, &Player::OnVolume);
    event.Emit(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player.use_count(), 1) << "the event must not keep the object alive";

    player.reset();
    event.Emit(0.5f);
    EXPECT_EQ(calls, 1);
}

TEST(Event, PermanentListenersSurviveExpiredNeighbours)
{
    Event<> event;
    CallLog log;
    event.ConnectPermanent(log.Record(1));
    {
        // The tag ends with this block, so listener 2 takes part in the first emission and has
        // expired by the time of the purge.
        auto temporary = event.Connect(log.Record(2));
        event.Emit();
    }
    event.PurgeDisconnected();
    event.Emit();
    EXPECT_EQ(log.calls, (std::vector<int>{2, 1, 1}));
}

void CountCall(int* counter)
{
    ++*counter;
}

TEST(Event, AcceptsPlainFunctionPointers)
{
    Event<int*> event;
    event.ConnectPermanent(&CountCall);
    // The same function connected twice makes two listeners, so one emission counts to 2.
    auto tag = event.Connect(&CountCall);
    int counter = 0;
    event.Emit(&counter);
    EXPECT_EQ(counter, 2);
}

TEST(Event, ThrowingListenerEndsTheEmissionAndKeepsTheList)
{
    Event<bool> event;
    CallLog log;
    EventConnections connections;
    connections.push_back(event.Connect([&](bool) { log.calls.push_back(1); }));
    connections.push_back(event.Connect([&](bool fail) {
        log.calls.push_back(2);
        if (fail) {
            throw std::runtime_error("listener failed");
        }
    }));
    connections.push_back(event.Connect([&](bool) { log.calls.push_back(3); }));

    EXPECT_THROW(event.Emit(true), std::runtime_error);
    // The exception leaves Emit at listener 2, so the oldest listener, 1, is not reached.
    EXPECT_EQ(log.calls, (std::vector<int>{3, 2}));

    log.calls.clear();
    event.Emit(false);
    EXPECT_EQ(log.calls, (std::vector<int>{3, 2, 1}));
}

// A function object whose destruction connects to the event it was connected
// to: the node must be released outside the event's lock.
TEST(Event, ListenerReleasedOutsideTheLock)
{
    Event<> event;
    int permanentCalls = 0;
    struct ConnectsOnDestruction
    {
        ConnectsOnDestruction(Event<>* e, int* c) : event(e), calls(c) {}
        ~ConnectsOnDestruction()
        {
            // Copies the pointer instead of capturing this, because the listener outlives the
            // object being destroyed.
            event->ConnectPermanent([calls = calls] { ++*calls; });
        }
        Event<>* event;
        int* calls;
    };
    // Built in place by make_shared, so there is no temporary whose destructor would connect an
    // extra listener.
    auto payload = std::make_shared<ConnectsOnDestruction>(&event, &permanentCalls);
    ConnectionTagPtr tag = event.Connect([payload] {});
    // From here on the closure in the event holds the last reference, and freeing the node runs
    // the destructor.
    payload.reset();
    tag.reset();
    event.Emit(); // unlinks and frees the node, which connects the permanent listener
    event.Emit();
    EXPECT_EQ(permanentCalls, 1);
}

// Emitters, connectors and droppers on several threads at once. Each emission
// must call only listeners whose tag is alive when the walk reaches them.
TEST(Event, ConcurrentEmitConnectAndDisconnect)
{
    Event<std::atomic<int>*> event;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};

    // Each round holds four tags while it emits, then drops them all at the end of the loop body.
    auto churn = [&] {
        for (int round = 0; round < 2000; ++round) {
            EventConnections connections;
            for (int i = 0; i < 4; ++i) {
                connections.push_back(event.Connect([](std::atomic<int>* counter) { counter->fetch_add(1); }));
            }
            event.Emit(&calls);
        }
    };
    auto emitter = [&] {
        while (!stop.load()) {
            event.Emit(&calls);
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(emitter);
    threads.emplace_back(emitter);
    threads.emplace_back(churn);
    threads.emplace_back(churn);
    // The churn threads end by themselves and are joined first; the emitters loop until stop is
    // set, so joining them earlier would never return.
    threads[2].join();
    threads[3].join();
    stop.store(true);
    threads[0].join();
    threads[1].join();

    // Two threads, 2000 rounds and four listeners give at least 16000 calls. It is a lower bound
    // because the other threads may reach the same listeners too.
    EXPECT_GE(calls.load(), 2 * 2000 * 4);
    auto sentinel = std::make_shared<int>(0);
    // This listener ignores the counter, so a count above zero after the next emission could only
    // come from a churned listener.
    auto last = event.Connect([sentinel](std::atomic<int>*) {});
    EXPECT_EQ(sentinel.use_count(), 2);
    calls.store(0);
    event.Emit(&calls);
    EXPECT_EQ(calls.load(), 0) << "every churned listener is gone";
}

} // namespace
} // namespace zov
