/*
 * Checks that the events of the SystemEvents hub are independent of each other, that a listener
 * stays connected only as long as its connection object, and that the hub exists only between
 * CreateInstance and DestroyInstance. The fixture creates and destroys the hub around each of its
 * tests, while the last test does so by hand.
 */
#include "SystemEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zov {
namespace {

using EventMember = Event<> SystemEvents::*;

struct NamedEvent
{
    const char* name;
    EventMember member;
};

// Member pointers let one loop drive every event listed here. An event left out of the table is
// not covered, and the array size has to grow with a new row.
constexpr std::array<NamedEvent, 9> kEvents{{
    {"FocusLost", &SystemEvents::FocusLost},
    {"FocusGained", &SystemEvents::FocusGained},
    {"Reserved", &SystemEvents::Reserved},
    {"Shutdown", &SystemEvents::Shutdown},
    {"ScreenSizeChanged", &SystemEvents::ScreenSizeChanged},
    {"ControllerAdded", &SystemEvents::ControllerAdded},
    {"ControllerRemoved", &SystemEvents::ControllerRemoved},
    {"FullscreenToggled", &SystemEvents::FullscreenToggled},
    {"InputDeviceChanged", &SystemEvents::InputDeviceChanged},
}};

class SystemEventsTest : public ::testing::Test
{
protected:
    void SetUp() override { SystemEvents::CreateInstance(); }
    void TearDown() override { SystemEvents::DestroyInstance(); }
};

TEST_F(SystemEventsTest, EachEventReachesOnlyItsOwnListeners)
{
    SystemEvents& hub = *SystemEvents::GetInstance();
    // Declared before the connections, so it is destroyed after them and the listeners never
    // outlive the counters they write to.
    std::array<int, kEvents.size()> calls{};
    EventConnections connections;
    for (std::size_t i = 0; i < kEvents.size(); ++i) {
        connections.push_back((hub.*kEvents[i].member).Connect([&calls, i] { ++calls[i]; }));
    }
    for (std::size_t fired = 0; fired < kEvents.size(); ++fired) {
        (hub.*kEvents[fired].member).Emit();
        for (std::size_t i = 0; i < kEvents.size(); ++i) {
            // Earlier events stay at 1 and later ones at 0, so both a crossed wire and a double
            // call show up at the step that causes them.
            EXPECT_EQ(calls[i], i <= fired ? 1 : 0) << kEvents[fired].name << " fired, " << kEvents[i].name << " seen";
        }
    }
}

TEST_F(SystemEventsTest, ConnectionsEndWithTheListenersTags)
{
    SystemEvents& hub = *SystemEvents::GetInstance();
    int added = 0;
    int removed = 0;
    {
        EventConnections connections;
        connections.push_back(hub.ControllerAdded.Connect([&] { ++added; }));
        connections.push_back(hub.ControllerRemoved.Connect([&] { ++removed; }));
        hub.ControllerAdded.Emit();
        hub.ControllerRemoved.Emit();
    }
    // The connections went out of scope with the block above, so these emits must leave both
    // counters at 1.
    hub.ControllerAdded.Emit();
    hub.ControllerRemoved.Emit();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(removed, 1);
}

TEST(SystemEvents, HubExistsBetweenCreationAndDestruction)
{
    EXPECT_EQ(SystemEvents::TryGet(), nullptr);
    SystemEvents::CreateInstance();
    EXPECT_NE(SystemEvents::TryGet(), nullptr);
    SystemEvents::DestroyInstance();
    EXPECT_EQ(SystemEvents::TryGet(), nullptr);
}

} // namespace
} // namespace zov
