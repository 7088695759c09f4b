/*
 * Exercises the floating texts and the pointers shown over a mission, by calling a
 * WorldTextSimulator and a PointerSimulator directly on top of an initialised Simulator. The
 * marker definitions go into the shared tables once per table generation, and each test then gets
 * a fresh world. A test asks for texts or pointers and moves time on with Step, checking
 * positions, delays, scales and lifetimes between steps. Texts are entities, so they come and go
 * through the entity simulator's add and removal queues, while pointers sit in a map of the
 * pointer simulator under a name and number key.
 */
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Persistent.h"
#include "Pointer.h"
#include "PointerDefinition.h"
#include "PointerSimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Sequence.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"
#include "WorldTextSimulator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace zov {
namespace {

// Texts that stack above an object with and without a short limit, texts that only push
// apart, and three pointers of rising priority (two of equal priority).
constexpr const char* kMarkerTexts = R"(<Root>
    <WorldText><Name>wp_stack</Name><SpawnDelay IgnoreWhenOver="2">0.3</SpawnDelay></WorldText>
    <WorldText><Name>wp_stack_short</Name><SpawnDelay IgnoreWhenOver="0.5">0.3</SpawnDelay></WorldText>
    <WorldText><Name>wp_push</Name><Velocity>0;0</Velocity><PushApartDistance>40</PushApartDistance>
        <Fade Delay="5">1</Fade></WorldText>
    <WorldText><Name>wp_brief</Name><Velocity>0;0</Velocity><Fade Delay="0">0.25</Fade></WorldText>
</Root>)";
// The start scale of 4 on wp_low is the value an announced pointer is expected to begin its pulse
// with.
constexpr const char* kMarkerPointers = R"(<Root>
    <Pointer><Name>wp_low</Name><Priority>1</Priority><Scale Start="4"/></Pointer>
    <Pointer><Name>wp_low_too</Name><Priority>1</Priority></Pointer>
    <Pointer><Name>wp_high</Name><Priority>5</Priority></Pointer>
</Root>)";
// A bare object for texts to stack above; the pending text delay is kept on the object itself.
constexpr const char* kMarkerObjects = R"(<Root><GameObject><Name>wp_crate</Name></GameObject></Root>)";

// Returns void because ASSERT_TRUE leaves the function with a plain return. Malformed XML
// therefore records a fatal failure here and nothing is put into the table.
template <class T>
void LoadMarkerDefinitions(DefinitionTable<T>& table, const char* xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "markers_test.xml");
}

class WorldMarkersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        // Static, so it outlives one suite setup: the markers are loaded again just when the
        // tables no longer hold the generation they were added to, not on each call.
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            LoadMarkerDefinitions(WorldTextDefinition::GetTable(), kMarkerTexts);
            LoadMarkerDefinitions(PointerDefinition::GetTable(), kMarkerPointers);
            LoadMarkerDefinitions(GameObjectDefinition::GetTable(), kMarkerObjects);
            // Read after the three loads, so that the remembered generation is one that contains
            // the markers.
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    WorldMarkersTest()
    {
        // A fixed seed makes whatever is drawn from the global generator repeat from run to run.
        CreateGlobalRandom(3);
        m_simulator.Init();
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }

    // Advances just the two simulators under test; the Simulator's own update is not run, so
    // nothing else moves. The flushes come after both updates, so a text whose lifetime ended
    // during this step can no longer be found when Step returns.
    void Step(float dt)
    {
        const FrameTime time{dt, 0.0, false};
        m_texts.Update(time);
        m_pointers.Update(time);
        Entities().FlushRemovals();
        Entities().FlushAdds();
    }

    // Finds pointers requested under a name, whose key has 0 as its number. Returns null when
    // there is none, which the tests use to see that a pointer has gone.
    Pointer* FindPointer(const char* name)
    {
        const auto it = m_pointers.GetPointers().find({name, 0});
        return it == m_pointers.GetPointers().end() ? nullptr : it->second.get();
    }

    // The declaration order matters from here on: the world takes the context, the simulator takes
    // the world and the interface, and the two marker simulators take both the simulator and the
    // world, so each must be constructed before its users.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
    WorldTextSimulator m_texts{m_simulator, m_world};
    PointerSimulator m_pointers{m_simulator, m_world};
};

