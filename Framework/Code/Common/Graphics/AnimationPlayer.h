#pragma once

#include "CurveType.h"
#include "Matrix4x3.h"
#include "fpVector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zov {

class RigidCharacterDefinition;

// End behaviour of a track. The numeric values come from the data.
enum class AnimationPlayMode : int32_t
{
    OnceStop = 0,   // play to the end and hold there; the track turns into Stop
    OnceRemove = 1, // removed when it reaches its end
    Loop = 2,
    Stop = 3, // time frozen
};

enum class AnimationRestartMode : int32_t
{
    Never = 1,
    FromPlay = 2,
    FromThis = 4,
};

// "OnceStop", "OnceRemove", "Loop", "Stop"; any other text (null included) gives OnceStop.
AnimationPlayMode ParseAnimationPlayMode(const char* name);
// "Never", "FromPlay", "FromThis"; any other text (null included) gives Never.
AnimationRestartMode ParseAnimationRestartMode(const char* name);

struct AnimationPlayRequest
{
    uint32_t layer = 0;
    // Layer-player index; used only when name is empty.
    uint32_t index = 0;
    // Animation name in the definition; empty plays layer player `index`.
    std::string name;
    AnimationPlayMode mode = AnimationPlayMode::OnceStop;
    CurveType curve = CurveType::SmoothStep;
    // Seconds; negative counts back from the end (named animations only).
    float startTime = 0.0f;
    float speed = 1.0f;
    float fadeIn = 0.0f;
    // Automatic fade-out before the end of non-looping tracks.
    float fadeOut = 0.0f;
    float weight = 1.0f;
    // Start only once the previous track of the layer gives way.
    bool queued = false;
};

// Bits of AnimationTrackChange::mask.
enum AnimationTrackChangeBits : uint32_t
{
    kTrackChangeMode = 0x04,
    kTrackChangeTime = 0x08,
    kTrackChangeSpeed = 0x10,
    kTrackChangeFadeIn = 0x20,  // queued tracks only
    kTrackChangeCurve = 0x40,   // queued tracks only
    kTrackChangeFadeOut = 0x80, // tracks not fading out only
    kTrackChangeWeight = 0x100,
};

struct AnimationTrackChange
{
    AnimationPlayRequest request;
    uint32_t mask = 0;
};

// Bits of AnimationStopRequest::flags.
enum AnimationStopFlags : uint32_t
{
    kStopImmediately = 1,
    kStopUnfadedImmediately = 2, // tracks whose own fadeOutTime <= 0 go at once
    kStopUseFadeTime = 4,        // fade over the request's fadeTime, not each track's fadeOutTime
    kStopAllLayers = 8,
};

struct AnimationStopRequest
{
    uint32_t layer = 0;
    float fadeTime = 0.0f;
    uint32_t flags = 0;
};

// One playing track. fadeValue: 0 not fading, negative fading in (runs up to
// 0 with fadeDuration = -T), positive fading out (runs up to fadeDuration = T).
// Without a fade, fadeDuration is -1.
struct AnimationTrack
{
    uint32_t layer = 0;
    // Animation index in the definition, or layer-player index.
    uint32_t index = 0;
    int32_t key = 0;
    float time = 0.0f;
    float fraction = 0.0f;
    float speed = 1.0f;
    CurveType curve = CurveType::Linear;
    float fadeValue = 0.0f;
    float fadeDuration = -1.0f;
    float weight = 1.0f;
    float fadeOutTime = 0.0f;
    bool isLayerPlayer = false;
    bool queued = false;
    AnimationPlayMode mode = AnimationPlayMode::OnceStop;

    // The fade curve at the fade's progress times weight, clamped to [0, 1].
    float GetWeight() const;
    bool IsFullyOn() const { return weight == 1.0f && fadeValue == 0.0f && fadeDuration < 0.0f; }
};

using AnimationEventCallback = std::function<void(const char* eventName)>;

// Spherical interpolation of two row vectors, lengths included; falls back
// to a straight mix for near-zero or near-parallel vectors.
fpVector3 SlerpVector(const fpVector3& a, const fpVector3& b, float t);
// The key shown at frame position f (time x frame rate) of an animation of
// keyCount keys: floor(f), or the last key for a position past the end, a
// negative one or NaN. keyCount must not be 0.
uint32_t KeyAtFramePosition(float f, uint32_t keyCount);
// Rows slerped, translation mixed.
Matrix4x3 BlendTransforms(const Matrix4x3& a, const Matrix4x3& b, float w);

// Animates one rigid character from the animations of its definition: a list
// of tracks ordered by layer (stable: newer after older of the same layer),
// each playing one animation or driving a nested layer player. Update advances
// the tracks, fires key events, blends one pose per bone and picks the hidden
// parts. Main thread only.
//
// The definition is not owned: the owning character holds the shared
// reference and must keep it alive as long as the player.
class AnimationPlayer
{
public:
    explicit AnimationPlayer(const RigidCharacterDefinition& definition);
    AnimationPlayer(const AnimationPlayer&);
    AnimationPlayer& operator=(const AnimationPlayer&);
    ~AnimationPlayer();

    // A name the definition lacks does nothing.
    void Play(const AnimationPlayRequest& request);
    // Changes every track of change.request.layer, by the change's mask.
    void SetTrackProperties(const AnimationTrackChange& change);
    void Stop(const AnimationStopRequest& request);

    // Appends n layer players for the same definition; returns the first new index.
    uint32_t AddLayerPlayers(uint32_t n);
    // i must name an added layer player.
    AnimationPlayer& GetLayerPlayer(uint32_t i);
    const AnimationPlayer& GetLayerPlayer(uint32_t i) const;
    uint32_t GetLayerPlayerCount() const { return static_cast<uint32_t>(m_layerPlayers.size()); }

    void Update(float dt);

    // No track on the layer, or its last track holds at its end in mode Stop.
    bool IsLayerFinished(uint32_t layer) const;
    // Any track of the layer, queued ones included, with a non-zero fade value.
    bool HasFadingTrack(uint32_t layer) const;
    bool IsAtEnd(const AnimationTrack& track) const;
    bool IsDone(const AnimationTrack& track) const;

    // One transform per bone of the definition.
    const std::vector<Matrix4x3>& GetPose() const { return m_pose; }
    // One bit per part, the quads then the emitters; a set bit hides the part.
    const std::vector<bool>& GetHiddenParts() const { return m_hidden; }
    float GetMaxLength() const { return m_maxLength; }
    const std::vector<AnimationTrack>& GetTracks() const { return m_tracks; }
    const RigidCharacterDefinition& GetDefinition() const { return *m_definition; }

    // Called with the event names of the keys a track passes; never called while empty.
    void SetEventCallback(AnimationEventCallback callback) { m_callback = std::move(callback); }
    const AnimationEventCallback& GetEventCallback() const { return m_callback; }

private:
    float GetTrackLength(const AnimationTrack& track) const;
    void UpdateLayerPlayers(float dt);
    void AdvanceTracks(float dt);
    void FireKeyEvents(const AnimationTrack& track, uint32_t oldKey, uint32_t newKey);
    void EvaluatePose();
    void BlendTrack(const AnimationTrack& track, float w);
    void ResetPoseToFirstRecords();
    void CopyVisibilitySet(uint32_t set);

    const RigidCharacterDefinition* m_definition;
    std::vector<AnimationTrack> m_tracks;
    std::vector<Matrix4x3> m_pose;
    std::vector<bool> m_hidden;
    std::vector<AnimationPlayer> m_layerPlayers;
    float m_maxLength = 0.0f;
    AnimationEventCallback m_callback;
};

} // namespace zov
