/*
 * Checks the move display against small hand-made worlds: route lines, reach tiles, boxes, end
 * marker, aim handle and zone counters. A test shapes floors, starts a range, reaches tiles from
 * their neighbours, adds the actor and plans a walk; it then constructs the display, announces the
 * range and calls Update, after which the getters hold the result. PathLineTest passes no assets,
 * which is enough for lines, tiles and boxes, while PathOverlayTest loads the bundle because
 * markers and handles are sprites. Later changes to a world show up in the getters after another
 * Update.
 */
#include "PathVisualizer.h"

#include "ActionRoam.h"
#include "DefinitionText.h"
#include "FixedStep.h"
#include "ModifierDefinition.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "PathDisplayWorld.h"
#include "RenderContext.h"
#include "ScopedDefinitionTables.h"
#include "Sequence.h"
#include "SequenceKinds.h"
#include "Sprite.h"
#include "WeaponDefinition.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace zov {
namespace {

using test::kStep;
using PathWorld = test::PathDisplayWorld;

// A route point cut down to its place, so that expected lines can be written as plain number pairs
// and compared whole. The comparison is exact; the expected places are whole multiples of 30
// units.
struct LinePoint
{
    float x;
    float y;
    bool operator==(const LinePoint&) const = default;
};

std::vector<LinePoint> LinePoints(const std::vector<PathPoint>& line)
{
    std::vector<LinePoint> out;
    for (const PathPoint& point : line) {
        out.push_back({point.x, point.y});
    }
    return out;
}

// Used for failure messages only. Coordinates are cut to whole numbers, so two lines that differ
// by a fraction read the same here although the comparison failed.
std::string DescribeLine(const std::vector<LinePoint>& points)
{
    std::string text;
    for (const LinePoint& point : points) {
        text += "(" + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + ")";
    }
    return text;
}

// The line of a hand-made move range, built through the display's own update.
class PathLineTest : public ::testing::Test
{
protected:
    // The range is announced once more after the display exists, and one step of Update then
    // builds the line. Each call makes a new display, so nothing carries over from an earlier
    // world.
    void Show(PathWorld& world)
    {
        world.AnnounceRange();
        m_display = std::make_unique<PathVisualizer>(nullptr, world.World());
        world.AnnounceRange();
        m_display->Update(kStep);
    }

