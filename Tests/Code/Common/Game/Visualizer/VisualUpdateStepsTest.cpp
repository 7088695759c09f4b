/*
 * Calls the per-step functions of the visuals directly with plain values, without a scene. Health
 * bars, aim icons and shield beams keep their state in variables that the caller owns, so those
 * tests call the step function repeatedly and check the state between calls. The rest are single
 * computations whose expected numbers can be worked out by hand: cull boxes, transforms, rope
 * quads, actor markers and the letterbox mode. CentreTable stands in for the entity lookup that
 * the shield beams need.
 */
#include "VisualUpdateSteps.h"

#include "Matrix4x3.h"
#include "FixedStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace zov {
namespace {

using test::kStep;
// Half of pi. Added to an atan2 angle it makes 0 mean pointing up, as the marker cases below
// expect.
constexpr float kQuarterTurn = 1.5707964f;

TEST(VisualUpdateSteps, HealthBarDrainsHalfTheMaximumPerSecondAndStaysUpPastTheChange)
{
    float shown = 100.0f;
    float timer = 0.0f;
    // 100 to 40 at 50 per second: 1.2 s in steps of 0.1 s.
    for (int step = 1; step <= 11; ++step) {
        // After the two state variables come the real value, the maximum, whether the bar is on
        // the view, whether it is held up, and the time step.
        StepHealthBar(shown, timer, 40, 100, true, false, 0.1f);
        EXPECT_NEAR(shown, 100.0f - 5.0f * float(step), 1e-3f) << "step " << step;
        EXPECT_FLOAT_EQ(timer, 1.5f) << "step " << step;
    }
    // The twelfth step arrives exactly at 40 and still sets the timer to its full 1.5; the
    // countdown starts with the call after it.
    StepHealthBar(shown, timer, 40, 100, true, false, 0.1f);
    EXPECT_FLOAT_EQ(shown, 40.0f);
    EXPECT_FLOAT_EQ(timer, 1.5f);

    // Once reached, the timer counts down; held, it stops at 0.5.
    StepHealthBar(shown, timer, 40, 100, true, false, 0.1f);
    EXPECT_NEAR(timer, 1.4f, 1e-5f);
    // Three seconds would use up the remaining 1.4, so the timer ends at 0.5 because of the hold.
    for (int step = 0; step < 30; ++step) {
        StepHealthBar(shown, timer, 40, 100, true, true, 0.1f);
    }
    EXPECT_FLOAT_EQ(timer, 0.5f);
    EXPECT_FLOAT_EQ(shown, 40.0f);
}

TEST(VisualUpdateSteps, HealthBarRisesTowardsHealedValueWithoutOvershoot)
{
    float shown = 10.0f;
    float timer = 0.0f;
    // One step may move the value by 5, which would carry 10 to 15; it has to stop at 12.
    StepHealthBar(shown, timer, 12, 100, true, false, 0.1f);
    EXPECT_FLOAT_EQ(shown, 12.0f);
    EXPECT_FLOAT_EQ(timer, 1.5f);
}

TEST(VisualUpdateSteps, HealthBarOffTheViewShowsTheRealValueWhenItReturns)
{
    float shown = 100.0f;
    float timer = 1.5f;
    // Off the view the value jumps without animation and the timer is cleared, even though the
    // hold flag is set.
    StepHealthBar(shown, timer, 30, 100, false, true, kStep);
    EXPECT_FLOAT_EQ(shown, 30.0f);
    EXPECT_FLOAT_EQ(timer, 0.0f);
    // Back on the view: nothing left to animate.
    StepHealthBar(shown, timer, 30, 100, true, false, kStep);
    EXPECT_FLOAT_EQ(shown, 30.0f);
    EXPECT_FLOAT_EQ(timer, 0.0f);
}

TEST(VisualUpdateSteps, ObjectWithoutMaximumHitPointsHasNoBar)
{
    // A maximum of 0 used to leave the value stuck and the bar up for good.
    for (const int32_t maximum : {0, -5}) {
        float shown = 20.0f;
        float timer = 0.0f;
        // Half of such a maximum is a rate of zero or less, which could not move the value to its
        // target. It has to be taken over at once, and the hold flag must not raise the timer to
        // 0.5.
        for (int step = 0; step < 3; ++step) {
            StepHealthBar(shown, timer, 5, maximum, true, true, kStep);
            EXPECT_FLOAT_EQ(shown, 5.0f) << "maximum " << maximum;
            EXPECT_FLOAT_EQ(timer, 0.0f) << "maximum " << maximum;
        }
    }
}

TEST(VisualUpdateSteps, GameObjectCullBoxReachesALineAndTheBarBelowTheCollisionBox)
{
    // Its bottom edge is at y = -100 + 100 = 0. The bar strip is as wide as this box and reaches
    // down to y = 60.
    const fpRect collision{-30.0f, -100.0f, 60.0f, 100.0f};
    struct Case
    {
        const char* name;
        fpRect base;
        fpRect expected;
    };
    const Case cases[] = {
        // A tall character: its top and sides, the bar strip's bottom.
        {"character", {-50.0f, -200.0f, 100.0f, 200.0f}, {-50.0f, -200.0f, 100.0f, 260.0f}},
        // Without a character the collision box is the base.
        {"no character", collision, {-30.0f, -100.0f, 60.0f, 160.0f}},
        // A character hanging below the strip keeps its bottom.
        {"low character", {-10.0f, 0.0f, 20.0f, 90.0f}, {-30.0f, 0.0f, 60.0f, 90.0f}},
    };
    for (const Case& c : cases) {
        // The result joins the base with the bar strip, not with the whole collision box: the low
        // character's box starts at y = 0, although the collision box starts at -100.
        const fpRect box = GetGameObjectCullBox(c.base, collision, 20.0f);
        EXPECT_FLOAT_EQ(box.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(box.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(box.w, c.expected.w) << c.name;
        EXPECT_FLOAT_EQ(box.h, c.expected.h) << c.name;
    }
}

// Row vector p times m.
fpVector2 Transform(const Matrix4& m, const fpVector2& p)
{
    // Row 3 holds the translation. The z terms are left out because the points lie in the plane z
    // = 0.
    return {p.x * m.At(0, 0) + p.y * m.At(1, 0) + m.At(3, 0), p.x * m.At(0, 1) + p.y * m.At(1, 1) + m.At(3, 1)};
}

TEST(VisualUpdateSteps, PhysicalObjectTransformAppliesTheLocalLookThenTheBody)
{
    // Locally the quad is doubled in x and moved 10 along x.
    Matrix4x3 local;
    local.At(0, 0) = 2.0f;
    local.At(1, 1) = 1.0f;
    local.At(2, 2) = 1.0f;
    local.At(3, 0) = 10.0f;

    const Matrix4 resting = GetPhysicalObjectTransform(local, 0.0f, {100.0f, 50.0f});
    // Local look first: (1, 1) becomes (1 * 2 + 10, 1) = (12, 1). The body then adds (100, 50).
    const fpVector2 a = Transform(resting, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(a.x, 112.0f);
    EXPECT_FLOAT_EQ(a.y, 51.0f);

    // A quarter turn takes local x to world y.
    const Matrix4 turned = GetPhysicalObjectTransform(local, 1.5707964f, {100.0f, 50.0f});
    // (1, 0) becomes (12, 0) locally, the turn makes it (0, 12), and the body moves it to (100,
    // 62). The checks allow a tolerance because the cosine of the rounded angle is not exactly
    // zero.
    const fpVector2 b = Transform(turned, {1.0f, 0.0f});
    EXPECT_NEAR(b.x, 100.0f, 1e-4f);
    EXPECT_NEAR(b.y, 62.0f, 1e-4f);
    // The 4x3 input has no fourth column, so the function has to supply this 1 itself.
    EXPECT_FLOAT_EQ(turned.At(3, 3), 1.0f);
}

TEST(VisualUpdateSteps, RopeQuadRepeatsTheRegionAlongItsLength)
{
    // The width of 20 puts the sides 10 to the left and right. Along the rope v falls by 100 / 50
    // = 2, from 1 to -1; across it u runs to 20 / 40 = 0.5.
    const RopeQuad quad = GetRopeQuad({0.0f, 0.0f}, {0.0f, 100.0f}, 20.0f, 50.0f, 40.0f);
    const fpVector2 positions[4] = {{-10.0f, 0.0f}, {-10.0f, 100.0f}, {10.0f, 0.0f}, {10.0f, 100.0f}};
    const fpVector2 uvs[4] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {0.5f, 1.0f}, {0.5f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.positions[i].x, positions[i].x) << i;
        EXPECT_FLOAT_EQ(quad.positions[i].y, positions[i].y) << i;
        EXPECT_FLOAT_EQ(quad.uvs[i].x, uvs[i].x) << i;
        EXPECT_FLOAT_EQ(quad.uvs[i].y, uvs[i].y) << i;
    }
    // A rope of no length collapses to its point instead of dividing by zero.
    const RopeQuad point = GetRopeQuad({5.0f, 5.0f}, {5.0f, 5.0f}, 20.0f, 50.0f, 40.0f);
    for (const fpVector2& p : point.positions) {
        EXPECT_FLOAT_EQ(p.x, 5.0f);
        EXPECT_FLOAT_EQ(p.y, 5.0f);
    }
    // With no length there are no repeats, so v at the far end equals the 1 at the start.
    EXPECT_FLOAT_EQ(point.uvs[1].y, 1.0f);
}

TEST(VisualUpdateSteps, ActorMarkerSitsOnTheInsetBorderPointingAtAnActorOutsideIt)
{
    const fpRect view{0.0f, 0.0f, 1000.0f, 600.0f};
    struct Case
    {
        const char* name;
        float safeArea;
        fpVector2 centre;
        fpVector2 expectedPosition;
        float expectedRotation;
    };
    // The marker sits where the line from the inset's middle to the actor crosses the border. For
    // "below right" the line runs diagonally and meets the bottom edge after 240 units, at (740,
    // 540). Angles are not wrapped: "left" expects pi plus a quarter turn. In the safe area case
    // the actor at x = 950 is inside the view but past the inset's right edge at 890, so it still
    // gets a border marker.
    const Case cases[] = {
        // The inset is {60, 60, 880, 480}; its middle (500, 300).
        {"right", 0.0f, {1200.0f, 300.0f}, {940.0f, 300.0f}, kQuarterTurn},
        {"above", 0.0f, {500.0f, -100.0f}, {500.0f, 60.0f}, 0.0f},
        {"left", 0.0f, {-300.0f, 300.0f}, {60.0f, 300.0f}, std::atan2(0.0f, -800.0f) + kQuarterTurn},
        {"below right", 0.0f, {1500.0f, 1300.0f}, {740.0f, 540.0f}, std::atan2(1000.0f, 1000.0f) + kQuarterTurn},
        // A safe area of 0.1 takes 50 and 30 units more.
        {"right in safe area", 0.1f, {950.0f, 300.0f}, {890.0f, 300.0f}, kQuarterTurn},
    };
    for (const Case& c : cases) {
        // The last argument is the draw position. No expected result uses it, since it matters
        // just for actors inside the inset.
        const ActorMarkerPlacement placed = PlaceActorMarker(view, c.safeArea, c.centre, {1.0f, 2.0f});
        EXPECT_NEAR(placed.position.x, c.expectedPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(placed.position.y, c.expectedPosition.y, 1e-3f) << c.name;
        EXPECT_NEAR(placed.rotation, c.expectedRotation, 1e-5f) << c.name;
    }
}

TEST(VisualUpdateSteps, ActorMarkerInsideTheInsetSitsAtTheDrawPositionUnrotated)
{
    const fpRect view{-500.0f, 200.0f, 1000.0f, 600.0f};
    // The centre decides whether the actor is inside; the marker is then put at the separate draw
    // position, 30 units lower. The view's origin is not zero, so a mix-up of view and world
    // coordinates would show.
    const ActorMarkerPlacement placed = PlaceActorMarker(view, 0.0f, {-400.0f, 300.0f}, {-400.0f, 330.0f});
    EXPECT_FLOAT_EQ(placed.position.x, -400.0f);
    EXPECT_FLOAT_EQ(placed.position.y, 330.0f);
    EXPECT_FLOAT_EQ(placed.rotation, 0.0f);
    // 60 units in from each side without a safe area.
    const fpRect inset = GetActorMarkerInset(view, 0.0f);
    EXPECT_FLOAT_EQ(inset.x, -440.0f);
    EXPECT_FLOAT_EQ(inset.y, 260.0f);
    EXPECT_FLOAT_EQ(inset.w, 880.0f);
    EXPECT_FLOAT_EQ(inset.h, 480.0f);
}

TEST(VisualUpdateSteps, ActorMarkerIsTransparentUnlessThePlayersActorMayAct)
{
    struct Case
    {
        const char* name;
        bool player;
        int32_t actionState;
        int32_t actionsLeft;
        float alpha;
    };
    // Action states 0 and 1 allow a marker and 2 hides it. The player's actor also needs at least
    // one action left.
    const Case cases[] = {
        {"player, idle", true, 0, 2, 1.0f},
        {"player, action selected", true, 1, 1, 1.0f},
        {"enemy", false, 0, 2, 0.0f},
        {"player, performing", true, 2, 1, 0.0f},
        {"player, no actions left", true, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetActorMarkerAlpha(c.player, c.actionState, c.actionsLeft), c.alpha) << c.name;
    }
}

TEST(VisualUpdateSteps, AimIconFadesInOverSeventeenStepsWhileTheShotIsBlocked)
{
    // Going by the cases here and below, the second flag says the shot is clear, the third that
    // the actor is aiming and the fourth that it is firing.
    const AimIconFlags blocked{true, false, true, false};
    float pulse = 0.0f;
    uint32_t colour = 0;
    for (int step = 1; step <= 16; ++step) {
        StepAimIcon(pulse, colour, blocked, kStep);
        // The level grows by 15 per step: 240 after 16 steps, and exactly 255 after 17.
        EXPECT_EQ(GetAimIconLevel(colour), uint32_t(15 * step)) << "step " << step;
    }
    StepAimIcon(pulse, colour, blocked, kStep);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(pulse, 1.0f);

    // Clear again: out as fast, and the pulse shrinks at 3 per second.
    const AimIconFlags clear{true, true, true, false};
    for (int step = 1; step <= 16; ++step) {
        StepAimIcon(pulse, colour, clear, kStep);
        EXPECT_GT(GetAimIconLevel(colour), 0u) << "step " << step;
        // All four bytes carry the same level, so the icon fades in colour and alpha together:
        // level 240 gives 0xF0F0F0F0.
        EXPECT_EQ(colour, GetAimIconLevel(colour) * 0x01010101u) << "step " << step;
    }
    StepAimIcon(pulse, colour, clear, kStep);
    EXPECT_EQ(colour, 0u);
    EXPECT_NEAR(pulse, 1.0f - 17.0f * 3.0f * kStep, 1e-5f);
    for (int step = 0; step < 30; ++step) {
        StepAimIcon(pulse, colour, clear, kStep);
    }
    EXPECT_FLOAT_EQ(pulse, 0.0f);
    EXPECT_EQ(colour, 0u);
}

TEST(VisualUpdateSteps, AimIconVanishesAtOnceWhenNotAimingOrWhileFiring)
{
    for (const AimIconFlags flags : {AimIconFlags{true, false, false, false}, AimIconFlags{true, false, true, true}}) {
        float pulse = 0.0f;
        // Starts half visible: an ordinary fade step would leave 128 - 15 = 113, so a result of 0
        // proves the cut is immediate.
        uint32_t colour = 0x80808080u;
        StepAimIcon(pulse, colour, flags, kStep);
        EXPECT_EQ(colour, 0u);
    }
}

TEST(VisualUpdateSteps, AimIconTimerWrapsAtTwoSeconds)
{
    // 1.95 + 0.1 passes the limit by 0.05, and that excess is kept instead of restarting at zero.
    float timer = 1.95f;
    AdvanceAimIconTimer(timer, 0.1f);
    EXPECT_NEAR(timer, 0.05f, 1e-5f);
    AdvanceAimIconTimer(timer, 0.1f);
    EXPECT_NEAR(timer, 0.15f, 1e-5f);
}

// Centres of a few entities; others are unknown.
struct CentreTable
{
    std::map<uint32_t, fpVector2> centres;
    EntityCentreLookup Lookup()
    {
        // Captures the table by pointer, so the table must outlive the returned lookup. Later
        // changes to the centres are seen by lookups made earlier.
        return [this](uint32_t id, fpVector2& centre) {
            const auto found = centres.find(id);
            if (found == centres.end()) {
                // An unknown id leaves the caller's centre as it was.
                return false;
            }
            centre = found->second;
            return true;
        };
    }
};

TEST(VisualUpdateSteps, ShieldBeamStaysFifteenHundredthsOfASecondAfterCoverageStops)
{
    CentreTable table{{{1, {10.0f, 20.0f}}, {2, {30.0f, 40.0f}}}};
    std::vector<ShieldBeamLink> links;
    MergeShieldBeamLinks(links, {{1, 2}}, kStep, table.Lookup());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FLOAT_EQ(links[0].age, 0.0f);
    EXPECT_FLOAT_EQ(links[0].targetCentre.y, 40.0f);

    // The generator goes; the link keeps its last centres while it fades.
    table.centres.clear();
    // Each merge without the pair adds one step to the fade. Eight steps must still show the link
    // and ten must have removed it; the ninth is left open.
    for (int step = 1; step <= 8; ++step) {
        MergeShieldBeamLinks(links, {}, kStep, table.Lookup());
        ASSERT_EQ(links.size(), 1u) << "step " << step;
        EXPECT_NEAR(links[0].fade, float(step) * kStep, 1e-5f);
        EXPECT_FLOAT_EQ(links[0].sourceCentre.x, 10.0f);
    }
    MergeShieldBeamLinks(links, {}, kStep, table.Lookup());
    MergeShieldBeamLinks(links, {}, kStep, table.Lookup());
    EXPECT_TRUE(links.empty());
}

TEST(VisualUpdateSteps, ShieldBeamWhosePairReturnsWhileFadingIsShownInFullAgain)
{
    CentreTable table{{{1, {0.0f, 0.0f}}, {2, {5.0f, 0.0f}}}};
    std::vector<ShieldBeamLink> links;
    MergeShieldBeamLinks(links, {{1, 2}}, kStep, table.Lookup());
    for (int step = 0; step < 5; ++step) {
        MergeShieldBeamLinks(links, {}, kStep, table.Lookup());
    }
    ASSERT_EQ(links.size(), 1u);
    ASSERT_GT(links[0].fade, 0.0f);
    // Kept dimmed (and soon dropped) while the pair is in the list was the fault.
    MergeShieldBeamLinks(links, {{1, 2}}, kStep, table.Lookup());
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FLOAT_EQ(links[0].fade, 0.0f);
    // The age runs on through the fade: five steps while fading plus the one in which the pair
    // returned.
    EXPECT_NEAR(links[0].age, 6.0f * kStep, 1e-5f);
    // Keeps the pair listed for longer than a fade lasts, to show that it neither expires nor gets
    // a second link.
    for (int step = 0; step < 20; ++step) {
        MergeShieldBeamLinks(links, {{1, 2}}, kStep, table.Lookup());
    }
    EXPECT_EQ(links.size(), 1u);
}

TEST(VisualUpdateSteps, ShieldBeamLinksFollowTheSortedPairs)
{
    // The table stays empty: links are made even when no centre can be found.
    CentreTable table;
    std::vector<ShieldBeamLink> links;
    MergeShieldBeamLinks(links, {{1, 5}, {3, 2}}, kStep, table.Lookup());
    // Pairs are passed sorted by source, then target, and the links keep that order, so a fading
    // link stays between its neighbours.
    MergeShieldBeamLinks(links, {{1, 4}, {2, 7}, {3, 2}, {4, 1}}, kStep, table.Lookup());
    std::vector<ShieldPair> ids;
    for (const ShieldBeamLink& link : links) {
        ids.emplace_back(uint32_t(link.sourceId), uint32_t(link.targetId));
    }
    // (1, 5) has left and fades in its place.
    const std::vector<ShieldPair> expected{{1, 4}, {1, 5}, {2, 7}, {3, 2}, {4, 1}};
    EXPECT_EQ(ids, expected);
    EXPECT_GT(links[1].fade, 0.0f);
    // The pair (3, 2) was in both lists and has aged one step, while (1, 4) is new and starts at
    // 0.
    EXPECT_FLOAT_EQ(links[3].age, kStep);
    EXPECT_FLOAT_EQ(links[0].age, 0.0f);
}

TEST(VisualUpdateSteps, LetterboxModeFollowsBlockingLevelAndEncounterState)
{
    struct Case
    {
        int32_t level;
        int32_t encounterState;
        int32_t mode;
    };
    // Blocking levels 0 and 1 give mode 0 whatever the encounter state. From level 2 on, states 1
    // and 2 give mode 2, and states 0 and 3 give mode 1.
    const Case cases[] = {
        {0, 2, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 2}, {2, 2, 2}, {3, 2, 2}, {2, 0, 1}, {2, 3, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetLetterboxMode(c.level, c.encounterState), c.mode)
            << "level " << c.level << ", encounter state " << c.encounterState;
    }
}

} // namespace
} // namespace zov
