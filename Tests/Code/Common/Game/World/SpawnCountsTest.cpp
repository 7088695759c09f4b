/*
 * Exercises the bookkeeping of live actors: how many of each definition exist, which parent
 * spawned them, and how many more may spawn. The fixture loads a small actor table once and gives
 * each test a fresh SpawnCounts. Tests register and unregister plain ids, then read the remaining
 * allowance, where parent 0 asks for the total alone. The later tests send the same two tables
 * through a save and load, feed in damaged records, and capture the debug overlay with recorders.
 */
#include "SpawnCounts.h"

#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "GameDebugDraw.h"
#include "GameObject.h"
#include "Random.h"
#include "RecordingDebugDraw.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The grunt sets no limits, so the expected 9 in total and 3 per parent are the defaults. The
// drone narrows both to 4 and 1, and the last actor may never spawn.
constexpr const char* kSpawnCountActors = R"(<ActorDefinitions>
    <Actor><Name>counts_grunt</Name></Actor>
    <Actor><Name>counts_drone</Name><MaxSpawnCount Total="4" PerParent="1"/></Actor>
    <Actor><Name>counts_none</Name><MaxSpawnCount Total="0"/></Actor>
</ActorDefinitions>)";

// The program's actor table, filled once with names of this test's own.
void LoadActors()
{
    // Static, so the parsed nodes handed to the loader stay valid after this function returns.
    static pugi::xml_document document;
    // The table outlives the suite, so a repeated suite setup in the same process must not load
    // the names a second time.
    if (ActorDefinition::GetTable().Find("counts_grunt")) {
        return;
    }
    ASSERT_TRUE(document.load_string(kSpawnCountActors));
    LoadDefinitionEntries(ActorDefinition::GetTable(), document.document_element(), "actors.xml");
}

// Interned during static initialisation, before the suite setup fills the actor table.
const mapped_const_string_ref kGrunt = InternString("counts_grunt");
const mapped_const_string_ref kDrone = InternString("counts_drone");
const mapped_const_string_ref kNone = InternString("counts_none");

// The tables in a fixed order, for comparing.
using DefinitionView = std::map<std::string, std::map<uint32_t, uint32_t>>;
using ParentView = std::map<uint32_t, std::map<std::string, std::set<uint32_t>>>;

// Copies the names as text, so two tables match whatever order they iterate in. The entry is
// created before the inner loop, which keeps a name with no actors visible in the comparison.
DefinitionView ViewOf(const SpawnCounts::ByDefinition& table)
{
    DefinitionView view;
    for (const auto& [name, actors] : table) {
        auto& entry = view[name.c_str()];
        for (const auto& [actor, parent] : actors) {
            entry[actor] = parent;
        }
    }
    return view;
}

// The same for the other table: an empty parent or an empty name under a parent still gets its
// entry, so a lost empty entry shows up as a difference.
ParentView ViewOf(const SpawnCounts::ByParent& table)
{
    ParentView view;
    for (const auto& [parent, byName] : table) {
        auto& entry = view[parent];
        for (const auto& [name, actors] : byName) {
            entry[name.c_str()].insert(actors.begin(), actors.end());
        }
    }
    return view;
}

class SpawnCountsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { LoadActors(); }
    SpawnCounts m_counts;
};

TEST_F(SpawnCountsTest, RemainingAllowancesFollowTheTotalAndPerParentLimits)
{
    // With no parent only the total applies (9). Naming a parent brings in the smaller per-parent
    // limit (3).
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 0), 9);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 5), 3);

    m_counts.Register(kGrunt, 101, 5);
    m_counts.Register(kGrunt, 102, 5);
    // Two grunts under parent 5: 9 - 2 = 7 in total and 3 - 2 = 1 for that parent, while parent 6
    // keeps its full 3.
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 0), 7);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 5), 1);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 6), 3);

    // Registering an id again overwrites its parent without counting twice.
    m_counts.Register(kGrunt, 102, 0);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 0), 7);

    // More actors than the limits allow: never below 0.
    for (uint32_t id = 200; id < 210; ++id) {
        // Register does not enforce the limits. Ten drones against 4 and 1 would give -6 and -9
        // without the floor at 0.
        m_counts.Register(kDrone, id, 5);
    }
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 0), 0);
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 5), 0);
    EXPECT_EQ(m_counts.GetRemaining(kNone, 0), 0);
    EXPECT_EQ(m_counts.GetRemaining(kNone, 5), 0);

    m_counts.Clear();
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 5), 1);
}

