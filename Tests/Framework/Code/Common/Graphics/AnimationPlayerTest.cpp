/*
 * Drives AnimationPlayer with tiny synthetic characters and checks its tracks, fades, events and
 * blended pose. TestAnimation describes an animation, MakeAnimatedDefinition packs a list of them
 * into a one-bone definition, and Named makes the play request. Tests then alternate Play, Stop or
 * SetTrackProperties with Update and look at the track list, the pose or the fired events. Time
 * moves only through the step given to Update, and several effects, such as removing covered
 * tracks, show up one update later, so the number and order of those calls matter. Bone positions
 * encode the key number, which lets a single x coordinate tell which keys were mixed and how
 * strongly.
 */
#include "AnimationPlayer.h"

#include "RigidCharacterDefinition.h"
#include "mapped_const_string_ref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

struct TestAnimation
{
    // Only the name and key count are required. The three lists may be shorter than the key count,
    // since the builder checks the range before it reads events and linears.
    TestAnimation(std::string animationName, uint32_t keys, std::vector<std::string> keyEvents = {},
                  std::vector<uint32_t> hidden = {}, std::vector<uint16_t> keyLinears = {})
        : name(std::move(animationName))
        , keyCount(keys)
        , events(std::move(keyEvents))
        , hiddenKeys(std::move(hidden))
        , linears(std::move(keyLinears))
    {
    }

    std::string name;
    uint32_t keyCount = 1;
    // Event name per key; missing entries are empty.
    std::vector<std::string> events;
    // Keys whose one quad is hidden.
    std::vector<uint32_t> hiddenKeys;
    // Per key, the linear record (0 identity, 1 a quarter turn about z).
    std::vector<uint16_t> linears;
};

