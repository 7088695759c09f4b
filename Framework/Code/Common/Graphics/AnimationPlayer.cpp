/*
 * Plays keyed animations as a layered stack of tracks and turns them into one transform per bone,
 * a set of hidden parts and event callbacks. Play inserts tracks into a list kept sorted by layer,
 * and Stop and SetTrackProperties edit that list. Update first updates the nested layer players,
 * then moves each track's fade, time and key, and last blends the tracks from the bottom up. That
 * order matters, because a track that drives a layer player reads its length and pose from that
 * player's latest update. Direction and length of matrix rows are interpolated so that turning
 * bones do not shrink on the way.
 */
#include "AnimationPlayer.h"

#include "Assert.h"
#include "CurveEvaluation.h"
#include "RigidCharacterDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zov {

namespace {

fpVector3 LerpAnimationVector(const fpVector3& a, const fpVector3& b, float t)
{
    return a + (b - a) * t;
}

fpVector3 PoseMatrixRow(const Matrix4x3& m, int row)
{
    return {m.At(row, 0), m.At(row, 1), m.At(row, 2)};
}

void SetPoseMatrixRow(Matrix4x3& m, int row, const fpVector3& v)
{
    m.At(row, 0) = v.x;
    m.At(row, 1) = v.y;
    m.At(row, 2) = v.z;
}

fpVector3 PoseLinearRow(const RigidLinear& linear, int row)
{
    return {linear.m[row * 3], linear.m[row * 3 + 1], linear.m[row * 3 + 2]};
}

// Mixes direction and length separately, because a straight mix of two rows at an angle comes out
// too short. Halfway between (2,0,0) and (0,4,0) the straight mix is (1,2,0) with length 2.24;
// here that direction is scaled to length 3.
fpVector3 InterpolateKeyRow(const fpVector3& a, const fpVector3& b, float t)
{
    const fpVector3 direction = fpVector3::Normalized(LerpAnimationVector(a, b, t));
    const float length = a.Length() + (b.Length() - a.Length()) * t;
    return direction * length;
}

// This name marks a key instead of naming an event: FireKeyEvents does not report it, and
// BlendTrack holds the linear part on the way to such a key.
bool IsNoInterpolationEvent(mapped_const_string_ref name)
{
    return std::strcmp(name.c_str(), "nointerp") == 0;
}

} // namespace

AnimationPlayMode ParseAnimationPlayMode(const char* name)
{
    if (name == nullptr) {
        return AnimationPlayMode::OnceStop;
    }
    static constexpr struct
    {
        const char* name;
        AnimationPlayMode mode;
    } kModes[] = {{"OnceStop", AnimationPlayMode::OnceStop},
                  {"OnceRemove", AnimationPlayMode::OnceRemove},
                  {"Loop", AnimationPlayMode::Loop},
                  {"Stop", AnimationPlayMode::Stop}};
    for (const auto& entry : kModes) {
        if (std::strcmp(name, entry.name) == 0) {
            return entry.mode;
        }
    }
    return AnimationPlayMode::OnceStop;
}

AnimationRestartMode ParseAnimationRestartMode(const char* name)
{
    if (name == nullptr) {
        return AnimationRestartMode::Never;
    }
    if (std::strcmp(name, "FromPlay") == 0) {
        return AnimationRestartMode::FromPlay;
    }
    if (std::strcmp(name, "FromThis") == 0) {
        return AnimationRestartMode::FromThis;
    }
    return AnimationRestartMode::Never;
}

// The curve's input is 1 when no fade runs, since fadeValue is then 0. For a fade-in of 2 seconds,
// fadeValue goes from -2 to 0 over a fadeDuration of -2: at -0.5 the input is 1 - 0.25 = 0.75. The
// division needs a non-zero fadeDuration, which is why Play stores -1 when there is no fade-in.
float AnimationTrack::GetWeight() const
{
    const float x = 1.0f - fadeValue / fadeDuration;
    const float w = EvaluateCurve(curve, x) * weight;
    return std::clamp(w, 0.0f, 1.0f);
}