    std::unique_ptr<PathVisualizer> m_display;
};

TEST_F(PathLineTest, RoutesRunFromTheDestinationBackToTheActorsFarSide)
{
    // Tile (x, y) spans 120 x 60 units; its floor line is y = 60 y + 60.
    const struct
    {
        // The strokes are given by their number of points only, the two lines by every point in
        // order. A stroke of 0 means the route runs along that floor and no separate stroke is
        // needed.
        const char* name;
        void (*build)(PathWorld&);
        std::vector<LinePoint> walk;
        std::vector<LinePoint> run;
        size_t startStroke;
        size_t goalStroke;
    } cases[] = {
        {"a one-node walk draws the destination, then the start tile to its far side",
         [](PathWorld& w) {
             w.Shape({{2, 3}, {3, 3}}, PathWorld::kFloor);
             w.StartRange({2, 3});
             w.ReachChain({{2, 3}, {3, 3}});
             w.AddCurrentActor({2, 3});
             // Tile (3, 3) covers x from 360 to 480 and tile (2, 3) from 240 to 360, both with
             // their floor line at 60 x 3 + 60 = 240. The line starts at the destination's far
             // edge, 480, and goes down in half tiles of 60 to the start tile's far edge, 240.
             w.Plan({{3, 3}});
         },
         {{480, 240}, {420, 240}, {360, 240}, {300, 240}, {240, 240}},
         {},
         0,
         0},
        {"the run line ends where the walk line begins",
         [](PathWorld& w) {
             w.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}}, PathWorld::kFloor);
             w.StartRange({1, 3});
             w.Reach({2, 3}, {1, 3}, PathWorld::kWalkEdge);
             // Entries with the run flag go to the run line: tiles 4 and 3 cover 600 down to 360,
             // and tiles 2 and 1 cover 360 down to 120. The point at 360 is in both lists, so the
             // two lines meet without a gap.
             w.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge, PathWorld::kRun);
             w.Reach({4, 3}, {3, 3}, PathWorld::kWalkEdge, PathWorld::kRun);
             w.AddCurrentActor({1, 3});
             w.Plan({{2, 3}, {3, 3}, {4, 3}});
         },
         {{360, 240}, {300, 240}, {240, 240}, {180, 240}, {120, 240}},
         {{600, 240}, {540, 240}, {480, 240}, {420, 240}, {360, 240}},
         0,
         0},
        {"a floor crossed by both slopes routes through the lowest column, then row",
         [](PathWorld& w) {
             w.Shape({{1, 3}}, PathWorld::kFloor);
             // Tile (2, 3) covers x from 240 to 360 and y from 180 to 240, and its two slopes
             // cross at the centre (300, 210). That point and the floor's middle (300, 240) are
             // equally far along, and the smaller row wins.
             w.Shape({{2, 3}}, PathWorld::kFloor | PathWorld::kRising | PathWorld::kFalling);
             w.StartRange({1, 3});
             w.ReachChain({{1, 3}, {2, 3}});
             w.AddCurrentActor({1, 3});
             w.Plan({{2, 3}});
         },
         {{360, 240}, {300, 210}, {240, 240}, {180, 240}, {120, 240}},
         {},
         0,
         0},
        {"a ladder into the destination draws both whole floors and meets them in the middle",
         [](PathWorld& w) {
             w.Shape({{2, 3}, {2, 4}}, PathWorld::kFloor);
             w.StartRange({2, 4});
             // The tiles lie one above the other, so the line is only the middle of each floor,
             // (300, 240) and (300, 300). The floors themselves become the strokes: 120 units in
             // steps of 60 make three points each.
             w.Reach({2, 3}, {2, 4}, PathWorld::kLadderEdge);
             w.AddCurrentActor({2, 4});
             w.Plan({{2, 3}});
         },
         {{300, 240}, {300, 300}},
         {},
         3,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathWorld world;
        // The world must be complete before Show, because the display takes the range and the plan
        // in its first step.
        c.build(world);
        Show(world);
        EXPECT_EQ(LinePoints(m_display->GetWalkLine()), c.walk) << DescribeLine(LinePoints(m_display->GetWalkLine()));
        EXPECT_EQ(LinePoints(m_display->GetRunLine()), c.run) << DescribeLine(LinePoints(m_display->GetRunLine()));
        EXPECT_EQ(m_display->GetStartStroke().size(), c.startStroke);
        EXPECT_EQ(m_display->GetGoalStroke().size(), c.goalStroke);
    }
}

TEST_F(PathLineTest, TheSameRangeDrawsTheSameLineWhateverOrderItsTilesCameIn)
{
    // The crossing tile offers two routes of equal length; the line must not depend on
    // which tile record happened to be made first.
    std::vector<LinePoint> first;
    for (const bool reversed : {false, true}) {
        PathWorld world;
        world.Shape({{1, 3}, {3, 3}}, PathWorld::kFloor);
        world.Shape({{2, 3}}, PathWorld::kFloor | PathWorld::kRising | PathWorld::kFalling);
        world.StartRange({1, 3});
        if (reversed) {
            world.Reach({2, 3}, {1, 3}, PathWorld::kWalkEdge);
            world.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge);
        } else {
            world.Reach({2, 3}, {1, 3}, PathWorld::kWalkEdge);
            world.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge);
            // Both branches reach the tiles in the same order, since (3, 3) can only be reached
            // from (2, 3). The swap is what changes the order: entry 0 is the start, and entries 1
            // and 2 are the two reached tiles.
            std::swap(world.World().m_walkRange->GetEntries()[1], world.World().m_walkRange->GetEntries()[2]);
        }
        world.AddCurrentActor({1, 3});
        world.Plan({{2, 3}, {3, 3}});
        Show(world);
        const std::vector<LinePoint> line = LinePoints(m_display->GetWalkLine());
        // The first line drawn becomes the reference for the other order. Should both come out
        // empty nothing is compared here, but the search for the crossing point after the loop
        // then fails.
        if (first.empty()) {
            first = line;
            continue;
        }
        EXPECT_EQ(line, first) << DescribeLine(line) << " against " << DescribeLine(first);
    }
    // Through the crossing's middle, the lowest (column, row) open point.
    EXPECT_NE(std::find(first.begin(), first.end(), LinePoint{300, 210}), first.end()) << DescribeLine(first);
}