// One bone and one quad. Key k of every animation puts the bone at (k, 0, 0)
// (the first animation's key 0 at (100, 0, 0), to tell it from a blended pose).
std::unique_ptr<RigidCharacterDefinition> MakeAnimatedDefinition(const std::vector<TestAnimation>& animations,
                                                                 float frameRate = 10.0f)
{
    // Index 0 of linears and visibilitySets is the neutral entry, no turn and quad shown; index 1
    // is the quarter turn and the hidden quad. Keys refer to these by index, so the order of the
    // pushes matters.
    RigidCharacterData data;
    data.frameRate = frameRate;
    data.bones.push_back({0, InternString("root")});
    data.quads.push_back({});
    data.linears.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    data.linears.push_back({{0, 1, 0, -1, 0, 0, 0, 0, 1}});
    data.visibilitySets.push_back({false});
    data.visibilitySets.push_back({true});
    for (const TestAnimation& described : animations) {
        RigidAnimation animation;
        animation.name = InternString(described.name);
        // Taken before this animation's keys are appended, so it is the index of its first key in
        // the array shared by all animations.
        animation.firstKey = static_cast<uint32_t>(data.keys.size());
        animation.keyCount = described.keyCount;
        // Length counts the gaps between keys: 21 keys at 10 per second last 2.0 s, and a single
        // key lasts 0. The key count must be at least 1, because the unsigned subtraction would
        // wrap for 0.
        animation.length = static_cast<float>(described.keyCount - 1) / frameRate;
        for (uint32_t k = 0; k < described.keyCount; ++k) {
            RigidKey key;
            // Has to be read before the record is pushed, so that it points at this key's own
            // record. With one bone there is exactly one record per key.
            key.poseBase = static_cast<uint32_t>(data.poseRecords.size());
            // The key is appended only at the end of the loop body, so the array is empty just for
            // the very first key of the first animation.
            const float x = data.keys.empty() ? 100.0f : static_cast<float>(k);
            data.translations.push_back({{x, 0, 0}});
            const uint16_t linear = k < described.linears.size() ? described.linears[k] : 0;
            data.poseRecords.push_back({static_cast<uint16_t>(data.translations.size() - 1), linear});
            for (uint32_t hidden : described.hiddenKeys) {
                // Keys not listed as hidden keep the visibility set they were constructed with.
                key.visibilitySet = hidden == k ? 1 : key.visibilitySet;
            }
            if (k < described.events.size()) {
                key.eventName = InternString(described.events[k]);
            }
            data.keys.push_back(key);
        }
        data.animations.push_back(animation);
    }
    auto definition = std::make_unique<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// Leaves speed, start time, fades, curve and weight at the request's defaults, so a test sets only
// what it is about.
AnimationPlayRequest Named(const std::string& name, AnimationPlayMode mode = AnimationPlayMode::OnceStop,
                           uint32_t layer = 0)
{
    AnimationPlayRequest request;
    request.name = name;
    request.mode = mode;
    request.layer = layer;
    return request;
}

TEST(AnimationPlayer, ParsesModeNamesWithFallbacks)
{
    EXPECT_EQ(ParseAnimationPlayMode("OnceRemove"), AnimationPlayMode::OnceRemove);
    EXPECT_EQ(ParseAnimationPlayMode("Loop"), AnimationPlayMode::Loop);
    EXPECT_EQ(ParseAnimationPlayMode("Stop"), AnimationPlayMode::Stop);
    // Names are matched with case, and an unknown or null name falls back to OnceStop instead of
    // failing.
    EXPECT_EQ(ParseAnimationPlayMode("loop"), AnimationPlayMode::OnceStop);
    EXPECT_EQ(ParseAnimationPlayMode(nullptr), AnimationPlayMode::OnceStop);
    EXPECT_EQ(ParseAnimationRestartMode("FromPlay"), AnimationRestartMode::FromPlay);
    EXPECT_EQ(ParseAnimationRestartMode("FromThis"), AnimationRestartMode::FromThis);
    // "Always" is not a recognised restart name, so it gets the fallback Never.
    EXPECT_EQ(ParseAnimationRestartMode("Always"), AnimationRestartMode::Never);
}

TEST(AnimationPlayer, PlayResolvesStartTimesAndIgnoresUnknownTargets)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"walk", 21}});
    AnimationPlayer player(*definition);
    player.AddLayerPlayers(1);

    AnimationPlayRequest named = Named("walk");
    // For a named animation a negative start counts back from the end: the length is 2.0 s, so
    // -0.5 becomes 1.5.
    named.startTime = -0.5f;
    player.Play(named);
    ASSERT_EQ(player.GetTracks().size(), 1u);
    EXPECT_FLOAT_EQ(player.GetTracks()[0].time, 1.5f);

    // A request without a name plays a layer player, chosen by index. Its negative start time is
    // kept as given and not resolved against a length.
    AnimationPlayRequest layer;
    layer.startTime = -0.5f;
    layer.layer = 1;
    player.Play(layer);
    ASSERT_EQ(player.GetTracks().size(), 2u);
    EXPECT_TRUE(player.GetTracks()[1].isLayerPlayer);
    EXPECT_FLOAT_EQ(player.GetTracks()[1].time, -0.5f);

    // An unknown name and an index beyond the one added player must both leave the track list as
    // it was, and the update afterwards must still work.
    player.Play(Named("run"));
    layer.index = 1; // never added
    player.Play(layer);
    EXPECT_EQ(player.GetTracks().size(), 2u);
    player.Update(0.1f);
}

TEST(AnimationPlayer, FadeInFollowsItsCurve)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"idle", 11}});
    AnimationPlayer player(*definition);
    player.Play(Named("idle", AnimationPlayMode::Loop));
    player.Update(0.0f);
    EXPECT_FLOAT_EQ(player.GetTracks()[0].GetWeight(), 1.0f);

    AnimationPlayRequest faded = Named("idle", AnimationPlayMode::Loop, 1);
    faded.fadeIn = 0.5f;
    player.Play(faded);
    // The weight is already 0 before any update, so a fading track never shows at full strength
    // for a frame.
    EXPECT_FLOAT_EQ(player.GetTracks()[1].GetWeight(), 0.0f);
    player.Update(0.25f);
    // Half of the 0.5 s fade has passed, and SmoothStep, the curve used when none is set, gives 3
    // * 0.25 - 2 * 0.125 = 0.5 there.
    EXPECT_NEAR(player.GetTracks()[1].GetWeight(), 0.5f, 1e-6f);
    EXPECT_TRUE(player.HasFadingTrack(1));
    EXPECT_FALSE(player.HasFadingTrack(0));
}