fpVector3 SlerpVector(const fpVector3& a, const fpVector3& b, float t)
{
    const float p = a.Length() * b.Length();
    if (p < 1e-5f) {
        return LerpAnimationVector(a, b, t);
    }
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    const float cosine = std::clamp(fpVector3::Dot(a, b) / p, -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float s = std::sqrt(1.0f - cosine * cosine);
    // The sine is near zero for opposite vectors as well as for parallel ones, and both would
    // divide by almost nothing below.
    if (std::fabs(s) < 1e-5f) {
        return LerpAnimationVector(a, b, t);
    }
    // For perpendicular unit vectors at t = 0.5 the angle is 90 degrees and s is 1, so both
    // factors are 0.707 and the result has length 1 again, where a straight mix would give 0.707.
    return a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s);
}

uint32_t KeyAtFramePosition(float f, uint32_t keyCount)
{
    // Also catches NaN and positions too large for an integer.
    if (!(f >= 0.0f) || !(f < static_cast<float>(keyCount))) {
        return keyCount - 1;
    }
    return std::min(static_cast<uint32_t>(f), keyCount - 1);
}

Matrix4x3 BlendTransforms(const Matrix4x3& a, const Matrix4x3& b, float w)
{
    Matrix4x3 out;
    for (int row = 0; row < 3; ++row) {
        SetPoseMatrixRow(out, row, SlerpVector(PoseMatrixRow(a, row), PoseMatrixRow(b, row), w));
    }
    SetPoseMatrixRow(out, 3, LerpAnimationVector(PoseMatrixRow(a, 3), PoseMatrixRow(b, 3), w));
    return out;
}

// The sizes set here rule the per-bone loops and the layer-player copies, which expect the pose of
// every player of one definition to be equally long. No part is hidden until the first Update.
AnimationPlayer::AnimationPlayer(const RigidCharacterDefinition& definition) : m_definition(&definition)
{
    Matrix4x3 identity;
    identity.At(0, 0) = identity.At(1, 1) = identity.At(2, 2) = 1.0f;
    m_pose.assign(definition.GetBoneCount(), identity);
    m_hidden.assign(definition.GetPartCount(), false);
}

// A copy gets its own tracks, pose, layer players and callback, but points at the same definition.
AnimationPlayer::AnimationPlayer(const AnimationPlayer&) = default;
AnimationPlayer& AnimationPlayer::operator=(const AnimationPlayer&) = default;
AnimationPlayer::~AnimationPlayer() = default;

void AnimationPlayer::Play(const AnimationPlayRequest& request)
{
    AnimationTrack track;
    float startTime = request.startTime;
    if (!request.name.empty()) {
        const int32_t index = m_definition->FindAnimation(request.name);
        if (index < 0) {
            return;
        }
        track.index = static_cast<uint32_t>(index);
        // Counted back from the end: -0.5 in an animation of length 2 starts at 1.5. Layer players
        // do not get this treatment.
        if (startTime < 0.0f) {
            startTime += m_definition->GetData().animations[track.index].length;
        }
    } else {
        // A track naming no layer player would read past the list on every update.
        if (request.index >= m_layerPlayers.size()) {
            return;
        }
        track.index = request.index;
        track.isLayerPlayer = true;
    }
    track.layer = request.layer;
    track.time = startTime;
    track.speed = request.speed;
    track.curve = request.curve;
    // A fade-in of 0.5 stores -0.5 in both fields, so the curve starts at 0 and reaches 1 when
    // fadeValue has climbed to 0. The sign of fadeDuration also tells the other methods that the
    // track is not fading out.
    track.fadeValue = -request.fadeIn;
    track.fadeDuration = request.fadeIn != 0.0f ? -request.fadeIn : -1.0f;
    track.weight = request.weight;
    track.fadeOutTime = request.fadeOut;
    track.queued = request.queued;
    track.mode = request.mode;
    // upper_bound puts the new track after those already on its layer. AdvanceTracks,
    // IsLayerFinished and the blend order all take a later place within a layer to mean a newer
    // track.
    const auto at = std::upper_bound(m_tracks.begin(), m_tracks.end(), request.layer,
                                     [](uint32_t layer, const AnimationTrack& t) { return layer < t.layer; });
    m_tracks.insert(at, track);
}