TEST_F(WorldMarkersTest, TextsAboveOneObjectStartOneAfterAnotherOrAreDropped)
{
    const struct
    {
        const char* text;
        std::vector<float> startDelays; // of the three requests; -1 when dropped
    } cases[] = {
        {"wp_stack", {0.0f, 0.3f, 0.6f}}, {"wp_stack_short", {0.0f, 0.3f, -1.0f}}, // 0.6 s already waiting is over 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new crate for each case, because the delay adds up on the object: after three wp_stack
        // texts at 0.3 s each, a shared crate would make the next case start late or drop its
        // first text.
        GameObject* crate = Entities().SpawnGameObject({100.0f, 100.0f}, "wp_crate", false);
        ASSERT_NE(crate, nullptr);
        for (size_t i = 0; i < 3; ++i) {
            WorldText* text = m_texts.ShowAboveEntity(*crate, c.text, "hit");
            if (c.startDelays[i] < 0.0f) {
                EXPECT_EQ(text, nullptr);
            } else {
                ASSERT_NE(text, nullptr);
                EXPECT_FLOAT_EQ(text->m_startDelay, c.startDelays[i]);
                EXPECT_EQ(text->m_text, "hit");
            }
        }
    }
}

TEST_F(WorldMarkersTest, AWaitingTextHoldsStillAndTheObjectsDelayRunsDown)
{
    // Two requests of 0.3 s leave 0.6 s pending on the crate, so 0.4 s remain after a step of 0.2
    // s. The second text has then waited 0.2 of its 0.3 s and must not have moved yet.
    GameObject* crate = Entities().SpawnGameObject({100.0f, 100.0f}, "wp_crate", false);
    m_texts.ShowAboveEntity(*crate, "wp_stack");
    WorldText* second = m_texts.ShowAboveEntity(*crate, "wp_stack");
    Entities().FlushAdds();
    const fpVector2 start = second->m_physics.GetPosition();
    Step(0.2f);
    EXPECT_EQ(second->m_physics.GetPosition().y, start.y);
    EXPECT_NEAR(crate->m_pendingTextDelay, 0.4f, 1e-5f);
    Step(0.2f); // its 0.3 s ran out during this update: it moves from the next one
    Step(0.1f);
    EXPECT_LT(second->m_physics.GetPosition().y, start.y); // the default velocity rises
}