TEST_F(PathLineTest, TheOutlineSkipsHiddenEntriesAndAPausedStepBuildsNothing)
{
    PathWorld world;
    world.Shape({{2, 3}, {3, 3}, {4, 3}}, PathWorld::kFloor);
    world.StartRange({2, 3});
    world.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge);
    world.Reach({4, 3}, {3, 3}, PathWorld::kWalkEdge, PathWorld::kHidden);
    world.AddCurrentActor({2, 3});
    PathVisualizer display(nullptr, world.World());
    world.AnnounceRange();

    // The range has already been announced, so this shows that a step of zero length does not use
    // the announcement up: the next real step builds the tiles without a second one.
    display.Update(0.0f);
    EXPECT_TRUE(display.GetReachTiles().empty()) << "a paused step changes nothing";

    display.Update(kStep);
    EXPECT_NE(display.FindReachTile({2, 3}), nullptr);
    EXPECT_NE(display.FindReachTile({3, 3}), nullptr);
    EXPECT_EQ(display.FindReachTile({4, 3}), nullptr) << "a hidden entry adds no tile";
}

TEST_F(PathLineTest, TheLineFollowsANewPlanWithoutANewRange)
{
    PathWorld world;
    world.Shape({{2, 3}, {3, 3}, {4, 3}}, PathWorld::kFloor);
    world.StartRange({2, 3});
    world.ReachChain({{2, 3}, {3, 3}, {4, 3}});
    world.AddCurrentActor({2, 3});
    world.Plan({{3, 3}});
    Show(world);
    ASSERT_EQ(m_display->GetWalkLine().size(), 5u);

    // The plan is changed with no new announcement, so Update has to notice it by itself. The new
    // destination (4, 3) covers x from 480 to 600, and the line starts at its far edge.
    world.Plan({{3, 3}, {4, 3}});
    m_display->Update(kStep);
    EXPECT_EQ(m_display->GetWalkLine().front().x, 600.0f) << "rebuilt for the farther destination";

    // An empty plan must clear the old line, not leave it standing.
    world.Plan({});
    m_display->Update(kStep);
    EXPECT_TRUE(m_display->GetWalkLine().empty());
}

// The display over the bundle's own in-game assets: marker, icon, handle and zone sprites.
class PathOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle = std::make_unique<test::BundleIngameAssets>("PathOverlay", std::make_shared<NullTextureDevice>());
        ASSERT_TRUE(m_bundle->IsLoaded());
    }

    // The display was given a pointer to the bundle's assets, so it goes first.
    void TearDown() override
    {
        m_display.reset();
        m_bundle.reset();
    }

    // A floor row (1..6, 3) with the actor at (1, 3) and every tile reached.
    void BuildRow(PathWorld& world, uint32_t destinationFlags = 0)
    {
        world.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}, PathWorld::kFloor);
        world.StartRange({1, 3});
        world.ReachChain({{1, 3}, {2, 3}, {3, 3}});
        // The entry for (4, 3) is added last, so tests find the destination's entry at the back of
        // the range. Tiles 5 and 6 have a floor but no entry; they are there to hold objects, crew
        // and roaming routes.
        world.Reach({4, 3}, {3, 3}, PathWorld::kWalkEdge, destinationFlags);
        world.AddCurrentActor({1, 3});
        world.Plan({{2, 3}, {3, 3}, {4, 3}});
    }

    // More than one step is for tests that look at a fade or a pulse partway through.
    void Show(PathWorld& world, int steps = 1)
    {
        m_display = std::make_unique<PathVisualizer>(&m_bundle->Assets(), world.World());
        world.AnnounceRange();
        for (int i = 0; i < steps; ++i) {
            m_display->Update(kStep);
        }
    }

    std::string EndMarker() const
    {
        // A missing marker reads as "none", so a test can compare names without checking for null
        // first.
        const Sprite* marker = m_display->GetEndMarker();
        return marker != nullptr ? marker->GetName() : "none";
    }

    // Quads the sprite alone adds to a batch.
    static size_t QuadsOf(const Sprite& sprite)
    {
        NullTextureBatch batch(4096);
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        sprite.Draw(batch);
        return batch.GetCount();
    }

    test::ScopedDefinitionTables m_tables;
    std::unique_ptr<test::BundleIngameAssets> m_bundle;
    std::unique_ptr<PathVisualizer> m_display;
};

