#pragma once

#include "ConnectionTag.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>

namespace zov {

class CameraView;
class UserInput;
class WorldState;

// Turns the player's panning input (the four camera actions on keys or a stick, a mouse
// drag with resistance and inertia, scrolling at the window edges) into movement of a
// camera it does not own, and marks that camera as under manual control. Screen-unit
// movement is divided by the camera's zoom to become world units.
//
// Two targets, one logic:
// - the world's tactics camera: the centre is the camera target, the zoom and viewport
//   come from the world's camera view, and it also writes the camera offset (the rubber
//   band lean) and the pan hold;
// - a free camera view with its own manual flag (the space map): the view is updated
//   after each change of its centre.
//
// Per update the owner calls GetInputVelocity once, then Update. The target must outlive
// the controller. Main thread only; the settings listener is dropped with the controller.
class CameraPanController
{
public:
    // Drag modes: the camera follows the drag at once, or eases towards it.
    static constexpr int32_t kModeDirect = 0;
    static constexpr int32_t kModeSmoothed = 1;

    explicit CameraPanController(WorldState& world);
    // The view and the flag must outlive the controller.
    CameraPanController(CameraView& view, bool& manualFlag);
    CameraPanController(const CameraPanController&) = delete;
    CameraPanController& operator=(const CameraPanController&) = delete;

    // Key and stick speed in screen units per second at zoom 1.
    void SetPanSpeed(float speed) { m_panSpeed = speed; }
    // The distance a drag must exceed before it moves the camera; it shrinks while the
    // button is held, at decrementPerSecond. 0 or less: no resistance, any movement drags.
    void SetResistance(float resistance) { m_resistance = resistance; }
    void SetDecrementPerSecond(float decrement) { m_decrementPerSecond = decrement; }
    void SetMode(int32_t mode) { m_mode = mode; }
    // Turning mouse control off ends a press or an edge scroll in progress.
    void SetMouseControl(bool on);
    void SetAxisSnap(bool on) { m_axisSnap = on; }

    // Reads this update's keys, stick and (with mouse control) the pointer.
    void GetInputVelocity(UserInput& input);
    // Moves the target by this update's input, drag and inertia.
    void Update(float dt);

    bool IsDragging() const { return m_pressed; }
    // An edge scroll or drag ran and the pointer has been still for a while.
    bool HasSettled() const;
    bool HasInput() const;
    // Ends a drag and gives the camera back to automatic control.
    void StopDrag();

    // The target.
    bool IsManualControl() const;
    // Clearing it also clears the world's pan hold.
    void SetManualControl(bool manual);
    fpVector2 GetCentre() const;
    void SetCentre(const fpVector2& centre);
    float GetZoom() const;
    // The world's camera offset; the space camera has none.
    void SetCameraOffset(const fpVector2& offset);

    // Settings "Screen.*" changed: re-read the screen and edge-scroll switches.
    void OnScreenSettingChanged(const std::string& key);
    void ReadScreenSettings();

private:
    void Start();
    void ReadKeys(UserInput& input);
    void ReadMouse(UserInput& input);
    void UpdateDrag(float dt);
    void ApplyAxisSnap();
    fpVector2 GetMove(float dt);
    void ReleaseMouse();
    void SetPanHold(bool hold);

    // Exactly one target: the world, or a view with its flag.
    WorldState* m_world = nullptr;
    CameraView* m_spaceView = nullptr;
    bool* m_spaceManual = nullptr;

    bool m_mouseControl = false;
    bool m_axisSnap = false;
    float m_panSpeed = 0.0f;
    float m_edgeAcceleration = 4.0f;
    float m_resistance = 0.0f;
    float m_decrementPerSecond = 0.0f;
    float m_resistanceTime = 0.0f;
    float m_settleTimer = 0.0f;
    int32_t m_mode = kModeDirect;
    bool m_dragActive = false;
    bool m_scrollStarted = false;
    bool m_pressed = false;
    fpVector2 m_dragStart{0.0f, 0.0f};
    fpVector2 m_pressPosition{0.0f, 0.0f};
    // (press position - pointer) x drag scale, in screen units.
    fpVector2 m_dragVector{0.0f, 0.0f};
    // kNoMousePosition until first set; kEdgeScrolling while edge scrolling.
    fpVector2 m_lastMousePosition{0.0f, 0.0f};
    fpVector2 m_previousMousePosition{0.0f, 0.0f};
    // Pointer movement per update, glided on after the release of an active drag.
    fpVector2 m_inertia{0.0f, 0.0f};
    ConnectionTagPtr m_settingsConnection;
    fpVector2 m_inputDirection{0.0f, 0.0f};
    fpVector2 m_smoothedDirection{0.0f, 0.0f};
    // Smoothed mode: the drag offset eases towards the offset the drag had when it began.
    fpVector2 m_dragTargetOffset{0.0f, 0.0f};
    fpVector2 m_dragOffset{0.0f, 0.0f};
    bool m_inertiaEnabled = true;
    float m_dragScale = 1.0f;
    bool m_digitalInput = false;
    bool m_smoothDirection = false;
    bool m_fullscreen = false;
    bool m_keepMouseInsideWindowed = false;
    bool m_keepMouseInsideFullscreen = false;
    bool m_resetPressPosition = false;
};

} // namespace zov