void AnimationPlayer::SetTrackProperties(const AnimationTrackChange& change)
{
    const AnimationPlayRequest& r = change.request;
    for (AnimationTrack& track : m_tracks) {
        if (track.layer != r.layer) {
            continue;
        }
        if (change.mask & kTrackChangeMode) {
            track.mode = r.mode;
        }
        if (change.mask & kTrackChangeTime) {
            track.time = r.startTime;
        }
        if (change.mask & kTrackChangeSpeed) {
            track.speed = r.speed;
        }
        // A queued track has not begun its fade, so the fade can be set up afresh; on a running
        // track this would throw its weight back to the start of the curve.
        if ((change.mask & kTrackChangeFadeIn) && track.queued) {
            track.fadeValue = -r.fadeIn;
            track.fadeDuration = r.fadeIn != 0.0f ? -r.fadeIn : -1.0f;
        }
        if ((change.mask & kTrackChangeCurve) && track.queued) {
            track.curve = r.curve;
        }
        // A negative fadeDuration means no fade-out has begun, so the time for it can still be
        // changed.
        if ((change.mask & kTrackChangeFadeOut) && track.fadeDuration < 0.0f) {
            track.fadeOutTime = r.fadeOut;
        }
        if (change.mask & kTrackChangeWeight) {
            track.weight = r.weight;
        }
    }
}

void AnimationPlayer::Stop(const AnimationStopRequest& request)
{
    const auto inRange = [&](const AnimationTrack& t) {
        return (request.flags & kStopAllLayers) != 0 || t.layer == request.layer;
    };
    const bool useFadeTime = (request.flags & kStopUseFadeTime) != 0;
    // A requested fade time of zero or less counts as an immediate stop, and queued tracks in
    // range go too.
    if ((request.flags & kStopImmediately) || (useFadeTime && request.fadeTime <= 0.0f)) {
        std::erase_if(m_tracks, inRange);
        return;
    }
    std::erase_if(m_tracks, [&](AnimationTrack& track) {
        if (!inRange(track)) {
            return false;
        }
        // A queued track is not being shown yet, so there is nothing to fade.
        if (track.queued || ((request.flags & kStopUnfadedImmediately) && track.fadeOutTime <= 0.0f)) {
            return true;
        }
        const float fade = useFadeTime ? request.fadeTime : track.fadeOutTime;
        // A fade of no length would leave the track at 0 / 0: never done, weight NaN.
        if (fade <= 0.0f) {
            return true;
        }
        if (track.fadeValue == 0.0f) {
            track.fadeDuration = fade;
            track.fadeValue = fade;
        } else if (track.fadeValue < 0.0f || track.fadeValue > fade) {
            // Rescales the fade so the weight does not jump when a fade-in turns into a fade-out.
            // A 2-second fade-in at -0.5 stopped over 1 second gives -0.5 / -2 * 1 = 0.25, and 1 -
            // 0.25 / 1 is the same 0.75 on the curve as before.
            track.fadeValue = track.fadeValue / track.fadeDuration * fade;
            track.fadeDuration = fade;
        }
        return false;
    });
}

// Growing the list can move the players, so references from GetLayerPlayer must not be kept across
// this call; indices stay valid. New players start without an event callback, and this player's
// own is not passed on to them.
uint32_t AnimationPlayer::AddLayerPlayers(uint32_t n)
{
    const uint32_t first = static_cast<uint32_t>(m_layerPlayers.size());
    m_layerPlayers.reserve(first + n);
    for (uint32_t i = 0; i < n; ++i) {
        m_layerPlayers.emplace_back(*m_definition);
    }
    return first;
}