TEST(AnimationPlayer, FullyFadedInTrackRemovesOlderTracksOfItsLayer)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"idle", 11}, TestAnimation{"walk", 11}});
    AnimationPlayer player(*definition);
    player.Play(Named("idle", AnimationPlayMode::Loop));
    AnimationPlayRequest queued = Named("walk", AnimationPlayMode::Loop);
    queued.queued = true;
    player.Play(queued);
    // Prepared here but played only further down, once the queued track has taken over the layer.
    AnimationPlayRequest walk = Named("walk", AnimationPlayMode::Loop);
    walk.fadeIn = 0.2f;

    // The queued track does not cover the first one; it starts behind the Loop track.
    player.Update(0.1f);
    ASSERT_EQ(player.GetTracks().size(), 2u);
    EXPECT_FALSE(player.GetTracks()[1].queued);
    // Now fully on (fade value 0): it removes the first at the next update.
    player.Update(0.1f);
    ASSERT_EQ(player.GetTracks().size(), 1u);
    EXPECT_EQ(player.GetTracks()[0].index, 1u);

    // The fade value climbs from -0.2 through -0.1 to 0 in two steps. A track removes the older
    // ones only in an update that begins with it fully on, which is why both are still there after
    // the second step and one is left after the third.
    player.Play(walk);
    player.Update(0.1f);
    EXPECT_EQ(player.GetTracks().size(), 2u);
    player.Update(0.1f); // reaches fade value 0 here
    EXPECT_EQ(player.GetTracks().size(), 2u);
    player.Update(0.1f);
    EXPECT_EQ(player.GetTracks().size(), 1u);
}

TEST(AnimationPlayer, QueuedTrackWaitsForOnceStopToHold)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"open", 3}, TestAnimation{"idle", 3}});
    AnimationPlayer player(*definition);
    player.Play(Named("open"));
    AnimationPlayRequest next = Named("idle", AnimationPlayMode::Loop);
    next.queued = true;
    player.Play(next);

    player.Update(0.1f);
    EXPECT_TRUE(player.GetTracks()[1].queued);
    // A waiting track does not collect time; otherwise it would start part-way through.
    EXPECT_FLOAT_EQ(player.GetTracks()[1].time, 0.0f);
    EXPECT_FALSE(player.IsLayerFinished(0));
    // "open" reaches its end (0.2 s) and holds as Stop; the queued track starts behind it.
    player.Update(0.1f);
    ASSERT_EQ(player.GetTracks().size(), 2u);
    EXPECT_EQ(player.GetTracks()[0].mode, AnimationPlayMode::Stop);
    EXPECT_FALSE(player.GetTracks()[1].queued);
    // The track is released and advanced in the same update, so it already stands at 0.1 and not
    // at 0.
    EXPECT_FLOAT_EQ(player.GetTracks()[1].time, 0.1f);
    player.Update(0.1f);
    EXPECT_EQ(player.GetTracks().size(), 1u);
    // A Loop track does not finish by itself, whereas a layer with no tracks, such as layer 3,
    // counts as finished.
    EXPECT_FALSE(player.IsLayerFinished(0));
    EXPECT_TRUE(player.IsLayerFinished(3));
}

