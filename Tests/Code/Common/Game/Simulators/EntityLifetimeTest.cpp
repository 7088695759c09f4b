/*
 * Checks how entities get their ids, enter the world and leave it, and what a spawn takes from
 * definitions, difficulty and debug toggles. The suite loads its own small definitions on top of
 * the test world's, and each test then gets a fresh campaign, world and simulator. A spawn with a
 * last argument of true waits in the pending list until FlushAdds, which raises EntityAdded, and a
 * removal takes effect at FlushRemovals. The fixture counts the added events by entity id, so
 * tests can tell an entity that entered the world from one that was merely built.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "Ladder.h"
#include "LogCapture.h"
#include "Persistent.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "Random.h"
#include "DebugToggles.h"
#include "RecordingUserInterface.h"
#include "RareHatDefinition.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two extra difficulties after the sample's two, so index 3 exists; an object whose
// hit points depend on it; an object that spawns its own like when added; and actors
// whose rare-hat group holds a hat that exists and one that does not.
constexpr const char* kLifetimeDifficulties = R"(<Root>
    <Difficulty><Name>el_hard</Name></Difficulty>
    <Difficulty><Name>el_brutal</Name></Difficulty>
</Root>)";
// The two hit point entries of el_bulkhead go by difficulty index: index 0 gives 5 and index 1
// gives 9.
constexpr const char* kLifetimeObjects = R"(<Root>
    <GameObject><Name>el_bulkhead</Name><HitPoints>5;9</HitPoints></GameObject>
    <GameObject><Name>el_spore</Name></GameObject>
</Root>)";
// Probabilities of 1 and 0 take chance out of the roll, leaving only the choice within the group.
constexpr const char* kLifetimeRareHats = R"(<Root>
    <RareHat><Name>el_always</Name><Probability>1</Probability><Hats><Hat>el_no_such_hat</Hat><Hat>el_crown</Hat></Hats></RareHat>
    <RareHat><Name>el_never</Name><Probability>0</Probability><Hats><Hat>el_crown</Hat></Hats></RareHat>
</Root>)";
// The second body names a replacement that isn't defined, to show what a conversion does when it
// has nothing to spawn.
constexpr const char* kLifetimeBodies = R"(<Root>
    <PhysicalObject><Name>el_shell</Name><ReplacementWhenStill>el_spore</ReplacementWhenStill></PhysicalObject>
    <PhysicalObject><Name>el_bad_shell</Name><ReplacementWhenStill>el_no_such_object</ReplacementWhenStill></PhysicalObject>
</Root>)";
constexpr const char* kLifetimeHats = R"(<Root><Hat><Name>el_crown</Name></Hat></Root>)";
constexpr const char* kLifetimeActors = R"(<Root>
    <Actor><Name>el_noble</Name><Faction>rangers</Faction><RareHatGroup>el_always</RareHatGroup></Actor>
    <Actor><Name>el_commoner</Name><Faction>rangers</Faction><RareHatGroup>el_never</RareHatGroup></Actor>
</Root>)";

// The table's type selects T, so one helper serves all six tables. It returns void because
// ASSERT_TRUE can be used only in such a function.
template <class T>
void LoadLifetimeDefinitions(DefinitionTable<T>& table, const char* xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "lifetime_test.xml");
}

class EntityLifetimeTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. The test world's definitions must come first: the
    // two extra difficulties then follow its own two and land at indices 2 and 3, which the hit
    // point test relies on.
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            LoadLifetimeDefinitions(DifficultyDefinition::GetTable(), kLifetimeDifficulties);
            LoadLifetimeDefinitions(GameObjectDefinition::GetTable(), kLifetimeObjects);
            LoadLifetimeDefinitions(HatDefinition::GetTable(), kLifetimeHats);
            LoadLifetimeDefinitions(RareHatDefinition::GetTable(), kLifetimeRareHats);
            LoadLifetimeDefinitions(ActorDefinition::GetTable(), kLifetimeActors);
            LoadLifetimeDefinitions(PhysicalObjectDefinition::GetTable(), kLifetimeBodies);
            // Taken after the six loads, so the number stands for tables that already hold this
            // suite's entries.
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    // The generator is seeded before Init and before any spawn, so the rolls repeat from run to
    // run. The connection's tag is kept in m_tags for the length of the test.
    EntityLifetimeTest()
    {
        CreateGlobalRandom(11);
        m_simulator.Init();
        m_tags.push_back(m_world.EntityAdded.Connect([this](Entity& entity) { ++m_addedEvents[entity.m_id]; }));
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }

    // The order of these members matters: the context takes the campaign, the world takes the
    // context's address, and the simulator takes the world and the user interface. Construction
    // follows declaration, and destruction runs the other way, so the simulator goes before what
    // it refers to.
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
    std::vector<ConnectionTagPtr> m_tags;
    std::map<uint32_t, int32_t> m_addedEvents;
};

TEST_F(EntityLifetimeTest, AWrappedIdCounterSkipsIdsStillInUse)
{
    // Live ids 1 and 2 (one registered, one pending) must not be handed out again.
    test::EntityIds(m_world).m_nextEntityId = 0;
    Ladder* registered = Entities().SpawnLadder({0.0f, 0.0f}, 2, false);
    Ladder* pending = Entities().SpawnLadder({0.0f, 0.0f}, 2, true);
    ASSERT_EQ(registered->m_id, 1u);
    ASSERT_EQ(pending->m_id, 2u);

    // One more step wraps the counter to 0. The scan then passes over 0, over 1 held by the
    // registered ladder and over 2 held by the pending one, and settles on 3.
    test::EntityIds(m_world).m_nextEntityId = 0xFFFFFFFFu;
    Ladder* next = Entities().SpawnLadder({0.0f, 0.0f}, 2, false);
    EXPECT_EQ(next->m_id, 3u);
    // The counter holds the last id given out, not the next free one.
    EXPECT_EQ(test::EntityIds(m_world).m_nextEntityId, 3u);
    Entities().FlushAdds();
    EXPECT_EQ(m_world.FindEntity(1), registered);
    EXPECT_EQ(m_world.FindEntity(2), pending);
}

TEST_F(EntityLifetimeTest, UnknownNamesFromContentSpawnNothingAndAreLoggedOnce)
{
    test::LogCapture log;
    // Each lambda returns Entity* so that spawns with three different result types fit one table.
    const std::vector<std::pair<const char*, std::function<Entity*()>>> spawns = {
        {"el_missing_actor",
         [&] {
             return Entities().SpawnActor("el_missing_actor", {0.0f, 0.0f}, true);
         }},
        {"el_missing_object",
         [&] {
             return Entities().SpawnGameObject({0.0f, 0.0f}, "el_missing_object", true);
         }},
        {"el_missing_shot",
         [&] {
             return Entities().SpawnProjectile("el_missing_shot", {0.0f, 0.0f}, {1.0f, 0.0f}, true);
         }},
    };
    for (const auto& [name, spawn] : spawns) {
        SCOPED_TRACE(name);
        const size_t linesBefore = log.m_lines.size();
        EXPECT_EQ(spawn(), nullptr);
        // The second attempt with the same name fails as well but adds no line, so the log grows
        // by one for two calls.
        EXPECT_EQ(spawn(), nullptr);
        ASSERT_EQ(log.m_lines.size(), linesBefore + 1);
        EXPECT_NE(log.m_lines.back().find(name), std::string::npos) << log.m_lines.back();
    }
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    // A failed spawn uses up no id: the counter of this fresh world is still 0.
    EXPECT_EQ(test::EntityIds(m_world).m_nextEntityId, 0u);
}

TEST_F(EntityLifetimeTest, ASelfSpawningChainStopsAtTheDepthBoundAndIsLogged)
{
    test::LogCapture log;
    // Each added spore spawns another, deferred: the chain never ends by itself.
    ConnectionTagPtr tag = m_world.EntityAdded.Connect([&](Entity& entity) {
        // The type is tested first because the cast to GameObject is valid only for entities of
        // that kind.
        if (entity.GetType() == EntityType::GameObject &&
            std::string(static_cast<GameObject&>(entity).GetDefinition().GetName().c_str()) == "el_spore") {
            Entities().SpawnGameObject(entity.m_physics.GetPosition(), "el_spore", true);
        }
    });
    Entities().SpawnGameObject({0.0f, 0.0f}, "el_spore", true);
    // A single flush drives the whole chain, since spores queued by the handler are added within
    // the same call until the depth bound stops it.
    Entities().FlushAdds();

    // Every spore has its own id, so the map's size is the number added. The last one added still
    // queued a successor, which is the single entity left pending below.
    EXPECT_EQ(m_addedEvents.size(), static_cast<size_t>(EntitySimulator::kMaxSpawnDepth));
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.back().find("el_spore"), std::string::npos) << log.m_lines.back();

    // What was left pending goes at the next removal flush, without any event.
    ASSERT_EQ(m_world.m_pendingAdditions.size(), 1u);
    // The id is copied before the flush, which drops the entity and empties the list.
    const uint32_t droppedId = m_world.m_pendingAdditions[0]->m_id;
    Entities().FlushRemovals();
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    EXPECT_EQ(m_addedEvents.count(droppedId), 0u);
    EXPECT_EQ(m_world.FindEntity(droppedId), nullptr);
}

TEST_F(EntityLifetimeTest, HitPointsFollowTheCampaignDifficulty)
{
    const struct
    {
        const char* difficulty;
        int32_t hitPoints;
    } cases[] = {
        {"Easy", 5}, {"Regular", 9}, {"el_brutal", 9}, // index 3, past the two entries: the last one
    };
    // Read before any spawn, as the value that the shared definition must still have after each
    // case.
    const int32_t shared = GameObjectDefinition::GetTable().Get("el_bulkhead").m_hitPoints;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // The context shares this campaign object, so the next spawn sees the new difficulty
        // without the world being rebuilt.
        m_campaign->SetDifficultyName(c.difficulty);
        GameObject* object = Entities().SpawnGameObject({0.0f, 0.0f}, "el_bulkhead", false);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_hitPoints, c.hitPoints);
        // The variant is the object's own; the shared definition stays as loaded.
        EXPECT_EQ(GameObjectDefinition::GetTable().Get("el_bulkhead").m_hitPoints, shared);
    }
}

TEST_F(EntityLifetimeTest, EveryShotPreviewUsesUpOneIdAndNeverEntersTheWorld)
{
    const std::string shot = ProjectileDefinition::GetTable().GetAt(0).GetName().c_str();
    const uint32_t before = test::EntityIds(m_world).m_nextEntityId;
    Projectile& first = Entities().PrepareProjectilePreview(shot, {0.0f, 0.0f}, {1.0f, 0.0f});
    // Copied at once, because both calls return the same object and the second one overwrites its
    // id.
    const uint32_t firstId = first.m_id;
    Projectile& second = Entities().PrepareProjectilePreview(shot, {10.0f, 0.0f}, {0.0f, 1.0f});
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(firstId, before + 1);
    // In a fresh world, where before is 0, the previews get ids 1 and 2 and the counter ends at 2,
    // although neither can be found in the world.
    EXPECT_EQ(second.m_id, before + 2);
    EXPECT_EQ(test::EntityIds(m_world).m_nextEntityId, before + 2);
    EXPECT_EQ(m_world.FindEntity(second.m_id), nullptr);
    EXPECT_TRUE(m_addedEvents.empty());
}

TEST_F(EntityLifetimeTest, ARareHatComesOnlyFromHatsThatExist)
{
    // Repeated because the group also lists a hat that doesn't exist: an even pick between the two
    // names would give el_crown five times running only once in 32 tries.
    for (int i = 0; i < 5; ++i) {
        Actor* actor = Entities().SpawnActor("el_noble", {0.0f, 0.0f}, false);
        ASSERT_NE(actor, nullptr);
        EXPECT_STREQ(actor->m_hat.c_str(), "el_crown");
        const GameObject::Attachment* hat = actor->FindAttachment("Hat");
        ASSERT_NE(hat, nullptr);
        EXPECT_EQ(hat->kind, GameObject::Attachment::kHat);
    }
}

TEST_F(EntityLifetimeTest, TheAlwaysRareHatToggleMakesEveryRollSucceed)
{
    // The debug menus and the command line raise it by name once the mission declared it.
    ASSERT_TRUE(RaiseDebugToggle("alwaysRareHat"));
    std::atomic<bool>& toggle = DeclareDebugToggle("alwaysRareHat");
    // Off comes last for two reasons: it shows that the group's probability of 0 applies again,
    // and it leaves the toggle lowered for tests that run later in the same process.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        toggle.store(on);
        Actor* actor = Entities().SpawnActor("el_commoner", {0.0f, 0.0f}, false);
        ASSERT_NE(actor, nullptr);
        EXPECT_STREQ(actor->m_hat.c_str(), on ? "el_crown" : "");
    }
}

TEST_F(EntityLifetimeTest, ABodyAtRestBecomesItsReplacementObject)
{
    const struct
    {
        const char* body;
        bool replaced;
    } cases[] = {{"el_shell", true}, {"el_bad_shell", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        test::EntityIds(m_world).m_replacedObjects = {0u, 0xFFFFFFF0u}; // stand-ins around the new id
        PhysicalObject* body = Entities().SpawnPhysicalObject({300.0f, 40.0f}, c.body, false);
        ASSERT_NE(body, nullptr);
        const uint32_t bodyId = body->m_id;
        body->m_scale = fpVector2(-1.0f, 1.0f); // mirrored
        // Cleared here so that the flag checked at the end can only have been raised by the
        // conversion.
        m_simulator.GetActorSimulator().GetMovement().ClearRangeDirty();

        Entities().ConvertToGameObject(*body);
        Entities().FlushRemovals();
        Entities().FlushAdds();
        // The body is gone in both cases, even when its replacement can't be spawned.
        EXPECT_EQ(m_world.FindEntity(bodyId), nullptr);
        if (!c.replaced) {
            EXPECT_EQ(test::EntityIds(m_world).m_replacedObjects.size(), 2u);
            continue;
        }
        ASSERT_EQ(test::EntityIds(m_world).m_replacedObjects.size(), 3u);
        // The new id lies between the two placed in the list, so finding it at index 1 shows that
        // the list is kept in ascending order rather than appended to.
        const uint32_t newId = test::EntityIds(m_world).m_replacedObjects[1];
        const GameObject* object = m_world.FindGameObject(newId);
        ASSERT_NE(object, nullptr);
        // Position and mirrored scale both come from the body, so the replacement appears where it
        // lay and facing the same way.
        EXPECT_EQ(object->m_physics.GetPosition(), fpVector2(300.0f, 40.0f));
        EXPECT_EQ(object->GetAppearance().m_scale, fpVector2(-1.0f, 1.0f));
        EXPECT_TRUE(m_simulator.GetActorSimulator().GetMovement().IsRangeDirty());
        Entities().RemoveEntityById(newId, EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

} // namespace
} // namespace zov