AnimationPlayer& AnimationPlayer::GetLayerPlayer(uint32_t i)
{
    ASSERT_PROGRAMMER(i < m_layerPlayers.size(), "No layer player " << i);
    // at() checks the range itself and throws, whatever the assertion does.
    return m_layerPlayers.at(i);
}

const AnimationPlayer& AnimationPlayer::GetLayerPlayer(uint32_t i) const
{
    ASSERT_PROGRAMMER(i < m_layerPlayers.size(), "No layer player " << i);
    return m_layerPlayers.at(i);
}

// A layer player's length is the longest one it found in its latest Update, so it is 0 before the
// first and can change from frame to frame.
float AnimationPlayer::GetTrackLength(const AnimationTrack& track) const
{
    if (track.isLayerPlayer) {
        return track.index < m_layerPlayers.size() ? m_layerPlayers[track.index].m_maxLength : 0.0f;
    }
    return m_definition->GetData().animations[track.index].length;
}

// The end depends on the direction of play: the full length going forwards, 0 going backwards. At
// speed 0 a track never ends.
bool AnimationPlayer::IsAtEnd(const AnimationTrack& track) const
{
    if (track.speed > 0.0f) {
        return track.time >= GetTrackLength(track);
    }
    if (track.speed < 0.0f) {
        return track.time <= 0.0f;
    }
    return false;
}

bool AnimationPlayer::IsDone(const AnimationTrack& track) const
{
    if (track.mode == AnimationPlayMode::OnceRemove && IsAtEnd(track)) {
        return true;
    }
    // The exact comparison works because AdvanceTracks caps fadeValue at fadeDuration, so a
    // finished fade-out lands on that very value.
    return track.fadeDuration > 0.0f && track.fadeValue == track.fadeDuration;
}

bool AnimationPlayer::IsLayerFinished(uint32_t layer) const
{
    const auto end = std::upper_bound(m_tracks.begin(), m_tracks.end(), layer,
                                      [](uint32_t l, const AnimationTrack& t) { return l < t.layer; });
    if (end == m_tracks.begin() || std::prev(end)->layer != layer) {
        return true;
    }
    // Only the newest track of the layer decides. A OnceStop track counts once AdvanceTracks has
    // turned it into Stop at its end.
    const AnimationTrack& last = *std::prev(end);
    return last.mode == AnimationPlayMode::Stop && IsAtEnd(last);
}

bool AnimationPlayer::HasFadingTrack(uint32_t layer) const
{
    const auto begin = std::lower_bound(m_tracks.begin(), m_tracks.end(), layer,
                                        [](const AnimationTrack& t, uint32_t l) { return t.layer < l; });
    for (auto it = begin; it != m_tracks.end() && it->layer == layer; ++it) {
        if (it->fadeValue != 0.0f) {
            return true;
        }
    }
    return false;
}

void AnimationPlayer::Update(float dt)
{
    // Layer players go first because the next two steps read their lengths and poses; the tracks
    // must then have their new key and fraction before the pose is built from them.
    UpdateLayerPlayers(dt);
    AdvanceTracks(dt);
    EvaluatePose();
}

void AnimationPlayer::UpdateLayerPlayers(float dt)
{
    // Reset here and raised again both in this method and in AdvanceTracks, so the two must run as
    // a pair.
    m_maxLength = 0.0f;
    // One flag per layer player: a fixed-width mask would alias players 32 apart.
    std::vector<bool> updated(m_layerPlayers.size(), false);
    for (size_t i = m_tracks.size(); i-- > 0;) {
        const AnimationTrack& track = m_tracks[i];
        // Several tracks may drive the same layer player; without the flag it would advance by dt
        // once for each of them.
        if (track.isLayerPlayer && track.index < m_layerPlayers.size() && !updated[track.index]) {
            updated[track.index] = true;
            AnimationPlayer& player = m_layerPlayers[track.index];
            player.Update(dt);
            m_maxLength = std::max(m_maxLength, player.m_maxLength);
        }
        // The walk goes from the top track down and ends at the first one at full weight with no
        // fade. Layer players driven only by tracks further down stand still this frame. A done
        // track does not end the walk, because AdvanceTracks is about to drop it.
        if (track.weight == 1.0f && track.fadeValue == 0.0f && track.fadeDuration < 0.0f && !IsDone(track)) {
            break;
        }
    }
}