TEST(AnimationPlayer, TimesWrapAndClampToKeys)
{
    struct Case
    {
        const char* what;
        uint32_t keyCount;
        AnimationPlayMode mode;
        float speed;
        float startTime;
        float dt;
        float time;
        int32_t key;
    };
    // The backwards loop covers 1.0 s, so 0 - 0.2 wraps to 0.8, which is key 8. Past the end only
    // the key is clamped: 20 keys last 1.9 s, and the track's time stays at 2.5 while the key
    // stops at 19.
    const Case cases[] = {
        {"backwards loop wraps", 11, AnimationPlayMode::Loop, -1.0f, 0.0f, 0.2f, 0.8f, 8},
        {"past the end clamps", 20, AnimationPlayMode::OnceStop, 1.0f, 0.0f, 2.5f, 2.5f, 19},
        {"negative time clamps", 20, AnimationPlayMode::Stop, 1.0f, 0.0f, 0.0f, 0.0f, 0},
        {"single key loop holds", 1, AnimationPlayMode::Loop, 1.0f, 0.0f, 0.3f, 0.0f, 0},
        {"single key loop backwards", 1, AnimationPlayMode::Loop, -1.0f, 0.0f, 0.3f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto definition = MakeAnimatedDefinition({TestAnimation{"a", c.keyCount}});
        AnimationPlayer player(*definition);
        AnimationPlayRequest request = Named("a", c.mode);
        request.speed = c.speed;
        request.startTime = c.startTime;
        player.Play(request);
        player.Update(c.dt);
        ASSERT_EQ(player.GetTracks().size(), 1u);
        EXPECT_NEAR(player.GetTracks()[0].time, c.time, 1e-5f);
        EXPECT_EQ(player.GetTracks()[0].key, c.key);
        // A single-key animation has length 0, so wrapping or interpolating by that length could
        // yield NaN. The check makes sure none reaches the pose.
        EXPECT_TRUE(std::isfinite(player.GetPose()[0].At(3, 0)));
    }

    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 20}});
    AnimationPlayer player(*definition);
    AnimationPlayRequest backwards = Named("a", AnimationPlayMode::OnceStop);
    backwards.speed = -1.0f;
    player.Play(backwards);
    player.Update(0.05f);
    // Played backwards from the default start time, half a key interval is enough to land on the
    // last key, not on key 0.
    EXPECT_EQ(player.GetTracks()[0].key, 19);
}

TEST(AnimationPlayer, PassedKeysFireTheirEventsInOrder)
{
    std::vector<std::string> events;
    for (int k = 0; k < 10; ++k) {
        events.push_back("e" + std::to_string(k));
    }
    // This name is a marker for interpolation, not an event for the callback, so it must not
    // appear among the fired names.
    events[5] = "nointerp";
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 10, events}});
    AnimationPlayer player(*definition);
    std::vector<std::string> fired;
    // The callback copies each name into a string, so the test does not depend on how long the
    // pointer stays valid.
    player.SetEventCallback([&](const char* name) { fired.emplace_back(name); });
    AnimationPlayRequest request = Named("a", AnimationPlayMode::Loop);
    request.startTime = 0.85f;
    player.Play(request);
    // Settles the track on key 8 without moving time. Whatever this fires is cleared, so the next
    // check sees only keys passed afterwards.
    player.Update(0.0f);
    ASSERT_EQ(player.GetTracks()[0].key, 8);
    fired.clear();
    player.Update(0.2f); // 1.05 wraps (length 0.9) to 0.15: key 8 -> key 1
    EXPECT_EQ(fired, (std::vector<std::string>{"e9", "e0", "e1"}));

    fired.clear();
    player.Update(0.5f); // key 1 -> key 6 passes "nointerp" silently
    EXPECT_EQ(fired, (std::vector<std::string>{"e2", "e3", "e4", "e6"}));
}

TEST(AnimationPlayer, OnlyTheIncomingTrackFiresWhileItsLayerCrossFades)
{
    std::vector<std::string> events;
    for (int k = 0; k < 10; ++k) {
        events.push_back("e" + std::to_string(k));
    }
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 10, events}, TestAnimation{"b", 10, events}});
    AnimationPlayer player(*definition);
    std::vector<std::string> fired;
    player.SetEventCallback([&](const char* name) { fired.emplace_back(name); });
    player.Play(Named("a", AnimationPlayMode::Loop));
    player.Update(0.15f);
    // From 0 to 0.15 s the track passes key 1 alone; the key it starts on does not fire.
    EXPECT_EQ(fired, (std::vector<std::string>{"e1"}));

    fired.clear();
    AnimationPlayRequest incoming = Named("b", AnimationPlayMode::Loop);
    incoming.fadeIn = 1.0f;
    player.Play(incoming);
    player.Update(0.1f); // both pass one key; the fully-on one stays quiet during the fade
    // The names tell the tracks apart: "a" moves from 0.15 to 0.25 and would fire e2, while "b"
    // moves from 0 to 0.1 and fires e1. A lone e1 therefore comes from the incoming track.
    EXPECT_EQ(fired, (std::vector<std::string>{"e1"}));
}