TEST_F(PathOverlayTest, TheEndMarkerTellsWhatTheDestinationOffers)
{
    // Each row changes one thing about the destination (4, 3), or two where one has to win over
    // the other. An enemy beside a run gives the run's cover marker, not a melee one, and the
    // cursor's refusal forbids a tile that is otherwise plain.
    const struct
    {
        const char* name;
        uint32_t flags;
        // 0: nothing beside; 1: a console; 2: a door alone.
        int target;
        bool cover;
        bool moveAllowed;
        const char* marker;
    } cases[] = {
        {"plain", 0, 0, false, true, "path_marker_main"},
        {"reached only by running", PathWorld::kRun, 0, false, true, "path_marker_run"},
        {"forbidden destination", PathWorld::kForbidden, 0, false, true, "path_marker_forbidden_main"},
        {"the cursor refuses the move", 0, 0, false, false, "path_marker_forbidden_main"},
        {"something to use", PathWorld::kInteraction, 1, false, true, "path_interaction_main"},
        {"a door alone is no interaction", PathWorld::kInteraction, 2, false, true, "path_marker_main"},
        {"cover", 0, 0, true, true, "path_cover_main"},
        {"an enemy beside a walk", PathWorld::kMelee, 0, false, true, "path_melee_main"},
        {"an enemy beside a run shows the run's cover marker", PathWorld::kMelee | PathWorld::kRun, 0, true, true,
         "path_cover_run"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathWorld world;
        BuildRow(world, c.flags);
        // The destination's entry, changed before Show so that the first Update already sees it.
        PathTree::Entry& entry = world.World().m_walkRange->GetEntries().back();
        if (c.target != 0) {
            const GameObject& object =
                c.target == 1 ? world.AddObject({5, 3}, GameObjectType::None, InteractableFunction::Generic)
                              : world.AddObject({5, 3}, GameObjectType::Door, InteractableFunction::Door);
            // The interaction flag alone does not say what can be used; the entry's list names the
            // object and the tile it is used from. This is how a console and a lone door, both
            // with the same flag, get different markers.
            entry.m_interactions.push_back({object.m_id, {4, 3}});
        }
        if (c.cover) {
            entry.m_coverBits = 1;
        }
        world.World().m_tacticsCamera.m_cursor.m_atTarget = c.moveAllowed;
        Show(world);
        EXPECT_EQ(EndMarker(), c.marker);
        ASSERT_NE(m_display->GetEndMarker(), nullptr);
        // On the destination tile, its shadow on the floor line.
        EXPECT_EQ(m_display->GetEndMarker()->position, fpVector2(540.0f, 214.0f));
    }
}

TEST_F(PathOverlayTest, AWalkToAnObjectMarksTheObjectAndNoPlanMarksNothing)
{
    PathWorld world;
    BuildRow(world, PathWorld::kRun);
    const GameObject& console = world.AddObject({5, 3}, GameObjectType::None, InteractableFunction::Generic);
    // The walk now has an object as its goal, and the marker moves from the planned tile (4, 3) to
    // that object. The destination's run flag still picks the run form of the marker.
    test::WorldRecordAccess::SetWalkTarget(world.Walk(), console.m_id);
    Show(world);
    EXPECT_EQ(EndMarker(), "path_interaction_run");
    // The centre of the object's box: (660 - 40 + 40, 240 - 50 + 25).
    EXPECT_EQ(m_display->GetEndMarker()->position, fpVector2(660.0f, 215.0f));

    // An id of 0 means no target. The plan has to be emptied as well, or the marker would go back
    // to the planned tile.
    test::WorldRecordAccess::SetWalkTarget(world.Walk(), 0);
    world.Plan({});
    m_display->Update(kStep);
    EXPECT_EQ(EndMarker(), "none");
}

TEST_F(PathOverlayTest, TheNoShootIconWarnsWhenTheMoveCostsTheShot)
{
    pugi::xml_document modifier;
    modifier.load_string(R"(<Modifier><Name>pv_haste</Name>
        <OnMoveDoneProperties><Property AddRemainingActions="1"/></OnMoveDoneProperties></Modifier>)");
    // The modifier gives one action back when a move is done. It is read once and shared by the
    // cases that put it on the actor.
    auto haste = std::make_shared<ModifierDefinition>();
    haste->Read(modifier.document_element());

    // The icon depends on two things. A walk keeps the shot only with a weapon that may move and
    // shoot; a run costs it even then, unless a modifier returns an action.
    const struct
    {
        const char* name;
        const char* weapon;
        bool run;
        bool haste;
        bool shown;
    } cases[] = {
        {"walking with a move-and-shoot weapon", "pv_rifle", false, false, false},
        {"running with it", "pv_rifle", true, false, true},
        {"running with actions given back", "pv_rifle", true, true, false},
        {"walking with a weapon that cannot move and shoot", "pv_cannon", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PathWorld world;
        // After the world's tables, which a reload would empty.
        if (WeaponDefinition::GetTable().Find("pv_rifle") == nullptr) {
            test::LoadDefinitionText(WeaponDefinition::GetTable(), "weapons.xml", R"(<WeaponDefinitions>
                <Weapon><Name>pv_rifle</Name><MoveAndShoot>true</MoveAndShoot></Weapon>
                <Weapon><Name>pv_cannon</Name><MoveAndShoot>false</MoveAndShoot></Weapon></WeaponDefinitions>)");
        }
        BuildRow(world, c.run ? PathWorld::kRun : 0);
        Actor& actor = *world.World().GetCurrentActor();
        actor.m_weaponOverride = InternString(c.weapon);
        if (c.haste) {
            Actor::Modifier instance;
            instance.definition = haste;
            actor.m_modifiers["pv_haste"].push_back(instance);
        }
        // Three steps are few enough that the icon is still in its opening pulse, which the scale
        // check below needs.
        Show(world, 3);
        const Sprite* icon = m_display->GetNoShootIcon();
        EXPECT_EQ(icon != nullptr, c.shown);
        if (icon != nullptr) {
            // The icon keeps 81 units above the end marker at (540, 214), so it stands at y 133.
            EXPECT_EQ(icon->position, fpVector2(540.0f, 214.0f - 81.0f)) << "above the end marker";
            EXPECT_GT(icon->scale.x, 1.0f) << "it pulses as it appears";
        }
    }
}

TEST_F(PathLineTest, DoorsAndCoverWithinReachGetAWalkOrASprintBox)
{
    PathWorld world;
    world.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}}, PathWorld::kFloor);
    world.StartRange({1, 3});
    world.Reach({2, 3}, {1, 3}, PathWorld::kWalkEdge, PathWorld::kInteraction);
    world.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge, PathWorld::kRun | PathWorld::kInteraction);
    world.Reach({4, 3}, {3, 3}, PathWorld::kWalkEdge, PathWorld::kRun);
    // The references are taken after the last Reach, because a vector that grows would leave them
    // dangling.
    std::vector<PathTree::Entry>& entries = world.World().m_walkRange->GetEntries();
    PathTree::Entry& start = entries[0];
    PathTree::Entry& walked = entries[1];
    PathTree::Entry& run = entries[2];
    world.AddCurrentActor({1, 3});
    const GameObject& nearDoor = world.AddObject({2, 3}, GameObjectType::Door, InteractableFunction::Door);
    const GameObject& farDoor = world.AddObject({5, 3}, GameObjectType::Door, InteractableFunction::Door);
    const GameObject& console = world.AddObject({3, 3}, GameObjectType::None, InteractableFunction::Generic);
    // Cover standing on a run-only tile, seen from the start; and cover off the range.
    const GameObject& runCover = world.AddObject({4, 3}, GameObjectType::Cover, InteractableFunction::Cover);
    const GameObject& offCover = world.AddObject({1, 1}, GameObjectType::Cover, InteractableFunction::Cover);
    // The near door is listed by a walked and by a run entry, and the walk must win. The far door
    // and the console are listed by the run entry alone, so they differ only in being a door or
    // not.
    walked.m_interactions = {{nearDoor.m_id, {2, 3}}};
    run.m_interactions = {{nearDoor.m_id, {3, 3}}, {farDoor.m_id, {4, 3}}, {console.m_id, {4, 3}}};
    // The start tile is reached without running, yet it sees both pieces of cover. The one on (4,
    // 3) is judged by that tile's run flag and gets a sprint box; the one at (1, 1) has no entry
    // in the range, so the start's own flag decides and it gets a walk box.
    start.m_coverBits = 1 | 2;
    start.m_coverRight = int32_t(runCover.m_id);
    start.m_coverLeft = int32_t(offCover.m_id);

    PathVisualizer display(nullptr, world.World());
    world.AnnounceRange();
    display.Update(kStep);
    const auto has = [](const std::unordered_set<uint32_t>& set, uint32_t id) { return set.contains(id); };
    EXPECT_TRUE(has(display.GetWalkBoxes(), nearDoor.m_id)) << "walked to first";
    EXPECT_FALSE(has(display.GetSprintBoxes(), nearDoor.m_id)) << "a walk box is not boxed again";
    EXPECT_TRUE(has(display.GetSprintBoxes(), farDoor.m_id));
    EXPECT_FALSE(has(display.GetWalkBoxes(), console.m_id) || has(display.GetSprintBoxes(), console.m_id))
        << "only doors";
    EXPECT_TRUE(has(display.GetSprintBoxes(), runCover.m_id)) << "by its own tile's run flag";
    EXPECT_TRUE(has(display.GetWalkBoxes(), offCover.m_id)) << "off the range: by the entry's run flag";
}

