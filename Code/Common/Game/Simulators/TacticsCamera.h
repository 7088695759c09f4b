#pragma once

#include "CameraPanController.h"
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