TEST(AnimationPlayer, TrackChangesFollowTheirMaskAndConditions)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 21}});
    AnimationPlayer player(*definition);
    // Sets up one running and one queued track on layer 0 and a third on layer 1. No update runs
    // before the change, because that would release the queued track and hide the difference
    // tested below.
    player.Play(Named("a", AnimationPlayMode::Loop));
    AnimationPlayRequest queued = Named("a", AnimationPlayMode::Loop);
    queued.queued = true;
    player.Play(queued);
    player.Play(Named("a", AnimationPlayMode::Loop, 1));

    AnimationTrackChange change;
    change.request.layer = 0;
    change.request.mode = AnimationPlayMode::OnceRemove;
    change.request.startTime = 0.7f;
    change.request.speed = 2.0f;
    change.request.fadeIn = 0.4f;
    change.request.curve = CurveType::Cubic;
    change.request.fadeOut = 0.3f;
    change.request.weight = 0.5f;
    // Only the fields whose bit is set are taken from the request; here every value assigned above
    // has its bit.
    change.mask = kTrackChangeMode | kTrackChangeTime | kTrackChangeSpeed | kTrackChangeFadeIn | kTrackChangeCurve |
                  kTrackChangeFadeOut | kTrackChangeWeight;
    player.SetTrackProperties(change);

    const auto& tracks = player.GetTracks();
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tracks[i].mode, AnimationPlayMode::OnceRemove);
        EXPECT_FLOAT_EQ(tracks[i].time, 0.7f);
        EXPECT_FLOAT_EQ(tracks[i].speed, 2.0f);
        EXPECT_FLOAT_EQ(tracks[i].fadeOutTime, 0.3f);
        EXPECT_FLOAT_EQ(tracks[i].weight, 0.5f);
    }
    // Fade-in and curve reach only the queued track.
    EXPECT_FLOAT_EQ(tracks[0].fadeValue, 0.0f);
    EXPECT_EQ(tracks[0].curve, CurveType::SmoothStep);
    // A fade-in is stored as a negative time that counts up to 0, so the requested 0.4 becomes
    // -0.4 in both fields while the track has not started.
    EXPECT_FLOAT_EQ(tracks[1].fadeValue, -0.4f);
    EXPECT_FLOAT_EQ(tracks[1].fadeDuration, -0.4f);
    EXPECT_EQ(tracks[1].curve, CurveType::Cubic);
    // Another layer is untouched.
    EXPECT_EQ(tracks[2].mode, AnimationPlayMode::Loop);
    EXPECT_FLOAT_EQ(tracks[2].weight, 1.0f);
}

TEST(AnimationPlayer, NoInterpKeyHoldsTheLinearPart)
{
    // Key 1 turns the bone a quarter; with "nointerp" on it, key 0 does not turn towards it.
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        // The marker sits on key 1, the key being approached, yet it affects the stretch that
        // starts at key 0.
        TestAnimation described{"turn", 2, {"", marked ? "nointerp" : ""}, {}, {0, 1}};
        auto definition = MakeAnimatedDefinition({described});
        AnimationPlayer player(*definition);
        player.Play(Named("turn", AnimationPlayMode::Stop));
        AnimationPlayRequest at = Named("turn", AnimationPlayMode::Stop);
        AnimationTrackChange change{at, kTrackChangeTime};
        // Keys are 0.1 s apart, so 0.05 is exactly half-way. The zero step that follows computes
        // the pose without moving off that point.
        change.request.startTime = 0.05f;
        player.SetTrackProperties(change);
        player.Update(0.0f);
        const Matrix4x3& pose = player.GetPose()[0];
        if (marked) {
            EXPECT_FLOAT_EQ(pose.At(0, 0), 1.0f);
            EXPECT_FLOAT_EQ(pose.At(0, 1), 0.0f);
        } else {
            // Half of a quarter turn is 45 degrees, which takes the x axis to (sqrt(0.5),
            // sqrt(0.5), 0).
            EXPECT_NEAR(pose.At(0, 0), std::sqrt(0.5f), 1e-5f);
            EXPECT_NEAR(pose.At(0, 1), std::sqrt(0.5f), 1e-5f);
        }
        // Translation always moves: key 0 of the first animation sits at 100, key 1 at 1.
        EXPECT_NEAR(pose.At(3, 0), 50.5f, 1e-4f);
    }
}