TEST_F(PathOverlayTest, TheAimHandleFadesInWithItsIntroThenFollowsHoverAndGrab)
{
    PathWorld world;
    BuildRow(world);
    Actor& actor = *world.World().GetCurrentActor();
    actor.m_aim.m_aimPoint = fpVector2(700.0f, 100.0f);
    TacticsCameraState& camera = world.World().m_tacticsCamera;
    camera.m_aimHandleShown = true;
    Show(world, 3);
    const Sprite* handle = m_display->GetAimHandle();
    ASSERT_NE(handle, nullptr);
    // Opacity rises by 7 a second, so after three steps it is 21 times the step length, and it is
    // full after a seventh of a second.
    EXPECT_NEAR(m_display->GetAimHandleAlpha(), 3.0f * 7.0f * kStep, 1e-5f);
    EXPECT_EQ(handle->GetFrameLabel(int32_t(handle->frame)), "intro");
    EXPECT_EQ(handle->position, actor.m_aim.m_aimPoint);

    // The intro plays out, then the handle idles, brightens under the pointer, and fills
    // while dragged.
    for (int i = 0; i < 60; ++i) {
        m_display->Update(kStep);
    }
    EXPECT_EQ(handle->GetFrameLabel(int32_t(handle->frame)), "idle");
    EXPECT_EQ(m_display->GetAimHandleAlpha(), 1.0f);
    camera.m_aimHandleHovered = true;
    m_display->Update(kStep);
    EXPECT_EQ(handle->GetFrameLabel(int32_t(handle->frame)), "hover");
    // The pointer is still over the handle here, so dragging has to win over hovering.
    actor.m_aim.m_aimDragging = true;
    m_display->Update(kStep);
    EXPECT_EQ(handle->GetFrameLabel(int32_t(handle->frame)), "active");

    // Hidden: it fades where it was.
    camera.m_aimHandleShown = false;
    // The aim point moves in the same step as the handle is hidden. The handle must fade at its
    // last place, by the same 7 a second, and not jump to the new point.
    actor.m_aim.m_aimPoint = fpVector2(0.0f, 0.0f);
    m_display->Update(kStep);
    EXPECT_NEAR(m_display->GetAimHandleAlpha(), 1.0f - 7.0f * kStep, 1e-5f);
    EXPECT_EQ(handle->position, fpVector2(700.0f, 100.0f));
}

