#pragma once

#include "CameraPanController.h"
#include "CameraView.h"
#include "TacticsCursor.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zov {

struct FrameTime;
class Actor;
class GameObject;
class RunningMedian;
class SequenceHurt;
class SequenceProjectile;
class Simulator;
class UserInput;
class WorldState;

namespace test {
struct WorldRecordAccess;
}

// How a new camera shake meets the one still playing.
enum class ShakeMerge
{
    // Starts over when it lasts longer than what is left, else only the amplitude grows.
    Longer,
    // The same, but a time of 0 always starts over, and so stops the shake.
    LongerOrStop,
    // Time left, length and amplitude each become the larger; the curve stays.
    Widen,
};

// The camera's shake (a jitter) and kick (a push along x): started by the rules through
// Start and Kick, each caller naming how its shake meets a running one; played down by
// the TacticsCamera.
class CameraShakeRecord
{
public:
    void Start(float time, float amplitude, int32_t curve, ShakeMerge merge);
    // Nothing for an offset of 0 or while a kick with at least this much time left plays.
    void Kick(float time, float offset, int32_t curve);

    float GetRemaining() const { return m_remaining; }
    float GetDuration() const { return m_duration; }
    float GetAmplitude() const { return m_amplitude; }
    int32_t GetCurve() const { return m_curve; }

private:
    friend class TacticsCamera;
    // Tests put a shake under way with its own length.
    friend struct test::WorldRecordAccess;

    float m_remaining = 0.0f;
    float m_duration = 0.0f;
    float m_amplitude = 0.0f;
    int32_t m_curve = 0;

    float m_kickRemaining = 0.0f;
    float m_kickDuration = 0.0f;
    float m_kickOffset = 0.0f;
    float m_kickValue = 0.0f;
    int32_t m_kickCurve = 0;
};

// The camera's push back along a shot: started by the aiming rules, played by the camera.
struct CameraRecoilRecord
{
    float m_timeLeft = 0.0f;
    float m_total = 0.0f;
    fpVector2 m_offset{0.0f, 0.0f};
    int32_t m_curve = 0;
};

// The tactics camera's record, held by the world state: the view it writes every update,
// the tile cursor, the focus, its pans, the target zoom, the shake and kick that the rules
// start and the camera plays, the recoil of a shot, and the free-fire aim handle. Not
// saved. The camera plays it; the rules that shake, kick, aim, move the cursor or take
// the camera by hand write their parts. The HUD reads it through the const accessors and
// changes it only through the hand commands.
struct TacticsCameraState
{
    // world owns the record and outlives it; null for a record that only carries shakes
    // (its cursor is then never used).
    explicit TacticsCameraState(WorldState* world = nullptr) : m_cursor(world) {}

    TacticsCameraState(const TacticsCameraState&) = delete;
    TacticsCameraState& operator=(const TacticsCameraState&) = delete;

    const CameraView& GetView() const { return m_view; }
    const TacticsCursor& GetCursor() const { return m_cursor; }
    const fpVector2& GetCameraTarget() const { return m_cameraTarget; }
    bool IsManual() const { return m_manualCamera; }
    bool IsPanHeld() const { return m_panHold; }

    // The player's hand on the camera (the mini-map's pans): the camera leaves its
    // automatic focus and heads for the point; PanTo moves the focus along, MoveTargetTo
    // only the target.
    void TakeByHand() { m_manualCamera = true; }
    void PanTo(const fpVector2& point)
    {
        m_cameraTarget = point;
        m_focus = point;
    }
    void MoveTargetTo(const fpVector2& point) { m_cameraTarget = point; }

    // Where the mission's camera looks: written by the tactics camera every update (and
    // by the rules that place it at once), read by the pointer, the drawing and the HUD.
    CameraView m_view;
    TacticsCursor m_cursor;
    // Whether the camera frames the current actor (the camera hold after an action
    // needs it).
    bool m_onActor = false;

    fpVector2 m_focus{0.0f, 0.0f};
    fpVector2 m_pan{0.0f, 0.0f};
    float m_targetZoom = 1.0f;
    // Where the camera heads, how far it follows its focus, and whether the player
    // moved it by hand.
    fpVector2 m_cameraTarget{0.0f, 0.0f};
    // Where the camera stood when a scripted object change let it go: the camera's
    // target at the end of each "gameObjectEffect" step.
    fpVector2 m_returnPoint{0.0f, 0.0f};
    float m_followBlend = 0.0f;
    bool m_manualCamera = false;

    CameraShakeRecord m_shake;

    // Written by the tactics camera: the menu's default zoom; the last interest rectangle
    // of its focus; bullet time (end in frame time, blend 0 to 1, kind 1 kill shot, 2
    // ordinary, 3 forced).
    float m_defaultZoom = 1.0f;
    fpRect m_focusRect;
    float m_bulletTimeCooldown = 0.0f;
    double m_bulletTimeEnd = 0.0;
    float m_bulletTimeBlend = 0.0f;
    int32_t m_bulletTimeKind = 0;