TEST(AnimationPlayer, StopFadesOrRemovesTracks)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 21}});
    struct Case
    {
        const char* what;
        float fadeIn;  // of the playing track
        float fadeOut; // its own fade-out time
        float elapsed; // before the stop
        AnimationStopRequest stop;
        size_t tracksAfterStop;
        float weightAfterStop;
        size_t tracksNextUpdate;
    };
    // With kStopUseFadeTime the request's fade time counts, even when it is 0 and the track's own
    // is 0.3; without it the track's own fade-out time is used. The fully-on row keeps its track
    // with weight 0 until the next update drops it, while the erasing rows shorten the list inside
    // Stop itself. In the last row the layer number is ignored because of kStopAllLayers.
    const Case cases[] = {
        {"half-way fade-in rescaled", 1.0f, 0.0f, 0.5f, {0, 0.5f, kStopUseFadeTime}, 1, 0.5f, 1},
        {"fully on drops at once", 0.0f, 0.0f, 0.1f, {0, 0.5f, kStopUseFadeTime}, 1, 0.0f, 0},
        {"immediate", 0.0f, 0.0f, 0.1f, {0, 0.5f, kStopImmediately}, 0, 0.0f, 0},
        {"zero fade time erases", 0.0f, 0.3f, 0.1f, {0, 0.0f, kStopUseFadeTime}, 0, 0.0f, 0},
        {"own fade-out of zero erases", 0.0f, 0.0f, 0.1f, {0, 0.5f, 0}, 0, 0.0f, 0},
        {"flag 2 erases unfaded", 0.0f, 0.0f, 0.1f, {0, 0.5f, kStopUnfadedImmediately}, 0, 0.0f, 0},
        {"other layer untouched", 0.0f, 0.0f, 0.1f, {1, 0.5f, kStopImmediately}, 1, 1.0f, 1},
        {"all layers", 0.0f, 0.0f, 0.1f, {1, 0.5f, kStopImmediately | kStopAllLayers}, 0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationPlayer player(*definition);
        AnimationPlayRequest request = Named("a", AnimationPlayMode::Loop);
        request.fadeIn = c.fadeIn;
        request.fadeOut = c.fadeOut;
        // With a linear curve the weight equals the elapsed share of the fade: 0.5 s of 1.0 s
        // gives 0.5.
        request.curve = CurveType::Linear;
        player.Play(request);
        player.Update(c.elapsed);
        player.Stop(c.stop);
        ASSERT_EQ(player.GetTracks().size(), c.tracksAfterStop);
        if (c.tracksAfterStop > 0) {
            EXPECT_NEAR(player.GetTracks()[0].GetWeight(), c.weightAfterStop, 1e-5f);
        }
        // A zero step lets finished tracks be dropped without advancing any fade, so the count
        // reflects the stop alone.
        player.Update(0.0f);
        EXPECT_EQ(player.GetTracks().size(), c.tracksNextUpdate);
    }

    // The rescaled fade-out ends 0.25 s later.
    AnimationPlayer player(*definition);
    AnimationPlayRequest request = Named("a", AnimationPlayMode::Loop);
    request.fadeIn = 1.0f;
    player.Play(request);
    player.Update(0.5f);
    // The track is only half faded in, so it needs half of the 0.5 s fade time: 0.25 s. It is
    // still present after 0.2 s and gone once 0.05 s more has passed.
    player.Stop({0, 0.5f, kStopUseFadeTime});
    player.Update(0.2f);
    EXPECT_EQ(player.GetTracks().size(), 1u);
    player.Update(0.05f);
    // Gives the player one more update in which to drop a track whose fade ended in the one
    // before.
    player.Update(0.0f);
    EXPECT_TRUE(player.GetTracks().empty());
}