TEST_F(PathOverlayTest, RoamingMarksTheEndOfTheClickedRouteOnly)
{
    PathWorld world;
    BuildRow(world);
    world.Context().SetState(GameState::Roaming);
    Actor& actor = *world.World().GetCurrentActor();
    auto roam = ActionHandle(new ActionRoam(std::make_shared<ActionDefinition>()));
    // The route is stored from its end backwards, so the first node, (5, 3), is where the walk
    // stops. BuildRow's tactics plan still ends on (4, 3); a marker at x 540 and not 660 would
    // mean that plan had been used.
    static_cast<ActionRoam&>(*roam).m_path.m_nodes = {PathNode{&world.Node({5, 3}), 0, 0},
                                                      PathNode{&world.Node({4, 3}), 0, 0}};
    actor.m_currentAction = roam;
    Show(world);
    EXPECT_EQ(EndMarker(), "path_marker_main");
    EXPECT_EQ(m_display->GetEndMarker()->position, fpVector2(660.0f, 214.0f)) << "on the route's end";
    EXPECT_TRUE(m_display->GetWalkLine().empty()) << "no route line while roaming";

    // The actor's current action is this same object, so clearing the nodes here empties the
    // actor's route. The tactics plan is still there and must not bring the marker back.
    static_cast<ActionRoam&>(*roam).m_path.m_nodes.clear();
    m_display->Update(kStep);
    EXPECT_EQ(EndMarker(), "none");
}