TEST_F(SpawnCountsTest, UnregisteringForgetsTheActorAndWhatItSpawned)
{
    // Id 5 is used both as an actor and as the parent of the next two, which is what lets its
    // removal touch both tables.
    m_counts.Register(kGrunt, 5, 0);  // the parent itself
    m_counts.Register(kDrone, 11, 5); // spawned by it
    m_counts.Register(kGrunt, 12, 5);
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 5), 0);

    // An unknown id must change nothing: one drone leaves 4 - 1 = 3, two grunts leave 9 - 2 = 7.
    m_counts.Unregister(kDrone, 999); // never registered
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 0), 3);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 0), 7);

    m_counts.Unregister(kDrone, 11);
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 0), 4);
    EXPECT_EQ(m_counts.GetRemaining(kDrone, 5), 1);

    m_counts.Unregister(kGrunt, 5); // the parent leaves: its own spawns stop counting
    EXPECT_EQ(m_counts.GetByParent().count(5), 0u);
    // The parent's group is gone, so its allowance is back to 3. The total rises only from 7 to 8,
    // because actor 12 remains in the table by definition.
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 5), 3);
    EXPECT_EQ(m_counts.GetRemaining(kGrunt, 0), 8); // actor 12 is still alive
}

TEST_F(SpawnCountsTest, RecordRoundTripsBothTables)
{
    m_counts.Register(kGrunt, 1, 0);
    m_counts.Register(kGrunt, 2, 7);
    m_counts.Register(kDrone, 3, 7);
    m_counts.Register(kDrone, 4, 8);
    m_counts.Unregister(kDrone, 4); // leaves empty entries, which are saved too

    OutputArchive out(256);
    m_counts.Save(out);
    const test::Bytes bytes = test::WrittenBytes(out);

    SpawnCounts loaded;
    // If Load merged instead of replacing, this name and parent 9 would remain and both view
    // comparisons would fail.
    loaded.Register(kNone, 50, 9); // replaced by the load
    InputArchive in = test::ArchiveOver(bytes);
    loaded.Load(in);
    // Load must consume exactly what Save wrote; leftover bytes would shift whatever follows in a
    // larger archive.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(ViewOf(loaded.GetByDefinition()), ViewOf(m_counts.GetByDefinition()));
    EXPECT_EQ(ViewOf(loaded.GetByParent()), ViewOf(m_counts.GetByParent()));
    EXPECT_EQ(loaded.GetRemaining(kDrone, 8), 1);
}

TEST_F(SpawnCountsTest, DamagedRecordsFailWithTheirTexts)
{
    // Version, no definitions, then parent 5 twice, each with no definitions.
    const test::Bytes twoParents = {0, 0, 2, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0};
    // One definition "a" with one actor, twice.
    const test::Bytes twoNames = {0, 2, 1, 'a', 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 0, 0};
    // Parent 5 with the definition "a" twice.
    const test::Bytes twoNamesOfAParent = {0, 0, 1, 5, 0, 0, 0, 2, 1, 'a', 0, 1, 'a', 0};
    // A repeated actor id keeps one entry.
    const test::Bytes repeatedActor = {0, 1, 1, 'a', 2, 9, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0};

    // The label is printed when a case fails, and the text is the expected error.
    struct Case
    {
        const char* what;
        test::Bytes bytes;
        const char* text;
    };
    const Case cases[] = {
        {"version", {1, 0, 0}, "Invalid version"},
        {"repeated parent", twoParents, "Duplicate key in map"},
        {"repeated name", twoNames, "Duplicate key in map"},
        {"repeated name of a parent", twoNamesOfAParent, "Duplicate key in map"},
        {"actor count past the end", {0, 1, 1, 'a', 3, 9, 0, 0, 0, 0, 0, 0, 0}, "Unexpected end of stream"},
        {"definition count past the end", {0, 0x80, 0x80, 0x04}, "Unexpected end of stream"},
        {"no parent table", {0, 0}, "Unexpected end of stream"},
        {"repeated actor", repeatedActor, ""},
    };
    // Each case loads into its own temporary SpawnCounts, so a record that fails halfway cannot
    // affect the next one.
    for (const Case& c : cases) {
        EXPECT_EQ(test::CorruptDataText(c.bytes, [](InputArchive& archive) { SpawnCounts().Load(archive); }), c.text)
            << c.what;
    }

    // The loop discards its objects, so the repeated-actor record is loaded again here to look at
    // the result: id 9 appears twice in the record but once in the table.
    SpawnCounts loaded;
    InputArchive in = test::ArchiveOver(repeatedActor);
    loaded.Load(in);
    EXPECT_EQ(loaded.GetByDefinition().at(InternString("a")).size(), 1u);
}