void AnimationPlayer::AdvanceTracks(float dt)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        // This tests the state the last Update left behind, so a OnceRemove track that reaches its
        // end is still shown for that frame and goes in the next one.
        bool remove = IsDone(m_tracks[i]);
        for (size_t j = i + 1; !remove && j < m_tracks.size(); ++j) {
            const AnimationTrack& later = m_tracks[j];
            if (later.layer != m_tracks[i].layer || later.queued) {
                break;
            }
            // A newer running track on the same layer that is not fading replaces this one. While
            // B fades in over A both stay; once B's fadeValue has reached 0, the next Update drops
            // A.
            remove = later.fadeValue == 0.0f;
        }
        if (!remove) {
            // Compacts in place: kept never exceeds i, so the later tracks the inner loop reads
            // have not been overwritten.
            m_tracks[kept++] = m_tracks[i];
        }
    }
    m_tracks.resize(kept);

    const RigidCharacterData& data = m_definition->GetData();
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        AnimationTrack& track = m_tracks[i];
        if (track.queued) {
            // The loop runs from older to newer, so a OnceStop track that turns into Stop in this
            // pass releases the queued track behind it in the same Update. The released track then
            // goes on below and advances by the full dt.
            const AnimationTrack* previous = i > 0 ? &m_tracks[i - 1] : nullptr;
            if (previous == nullptr || previous->layer != track.layer || previous->fadeDuration > 0.0f ||
                previous->mode == AnimationPlayMode::Loop || previous->mode == AnimationPlayMode::Stop) {
                track.queued = false;
            } else {
                continue;
            }
        }
        if (track.fadeValue != 0.0f) {
            // Both kinds of fade count upwards: a fade-in stops at 0, a fade-out at its
            // fadeDuration.
            track.fadeValue = std::min(track.fadeValue + dt, track.fadeDuration > 0.0f ? track.fadeDuration : 0.0f);
        }
        if (track.mode != AnimationPlayMode::Stop) {
            track.time += track.speed * dt;
        }
        const float length = GetTrackLength(track);
        m_maxLength = std::max(m_maxLength, length);
        if (track.mode == AnimationPlayMode::Loop) {
            if (!(length > 0.0f)) {
                // A single key (or an empty layer player) has nothing to loop over.
                track.time = 0.0f;
            } else if (track.speed >= 0.0f) {
                // Keeps what ran past the end: at length 2, a time of 2.1 becomes 0.1.
                track.time = std::fmod(track.time, length);
            } else if (track.time < 0.0f) {
                // One step instead of a loop of additions: same result, bounded cost.
                track.time = std::fmod(track.time, length);
                // fmod keeps the sign, so at length 2 a time of -0.1 stays -0.1 and becomes 1.9
                // here; exactly -2 gives zero and needs no shift.
                if (track.time < 0.0f) {
                    track.time += length;
                }
            }
        } else if (track.fadeDuration < 0.0f && track.fadeOutTime > 0.0f &&
                   ((track.speed > 0.0f && track.time + track.fadeOutTime > length) ||
                    (track.speed < 0.0f && track.time - track.fadeOutTime < 0.0f))) {
            track.fadeDuration = track.fadeOutTime;
            track.fadeValue = track.fadeOutTime;
        } else if (track.mode == AnimationPlayMode::OnceStop && IsAtEnd(track)) {
            // From the next Update on the time stands still. It may lie slightly past the length,
            // which KeyAtFramePosition answers with the last key.
            track.mode = AnimationPlayMode::Stop;
        }

        if (track.isLayerPlayer) {
            continue;
        }
        const RigidAnimation& animation = data.animations[track.index];
        // KeyAtFramePosition subtracts 1 from the count, which would wrap round at 0.
        if (animation.keyCount == 0) {
            continue;
        }
        // At a frame rate of 30, a time of 0.75 gives 22.5: key 22 and fraction 0.5, halfway to
        // key 23.
        const float f = track.time * data.frameRate;
        track.fraction = std::fmod(f, 1.0f);
        const uint32_t newKey = KeyAtFramePosition(f, animation.keyCount);
        const uint32_t oldKey = static_cast<uint32_t>(track.key);
        if (newKey != oldKey && m_callback) {
            // The callback must not add or remove tracks of this player: track is a reference into
            // the list this loop is walking.
            FireKeyEvents(track, oldKey, newKey);
        }
        track.key = static_cast<int32_t>(newKey);
    }
}