TEST_F(WorldMarkersTest, TextsPushApartSidewaysAndTextsOnOnePointStayTogether)
{
    // wp_push has no velocity of its own, so any movement seen here comes from the pushing. In the
    // second case the texts are 20 units apart, inside their push distance of 40; in the first
    // there is no vertical direction to part in, so their vertical move stays zero.
    const struct
    {
        const char* label;
        fpVector2 first;
        fpVector2 second;
    } cases[] = {
        {"same point", {200.0f, 200.0f}, {200.0f, 200.0f}},
        {"one above the other", {200.0f, 200.0f}, {200.0f, 220.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WorldText* a = m_texts.ShowAt(c.first, "wp_push");
        WorldText* b = m_texts.ShowAt(c.second, "wp_push");
        Entities().FlushAdds();
        Step(0.1f);
        const fpVector2 movedA = a->m_physics.GetPosition() - c.first;
        const fpVector2 movedB = b->m_physics.GetPosition() - c.second;
        // Both go left at the same rate; vertically they separate at half that rate.
        EXPECT_LT(movedA.x, 0.0f);
        EXPECT_FLOAT_EQ(movedA.x, movedB.x);
        EXPECT_FLOAT_EQ(movedA.y, -movedB.y);
        EXPECT_NEAR(std::abs(movedB.y), c.first.y == c.second.y ? 0.0f : std::abs(movedA.x), 1e-4f);
        // The pair has to be gone before the next case, since its five second fade delay would
        // keep it there to push the new texts too.
        Entities().RemoveEntity(*a, EntitySimulator::kRemoveSilent);
        Entities().RemoveEntity(*b, EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

TEST_F(WorldMarkersTest, ATextGoesWhenItsLifetimeRunsOut)
{
    // An unknown or an empty definition name gives null instead of a text, so callers have to
    // check the result.
    EXPECT_EQ(m_texts.ShowAt({0.0f, 0.0f}, "wp_no_such_text"), nullptr);
    EXPECT_EQ(m_texts.ShowAt({0.0f, 0.0f}, ""), nullptr);
    WorldText* text = m_texts.ShowAt({0.0f, 0.0f}, "wp_brief");
    ASSERT_NE(text, nullptr);
    // The id is kept because the text object itself may not be touched once it is removed. With no
    // fade delay and a fade of 0.25 s, it is still found after 0.2 s and gone after 0.3 s.
    const uint32_t id = text->m_id;
    Entities().FlushAdds();
    Step(0.2f);
    EXPECT_NE(m_world.FindEntity(id), nullptr);
    Step(0.1f);
    EXPECT_EQ(m_world.FindEntity(id), nullptr);
}

TEST_F(WorldMarkersTest, APointerLivesOneUpdatePastItsLastRequest)
{
    m_pointers.ShowPointer("target", {10.0f, 20.0f}, "wp_low", false);
    ASSERT_NE(FindPointer("target"), nullptr);
    EXPECT_FLOAT_EQ(FindPointer("target")->m_pulse, 1.0f); // not announced: full size at once
    Step(0.1f);
    ASSERT_NE(FindPointer("target"), nullptr); // drawn once more
    EXPECT_FALSE(FindPointer("target")->m_shown);
    Step(0.1f);
    EXPECT_EQ(FindPointer("target"), nullptr);

    m_pointers.ShowPointer(7u, {0.0f, 0.0f}, "wp_low", true);
    // Pointers requested by number have an empty name in their key, so FindPointer can't reach
    // them.
    const auto byId = m_pointers.GetPointers().find({"", 7});
    ASSERT_NE(byId, m_pointers.GetPointers().end());
    EXPECT_FLOAT_EQ(byId->second->m_pulse, 4.0f); // announced: grows from its start scale
    Step(0.1f);
    EXPECT_LT(byId->second->m_pulse, 4.0f);
}

TEST_F(WorldMarkersTest, OnlyAHigherPriorityReplacesAPointer)
{
    const struct
    {
        const char* second;
        const char* kept;
    } cases[] = {
        {"wp_low_too", "wp_high"}, // lower
        {"wp_high", "wp_high"},    // the same definition again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // A key of its own per case, so no pointer of an earlier case is in the way.
        m_pointers.ShowPointer(c.second, {0.0f, 0.0f}, "wp_high", false);
        m_pointers.ShowPointer(c.second, {5.0f, 0.0f}, c.second, false);
        EXPECT_STREQ(FindPointer(c.second)->GetDefinition().GetName().c_str(), c.kept);
    }

    // Equal priority does not replace either, and the refused request does not keep the
    // old pointer alive.
    m_pointers.ShowPointer("other", {0.0f, 0.0f}, "wp_low", false);
    // This step uses up the first request. Had the refused one below renewed the pointer, it would
    // survive the following step as well.
    Step(0.1f);
    m_pointers.ShowPointer("other", {0.0f, 0.0f}, "wp_low_too", false);
    EXPECT_STREQ(FindPointer("other")->GetDefinition().GetName().c_str(), "wp_low");
    Step(0.1f);
    EXPECT_EQ(FindPointer("other"), nullptr);

    // The old pointer is still present when the second request arrives, so priority 5 has to
    // replace priority 1 under the same key.
    m_pointers.ShowPointer("other", {0.0f, 0.0f}, "wp_low", false);
    m_pointers.ShowPointer("other", {0.0f, 0.0f}, "wp_high", false);
    EXPECT_STREQ(FindPointer("other")->GetDefinition().GetName().c_str(), "wp_high");
}

TEST_F(WorldMarkersTest, NoPointerDuringAnEvacuationOrAfterTheMissionIsComplete)
{
    auto evac = std::make_shared<Sequence>();
    evac->m_type = "evac";
    auto done = std::make_shared<Sequence>();
    done->m_type = "wait";
    done->m_finished = true;
    // The finished sequence stands ahead of the evacuation, so the evacuation must be noticed even
    // when it is not first in the queue.
    m_world.m_sequenceQueue.m_sequences = {done, evac};
    m_pointers.ShowPointer("key", {0.0f, 0.0f}, "wp_low", false);
    EXPECT_EQ(FindPointer("key"), nullptr);

    // The queue is emptied so that the completion flag alone has to stop the next request.
    m_world.m_sequenceQueue.m_sequences.clear();
    m_world.m_missionFlags[MissionFlag_Complete] = true;
    m_pointers.ShowPointer("key", {0.0f, 0.0f}, "wp_low", false);
    EXPECT_EQ(FindPointer("key"), nullptr);
}

} // namespace
} // namespace zov