TEST_F(PathOverlayTest, FourCrewWithTwoInTheZoneGiveFourCountersTwoLit)
{
    PathWorld world;
    BuildRow(world);
    const Entity& zoneEntity = world.AddMarkerObject({3, 3});
    TileMapZone zone;
    zone.m_tiles = {{2, 3}, {3, 3}};
    // The zone names its entity by id, and the counters are centred on that entity's tile. The
    // zone is copied into the map, so its fields have to be filled in before the push.
    zone.m_value = zoneEntity.m_id;
    world.Map().m_zones.push_back(zone);
    // Two of the crew stand on the zone's tiles and two outside. The current actor at (1, 3) was
    // not added as crew and gets no counter.
    world.AddCrew({2, 3});
    world.AddCrew({3, 3});
    world.AddCrew({5, 3});
    world.AddCrew({6, 3});
    Show(world);

    ASSERT_EQ(m_display->GetZoneSlots().size(), 1u);
    // The reference is kept over the later Update, so the checks at the end look at the same
    // sprites as the ones here.
    const PathVisualizer::ZoneSlotSprites& record = m_display->GetZoneSlots().begin()->second;
    EXPECT_EQ(record.slots.size(), 2u) << "one slot a tile";
    ASSERT_EQ(record.crew.size(), 4u);
    float left = 0.0f;
    for (size_t j = 0; j < record.crew.size(); ++j) {
        const Sprite& bot = *record.crew[j];
        EXPECT_EQ(bot.GetName(), "evaczone_bot");
        EXPECT_EQ(bot.GetFrameLabel(int32_t(bot.frame)), j < 2 ? "active" : "inactive") << j;
        EXPECT_EQ(bot.color.a, 1.0f);
        if (j > 0) {
            EXPECT_GT(bot.position.x, left) << "in a row, left to right";
        }
        left = bot.position.x;
    }
    // Centred on the zone entity's tile (its middle is x = 420).
    EXPECT_NEAR((record.crew.front()->position.x + record.crew.back()->position.x) / 2.0f, 420.0f, 1.0f);

    std::unique_ptr<Sequence> evac = CreateSequence(SequenceEvac::kTypeName);
    // The queue takes over ownership from the unique pointer. Putting the sequence straight into
    // the list makes it count as running without a step of the queue.
    world.World().m_sequenceQueue.m_sequences.push_back(SequencePtr(evac.release()));
    m_display->Update(kStep);
    for (const SpritePtr& bot : record.crew) {
        EXPECT_EQ(bot->color.a, 0.0f) << "hidden while the evacuation runs";
    }
    for (const SpritePtr& slot : record.slots) {
        EXPECT_EQ(slot->color.a, 0.0f);
    }
}