void AnimationPlayer::FireKeyEvents(const AnimationTrack& track, uint32_t oldKey, uint32_t newKey)
{
    const RigidCharacterData& data = m_definition->GetData();
    const RigidAnimation& animation = data.animations[track.index];
    // During a cross-fade only the track fading in reports its events. Any other track stays
    // silent while something on its layer fades, so the outgoing animation does not fire alongside
    // the new one.
    const bool fadingIn = track.fadeValue != 0.0f && track.fadeDuration < 0.0f;
    uint32_t key = oldKey;
    // Bounded by one pass over the keys even if oldKey were out of range.
    for (uint32_t step = 0; step < animation.keyCount && key != newKey; ++step) {
        // Steps forward and wraps after the last key, so keys skipped by a long frame still
        // report. With 5 keys, going from 3 to 1 visits 4, 0 and 1. The old key itself is not
        // reported again.
        key = key + 1 < animation.keyCount ? key + 1 : 0;
        const mapped_const_string_ref name = data.keys[animation.firstKey + key].eventName;
        if (name.empty() || IsNoInterpolationEvent(name)) {
            continue;
        }
        if (fadingIn || !HasFadingTrack(track.layer)) {
            m_callback(name.c_str());
        }
    }
}

// Gives the blend a fixed starting pose when no track has full weight. Without it, partial weights
// would be blended onto the previous frame's result and the pose would drift. The first nine
// floats of a pose are the linear rows, the last three the translation.
void AnimationPlayer::ResetPoseToFirstRecords()
{
    const RigidCharacterData& data = m_definition->GetData();
    for (size_t b = 0; b < m_pose.size() && b < data.poseRecords.size(); ++b) {
        const RigidPoseRecord& record = data.poseRecords[b];
        const RigidLinear& linear = data.linears[record.linear];
        const RigidTranslation& translation = data.translations[record.translation];
        Matrix4x3& pose = m_pose[b];
        std::copy(linear.m, linear.m + 9, pose.m);
        std::copy(translation.v, translation.v + 3, pose.m + 9);
    }
}

void AnimationPlayer::CopyVisibilitySet(uint32_t set)
{
    const auto& sets = m_definition->GetData().visibilitySets;
    // A set number outside the list hides nothing.
    if (set < sets.size()) {
        m_hidden = sets[set];
    } else {
        m_hidden.assign(m_definition->GetPartCount(), false);
    }
}