    // Aiming and firing: the camera's push back along a shot.
    CameraRecoilRecord m_cameraRecoil;
    // Free fire: the aim handle is shown and hovered; the camera's aim filter starts over;
    // the camera offset the aim handle's edge pan moves; a short hold of the camera's own
    // stick handling while the stick aims.
    bool m_aimHandleShown = false;
    bool m_aimHandleHovered = false;
    bool m_resetAimFilter = false;
    fpVector2 m_cameraOffset{0.0f, 0.0f};
    float m_stickAimHold = 0.0f;
    // The player holds the camera pan.
    bool m_panHold = false;
};

// Decides every update where the mission's camera looks and how far it is zoomed, and
// writes the world's CameraView. It reads the state of play (the current actor and its
// aim, the cursor, the head of the step queue), the player's zoom and pan input (through
// its pan controller), the shakes, and owns bullet time: it starts it and sets the game
// context's time factor while it runs. The camera and its pan run on real time.
//
// Its working state lives in the world (TacticsCameraState) so the other rules can read
// and nudge it; the members here are the camera's own bookkeeping. Main thread only.
class TacticsCamera
{
public:
    // Both outlive the member.
    TacticsCamera(Simulator& simulator, WorldState& world);
    ~TacticsCamera();
    TacticsCamera(const TacticsCamera&) = delete;
    TacticsCamera& operator=(const TacticsCamera&) = delete;

    void Update(const FrameTime& time);
    // Zoom, the bullet-time skip and the pan input.
    void HandleInput(UserInput& input);

    // Where the camera looks at an actor: the centre of its box, raised by the height
    // offset of the current game state.
    fpVector2 GetFocusPoint(const GameObject& actor) const;
    // HeightOffset, or HeightOffsetRoaming while roaming.
    float GetHeightOffset() const;
    // Puts the camera on the actor at once (mission start and load).
    void SnapTo(const GameObject& actor);
    // Gives the camera back to automatic focus; null focuses on nothing. An actor that is
    // not visible changes nothing.
    void FocusOn(const GameObject* object);
    void SetMouseControl(bool on);
    void StopPanDrag();

    // From the damage code after a hit, and after an object was destroyed.
    void OnObjectHit(GameObject& target);
    void OnObjectKilled(const GameObject& object);

    // kind: 1 kill shot (by chance), 2 ordinary, 3 forced; 0 starts nothing. extra
    // seconds are added to the drawn duration.
    void StartBulletTime(int32_t kind, float extraDuration);
    bool IsBulletTimeActive() const;

    CameraPanController& GetPanController() { return m_panController; }

private:
    // The program-wide switches of the camera's debug entries.
    struct DebugSwitches
    {
        std::atomic<bool>* zoom = nullptr;
        std::atomic<bool>* zoomHuge = nullptr;
        std::atomic<bool>* camera = nullptr;
        std::atomic<bool>* cameraLog = nullptr;
        std::atomic<bool>* disableShake = nullptr;
        std::atomic<bool>* fixedCamera = nullptr;
        std::atomic<bool>* staticCamera = nullptr;
        std::atomic<bool>* noClampCamera = nullptr;
        std::atomic<bool>* bulletTime = nullptr;
        std::atomic<bool>* disableBulletTime = nullptr;
    };

    bool IsRoaming() const;
    void FocusOnHit(const GameObject& object, bool killed);
    // Update steps (TacticsCamera_Update.cpp).
    void UpdateShipBounds();
    void UpdateBulletTime(float dt);
    fpVector2 UpdateShakes(float dt);
    void UpdateAutomaticFocus(float dt);
    void UpdateFollow(float dt);
    void ClampManualCamera(float dt);
    void ApplyView(const fpVector2& shake, float dt);
    // The tactics focus for the current actor (TacticsCamera_Focus.cpp).
    void UpdateTacticsFocus(Actor& actor, bool player, float dt);
    // Grows the interest rectangle towards the filtered aim distance of a player's aim.
    void AddPlayerAim(Actor& actor, fpRect& interest, float dt);

    Simulator& m_simulator;
    WorldState& m_world;
    CameraPanController m_panController;
    std::unique_ptr<RunningMedian> m_aimDistanceWindow;
    // The aim-distance filter: its sample timer, the target and the filtered distance,
    // the ramp of the filter and its short hold after a reset.
    float m_aimSampleTimer = 0.0f;
    float m_aimDistanceTarget = 0.0f;
    float m_aimDistance = 0.0f;
    float m_aimFilterRamp = 0.0f;
    float m_aimFilterHold = 0.0f;
    // The cooldown of the shakes; how long the target has sat on the focus point.
    float m_shakeCooldown = 0.0f;
    float m_cameraSettledTime = 0.0f;
    DebugSwitches m_debug;

    int32_t m_smoothingPause = 0;
    bool m_skipRequested = false;
    bool m_zoomOverride = false;
    iVector2 m_lastCursorTile{0, 0};
    uint32_t m_waitActorId = 0;
    int32_t m_waitCount = 0;
    double m_now = 0.0;
    float m_enemyBannerTime = 0.0f;
    float m_minManualZoom = 1.0f;
    float m_maxManualZoom = 1.0f;
    float m_minAutoZoom = 1.0f;
    float m_maxAutoZoom = 1.0f;
    fpVector2 m_focusEdgeMargin{0.0f, 0.0f};
    float m_focusDistanceBias = 0.0f;
    float m_panSpeed = 0.0f;
    bool m_stableFocus = false;
};

} // namespace zov