TEST_F(PathOverlayTest, WhatIsDrawnWhilePerformingAndWhileRoaming)
{
    PathWorld world;
    BuildRow(world);
    world.World().m_tacticsCamera.m_aimHandleShown = true;
    // Ten steps bring the aim handle in, so that it has quads of its own to count.
    Show(world, 10);
    ASSERT_NE(m_display->GetEndMarker(), nullptr);
    ASSERT_NE(m_display->GetAimHandle(), nullptr);

    // Renders one frame and splits it in two: strips counts the quads that came through
    // AddVertexQuad, which the lines use, and quads counts the rest. There is no Update between
    // the draws below, so what changes from one to the next is decided by Render itself.
    const auto draw = [&](size_t& strips, size_t& quads) {
        struct Counting : NullTextureBatch
        {
            Counting() : NullTextureBatch(8192) {}
            void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                               const Quad<CommonBatchVertexFormat>& quad) override
            {
                // The base call keeps the quad in the batch's own total, which is why the strips
                // are subtracted from it later. The counter raised here is the struct's member,
                // not the lambda's parameter of the same name.
                NullTextureBatch::AddVertexQuad(texture, quad);
                ++strips;
            }
            size_t strips = 0;
        } batch;
        RenderContext context;
        context.quads = &batch;
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_display->Render(context);
        strips = batch.strips;
        // Everything else is sprites: no boxes stand within this range.
        quads = batch.GetFlushedQuadCount() + batch.GetCount() - batch.strips;
    };
    size_t strips = 0;
    size_t quads = 0;
    draw(strips, quads);
    EXPECT_GT(strips, 0u) << "selected: outline and route";
    // Measured once and used for all three draws; the sprites do not move on to another frame
    // without an Update.
    const size_t handleQuads = QuadsOf(*m_display->GetAimHandle());
    const size_t markerQuads = QuadsOf(*m_display->GetEndMarker());
    EXPECT_EQ(quads, markerQuads + handleQuads);

    world.World().GetCurrentActor()->m_actionState = Actor::kActionPerforming;
    draw(strips, quads);
    EXPECT_EQ(strips, 0u) << "performing: no lines";
    EXPECT_EQ(quads, handleQuads) << "performing: only the aim handle (and zone slots, none here)";

    // The actor is still performing, which on its own would show the handle and hide the marker.
    // Roaming takes precedence and turns both round.
    world.Context().SetState(GameState::Roaming);
    draw(strips, quads);
    EXPECT_EQ(strips, 0u);
    EXPECT_EQ(quads, markerQuads) << "roaming: only the end marker";
}

} // namespace
} // namespace zov