TEST(AnimationPlayer, WithoutTracksShowsTheFirstPoseAndVisibilitySetZero)
{
    // Key 0 hides the quad, so the hidden flag is true while the track plays and must return to
    // false when no track is left. A flag carried over from the last pose would show here.
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 3, {}, {0}}});
    AnimationPlayer player(*definition);
    player.Play(Named("a", AnimationPlayMode::Stop));
    player.Update(0.0f);
    EXPECT_TRUE(player.GetHiddenParts()[0]);
    player.Stop({0, 0.0f, kStopImmediately});
    player.Update(0.0f);
    EXPECT_FLOAT_EQ(player.GetPose()[0].At(3, 0), 100.0f);
    EXPECT_FLOAT_EQ(player.GetPose()[0].At(0, 0), 1.0f);
    EXPECT_FALSE(player.GetHiddenParts()[0]);
}

TEST(AnimationPlayer, LayerPlayersBeyondThirtyTwoAreEachUpdated)
{
    auto definition = MakeAnimatedDefinition({TestAnimation{"a", 21}});
    AnimationPlayer player(*definition);
    // The returned 0 is the first new index, so the players run from 0 to 32. Index 32 is the
    // first that would not fit in a 32-bit mask.
    ASSERT_EQ(player.AddLayerPlayers(33), 0u);
    for (uint32_t i : {0u, 32u}) {
        // A layer player has tracks of its own, and they need something to play. The request on
        // the outer player then only mixes that player's pose in at half weight.
        player.GetLayerPlayer(i).Play(Named("a", AnimationPlayMode::Loop));
        AnimationPlayRequest layer;
        layer.index = i;
        layer.layer = i;
        layer.weight = 0.5f; // not opaque: the walk reaches the track below
        layer.mode = AnimationPlayMode::Loop;
        player.Play(layer);
    }
    player.Update(0.3f);
    EXPECT_FLOAT_EQ(player.GetLayerPlayer(0).GetTracks()[0].time, 0.3f);
    EXPECT_FLOAT_EQ(player.GetLayerPlayer(32).GetTracks()[0].time, 0.3f);
    EXPECT_FLOAT_EQ(player.GetMaxLength(), 2.0f);
    // Half of player 32's pose (x = 3) over the reset pose (x = 100), then half of player 0's.
    EXPECT_NEAR(player.GetPose()[0].At(3, 0), (100.0f * 0.5f + 3.0f * 0.5f) * 0.5f + 3.0f * 0.5f, 1e-3f);
}

TEST(AnimationPlayer, SlerpKeepsLengthsAndAngles)
{
    const fpVector3 x(1, 0, 0);
    const fpVector3 y(0, 2, 0);
    const fpVector3 half = SlerpVector(x, fpVector3(0, 1, 0), 0.5f);
    EXPECT_NEAR(half.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(half.y, std::sqrt(0.5f), 1e-6f);
    // Unequal lengths: each vector weighs in by its own length.
    const fpVector3 uneven = SlerpVector(x, y, 0.5f);
    EXPECT_NEAR(uneven.x, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(uneven.y, 2.0f * std::sqrt(0.5f), 1e-6f);
    // For parallel vectors the sine of the angle is 0 and cannot be divided by, and a zero vector
    // has no direction at all. Both need the plain mix: (1 + 3) / 2 = 2 here, and 0.25 * 2 = 0.5
    // in the next check.
    EXPECT_EQ(SlerpVector(x, x * 3.0f, 0.5f), x * 2.0f);                  // parallel: straight mix
    EXPECT_EQ(SlerpVector(fpVector3(), y, 0.25f), fpVector3(0, 0.5f, 0)); // zero length: straight mix

    Matrix4x3 a;
    a.At(0, 0) = a.At(1, 1) = a.At(2, 2) = 1.0f;
    Matrix4x3 b = a;
    // Row 3 holds the translation, so a quarter of the way from 0 to 4 gives 1, while the equal
    // linear parts must come out unchanged.
    b.At(3, 0) = 4.0f;
    EXPECT_FLOAT_EQ(BlendTransforms(a, b, 0.25f).At(3, 0), 1.0f);
    EXPECT_FLOAT_EQ(BlendTransforms(a, b, 0.25f).At(0, 0), 1.0f);
}

} // namespace
} // namespace zov