TEST_F(SpawnCountsTest, DebugOverlayListsCountsAndParents)
{
    CreateGlobalRandom(3);
    const std::unique_ptr<GameObject> parent =
        std::make_unique<GameObject>(1, ActorDefinition::GetTable().FindShared(kGrunt));
    // Must equal the parent id given to Register below, since the overlay's lookup callback goes
    // by that id.
    parent->m_id = 5;
    parent->m_physics.SetPosition({300.0f, 120.0f});

    m_counts.Register(kGrunt, 5, 0);
    m_counts.Register(kDrone, 11, 5);
    m_counts.Register(kDrone, 12, 5);
    m_counts.Register(kDrone, 13, 77); // its parent is gone
    m_counts.Register(kNone, 14, 0);
    m_counts.Unregister(kNone, 14); // an empty count draws no line

    // Two recorders tell the targets apart: the overall list and the blocks of missing parents go
    // to the screen, the blocks of existing parents to the world.
    test::RecordingDebugDraw screen;
    test::RecordingDebugDraw world;
    test::ScopedCurrentDebugDraw scoped(&screen);
    SetGameDebugDraw(&world);
    // Only id 5 resolves to an object. Parent 77 yields null, which sends its block to the screen
    // under an unknown name.
    m_counts.DrawDebug([&](uint32_t id) { return id == 5 ? parent.get() : nullptr; });
    // The recorder is a local, so the global pointer is cleared before it goes out of scope.
    SetGameDebugDraw(nullptr);
    DestroyGlobalRandom();

    // Keyed by text so that the checks do not depend on the order of the lines. Equal texts would
    // merge here, hence the separate check of the shape count.
    std::map<std::string, fpVector2> screenLines;
    for (const auto& shape : screen.GetShapes()) {
        screenLines[shape.text] = {shape.rect.x, shape.rect.y};
        EXPECT_EQ(shape.color, 0xFFFFFFFFu);
        EXPECT_EQ(shape.rect.w, 1000.0f);
    }
    ASSERT_EQ(screen.GetShapes().size(), 4u);
    EXPECT_EQ(screenLines.count("counts_grunt: 1"), 1u);
    EXPECT_EQ(screenLines.count("counts_drone: 3"), 1u);
    // Two list lines, a gap, then the block of the missing parent.
    EXPECT_EQ(screenLines["unknown#77"], fpVector2(500.0f, 578.0f));
    // Lines are 26 units apart: 578 + 26 = 604 here, and 120 + 26 = 146 for the world block. The
    // three drones split into two under parent 5 and one under parent 77.
    EXPECT_EQ(screenLines["counts_drone: 1"], fpVector2(500.0f, 604.0f));

    const std::vector<test::RecordingDebugDraw::Shape> worldShapes = world.GetShapes();
    ASSERT_EQ(worldShapes.size(), 2u);
    EXPECT_EQ(worldShapes[0].text, "counts_grunt#5");
    EXPECT_EQ(worldShapes[0].rect.x, 300.0f);
    EXPECT_EQ(worldShapes[0].rect.y, 120.0f);
    EXPECT_EQ(worldShapes[1].text, "counts_drone: 2");
    EXPECT_EQ(worldShapes[1].rect.y, 146.0f);
}

} // namespace
} // namespace zov