void AnimationPlayer::EvaluatePose()
{
    size_t start = 0;
    bool foundBase = false;
    for (size_t i = m_tracks.size(); i-- > 0;) {
        // A track at full weight overwrites what lies below it, so blending can start at the
        // topmost such track.
        if (!m_tracks[i].queued && m_tracks[i].GetWeight() == 1.0f) {
            start = i;
            foundBase = true;
            break;
        }
    }
    if (!foundBase) {
        ResetPoseToFirstRecords();
    }
    for (size_t i = start; i < m_tracks.size(); ++i) {
        if (!m_tracks[i].queued) {
            // Each track is mixed over the result so far, so upper tracks count for more. With
            // weights 1, 0.5 and 0.5 the translations end up as 25%, 25% and 50% of the three.
            BlendTrack(m_tracks[i], m_tracks[i].GetWeight());
        }
    }

    const RigidCharacterData& data = m_definition->GetData();
    for (size_t i = m_tracks.size(); i-- > 0;) {
        const AnimationTrack& track = m_tracks[i];
        // Flags cannot be mixed, so the topmost track with at least half weight supplies the whole
        // set. Written as a negation, the test also skips a NaN weight.
        if (track.queued || !(track.GetWeight() >= 0.5f)) {
            continue;
        }
        if (track.isLayerPlayer) {
            m_hidden = m_layerPlayers[track.index].m_hidden;
            return;
        }
        const RigidAnimation& animation = data.animations[track.index];
        if (animation.keyCount == 0) {
            break;
        }
        CopyVisibilitySet(data.keys[animation.firstKey + static_cast<uint32_t>(track.key)].visibilitySet);
        return;
    }
    // Reached when no track has enough weight or the deciding animation has no keys.
    CopyVisibilitySet(0);
}

void AnimationPlayer::BlendTrack(const AnimationTrack& track, float w)
{
    if (w == 0.0f) {
        return;
    }
    if (track.isLayerPlayer) {
        const std::vector<Matrix4x3>& layerPose = m_layerPlayers[track.index].m_pose;
        if (w == 1.0f) {
            m_pose = layerPose;
            return;
        }
        for (size_t b = 0; b < m_pose.size(); ++b) {
            m_pose[b] = BlendTransforms(m_pose[b], layerPose[b], w);
        }
        return;
    }

    const RigidCharacterData& data = m_definition->GetData();
    const RigidAnimation& animation = data.animations[track.index];
    if (animation.keyCount == 0) {
        return;
    }
    const uint32_t k = static_cast<uint32_t>(track.key);
    // At the last key both indices are equal, so the pose holds there whatever the fraction is,
    // and a looping track does not mix back towards its first key.
    const uint32_t k2 = std::min(k + 1, animation.keyCount - 1);
    const RigidKey& keyA = data.keys[animation.firstKey + k];
    const RigidKey& keyB = data.keys[animation.firstKey + k2];
    const float t = track.fraction;
    // Only the linear part is held; the translation below is still mixed by t, even on the way to
    // a "nointerp" key.
    const bool holdLinear = k == k2 || t == 0.0f || IsNoInterpolationEvent(keyB.eventName);
    for (size_t b = 0; b < m_pose.size(); ++b) {
        const RigidPoseRecord& a = data.poseRecords[keyA.poseBase + b];
        const RigidPoseRecord& bRecord = data.poseRecords[keyB.poseBase + b];
        Matrix4x3 keyPose;
        const RigidTranslation& ta = data.translations[a.translation];
        const RigidTranslation& tb = data.translations[bRecord.translation];
        for (int c = 0; c < 3; ++c) {
            keyPose.m[9 + c] = ta.v[c] + (tb.v[c] - ta.v[c]) * t;
        }
        const RigidLinear& la = data.linears[a.linear];
        // Equal indices mean both keys share one stored matrix, so a copy gives the exact rows
        // without the square roots.
        if (holdLinear || a.linear == bRecord.linear) {
            std::copy(la.m, la.m + 9, keyPose.m);
        } else {
            const RigidLinear& lb = data.linears[bRecord.linear];
            for (int row = 0; row < 3; ++row) {
                SetPoseMatrixRow(keyPose, row, InterpolateKeyRow(PoseLinearRow(la, row), PoseLinearRow(lb, row), t));
            }
        }
        // Below full weight, m_pose[b] still holds what the lower tracks or the reset left there,
        // and this key pose is mixed over it.
        m_pose[b] = w != 1.0f ? BlendTransforms(m_pose[b], keyPose, w) : keyPose;
    }
}

} // namespace zov
