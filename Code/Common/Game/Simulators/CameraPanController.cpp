#include "CameraPanController.h"

#include "CameraView.h"
#include "InputDeviceType.h"
#include "MenuDefinition.h"
#include "SettingsHandler.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// The last mouse position before the first pointer reading, and while edge scrolling:
// far from any real position, so the next reading always differs.
constexpr fpVector2 kPanNoMousePosition{1e10f, 1e10f};
constexpr fpVector2 kPanEdgeScrolling{-1e10f, -1e10f};

// Pointer distance from the viewport's border that scrolls, in screen units.
constexpr float kPanEdgeMargin = 2.0f;
constexpr float kPanSettleTime = 0.5f;
// Two held keys give 0.9 each, not the unit diagonal, so diagonal key panning is a bit faster.
constexpr float kPanDigitalScale = 0.9f;
constexpr float kPanDragScaleAccelerated = 1.2f;
constexpr float kPanAxisSnapLimit = 0.3f;

float PanDot(const fpVector2& a, const fpVector2& b)
{
    return a.x * b.x + a.y * b.y;
}

bool IsZeroPan(const fpVector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

} // namespace

CameraPanController::CameraPanController(WorldState& world) : m_world(&world)
{
    Start();
}

CameraPanController::CameraPanController(CameraView& view, bool& manualFlag)
    : m_spaceView(&view), m_spaceManual(&manualFlag)
{
    m_axisSnap = GetDefaultMenuDefinition().m_axisSnapEnabled;
    Start();
}

void CameraPanController::Start()
{
    m_edgeAcceleration = 4.0f;
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        m_settingsConnection = settings->Changed.Connect(
            [this](const std::string& key, const Variant&, const Variant&) { OnScreenSettingChanged(key); });
    }
    ReadScreenSettings();
    m_lastMousePosition = kPanNoMousePosition;
    m_dragScale = GetDefaultMenuDefinition().m_cameraPanAcceleration ? kPanDragScaleAccelerated : 1.0f;
}

void CameraPanController::OnScreenSettingChanged(const std::string& key)
{
    if (key.starts_with("Screen.")) {
        ReadScreenSettings();
    }
}

void CameraPanController::ReadScreenSettings()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    if (!settings) {
        m_fullscreen = m_keepMouseInsideWindowed = m_keepMouseInsideFullscreen = false;
        return;
    }
    const bool edgeScrolling = GetDefaultMenuDefinition().m_mouseEdgeScrolling;
    m_fullscreen = settings->GetBool("Screen.Fullscreen");
    m_keepMouseInsideWindowed = settings->GetBool("Screen.KeepMouseInsideWindowed") && edgeScrolling;
    m_keepMouseInsideFullscreen = settings->GetBool("Screen.KeepMouseInsideFullscreen") && edgeScrolling;
}

void CameraPanController::SetMouseControl(bool on)
{
    m_mouseControl = on;
    if (!on) {
        ReleaseMouse();
    }
}

void CameraPanController::ReleaseMouse()
{
    if (m_pressed) {
        m_pressed = false;
    } else if (m_scrollStarted) {
        // An edge scroll ends: the pointer resting where it is must not restart it.
        m_lastMousePosition = m_previousMousePosition;
        m_inputDirection = fpVector2(0.0f, 0.0f);
        m_smoothedDirection = fpVector2(0.0f, 0.0f);
    }
    m_scrollStarted = false;
}

void CameraPanController::StopDrag()
{
    if (m_mouseControl) {
        ReleaseMouse();
    }
    SetManualControl(false);
}

bool CameraPanController::HasSettled() const
{
    return !m_pressed && m_scrollStarted && m_settleTimer <= 0.0f;
}

bool CameraPanController::HasInput() const
{
    return m_pressed || !IsZeroPan(m_inputDirection);
}

bool CameraPanController::IsManualControl() const
{
    return m_world ? m_world->m_tacticsCamera.m_manualCamera : *m_spaceManual;
}

void CameraPanController::SetManualControl(bool manual)
{
    if (m_world) {
        m_world->m_tacticsCamera.m_manualCamera = manual;
        if (!manual) {
            m_world->m_tacticsCamera.m_panHold = false;
        }
    } else {
        *m_spaceManual = manual;
    }
}

void CameraPanController::SetPanHold(bool hold)
{
    if (m_world) {
        m_world->m_tacticsCamera.m_panHold = hold;
    }
}

fpVector2 CameraPanController::GetCentre() const
{
    return m_world ? m_world->m_tacticsCamera.m_cameraTarget : m_spaceView->m_centre;
}

void CameraPanController::SetCentre(const fpVector2& centre)
{
    if (m_world) {
        m_world->m_tacticsCamera.m_cameraTarget = centre;
    } else {
        m_spaceView->m_centre = centre;
        m_spaceView->Update();
    }
}

float CameraPanController::GetZoom() const
{
    const CameraView& view = m_world ? m_world->m_tacticsCamera.m_view : *m_spaceView;
    // A zoom of 0 (a view not set up yet) would turn every movement into infinities.
    return view.m_zoom.y > 0.0f ? view.m_zoom.y : 1.0f;
}

void CameraPanController::SetCameraOffset(const fpVector2& offset)
{
    if (m_world) {
        m_world->m_tacticsCamera.m_cameraOffset = offset;
    }
}

void CameraPanController::GetInputVelocity(UserInput& input)
{
    ReadKeys(input);
    if (m_mouseControl) {
        ReadMouse(input);
    }
}

void CameraPanController::ReadKeys(UserInput& input)
{
    m_digitalInput = false;
    const auto value = [&](const char* action) {
        if (input.IsDigital(action) && input.PeekDown(action)) {
            m_digitalInput = true;
            return 1.0f;
        }
        return input.GetValue(action);
    };
    fpVector2 direction(value("camera_right") - value("camera_left"), value("camera_down") - value("camera_up"));
    if (m_digitalInput) {
        direction *= kPanDigitalScale;
    } else if (direction.LengthSquared() > 1.0f) {
        direction = fpVector2::Normalized(direction);
    }
    if (!IsZeroPan(direction)) {
        m_smoothDirection = m_digitalInput;
        // A mouse resting at an edge must not scroll once the keys stop.
        m_lastMousePosition = m_previousMousePosition;
    } else {
        m_smoothDirection = true;
    }
    m_inputDirection = direction;
}

void CameraPanController::ReadMouse(UserInput& input)
{
    const PointerState& pointer = input.GetPointerState();
    const fpVector2 mouse = pointer.GetPosition();
    if (m_resetPressPosition) {
        m_pressPosition = mouse;
        m_resetPressPosition = false;
    }
    if (pointer.WasPressed()) {
        m_pressed = true;
        m_pressPosition = mouse;
        m_scrollStarted = false;
    }
    if (pointer.IsDown() && m_pressed) {
        m_dragVector = (m_pressPosition - mouse) * m_dragScale;
        const fpVector2 movement = m_previousMousePosition - mouse;
        if (!IsZeroPan(pointer.GetDelta()) && !IsZeroPan(movement)) {
            m_inertia = movement;
        } else {
            m_inertia *= 0.8f;
        }
    } else {
        m_scrollStarted = false;
        m_pressed = false;
    }
    m_previousMousePosition = mouse;
    if (m_lastMousePosition == kPanNoMousePosition) {
        m_lastMousePosition = mouse;
    }

    const bool edgeAllowed =
        (m_fullscreen && m_keepMouseInsideFullscreen) || (!m_fullscreen && m_keepMouseInsideWindowed);
    if (input.GetDeviceType() != InputDeviceMouseAndKeyboard) {
        m_lastMousePosition = mouse;
        return;
    }
    // A pointer that rests where it was (at an edge after key panning, or where it
    // entered) does not scroll until it moves.
    if (!edgeAllowed || mouse == m_lastMousePosition || !IsZeroPan(m_inputDirection) || m_pressed) {
        return;
    }
    m_lastMousePosition = kPanEdgeScrolling;
    const CameraView& view = m_world ? m_world->m_tacticsCamera.m_view : *m_spaceView;
    const fpRect& viewport = view.m_viewport;
    if (mouse.y - viewport.y < kPanEdgeMargin) {
        m_inputDirection.y = -1.0f;
        m_smoothDirection = true;
    } else if (viewport.y + viewport.h - mouse.y < kPanEdgeMargin) {
        m_inputDirection.y = 1.0f;
        m_smoothDirection = true;
    }
    if (mouse.x - viewport.x < kPanEdgeMargin) {
        m_inputDirection.x = -1.0f;
        m_smoothDirection = true;
    } else if (viewport.x + viewport.w - mouse.x < kPanEdgeMargin) {
        m_inputDirection.x = 1.0f;
        m_smoothDirection = true;
    }
    if (IsZeroPan(m_inputDirection)) {
        return;
    }
    m_scrollStarted = true;
    // Pointer activity keeps the scroll unsettled for a while.
    if (pointer.IsActive()) {
        m_settleTimer = kPanSettleTime;
    }
}

void CameraPanController::Update(float dt)
{
    if (m_dragActive && !IsManualControl()) {
        m_dragActive = false;
    }
    if (m_pressed) {
        UpdateDrag(dt);
        return;
    }

    m_resistanceTime = 0.0f;
    const float zoom = GetZoom();
    if (!IsZeroPan(m_dragVector) && m_mode == kModeDirect) {
        // The rubber band springs back.
        m_dragVector *= std::pow(0.001f, dt);
        if (std::fabs(m_dragVector.x) < 0.001f) {
            m_dragVector.x = 0.0f;
        }
        if (std::fabs(m_dragVector.y) < 0.001f) {
            m_dragVector.y = 0.0f;
        }
        SetCameraOffset(m_dragVector / zoom);
    }

    if (m_dragActive && m_inertiaEnabled && std::fabs(m_inertia.x) + std::fabs(m_inertia.y) > 0.1f) {
        SetCentre(GetCentre() + m_inertia / zoom);
        m_inertia *= std::pow(1e-5f, dt);
    } else {
        m_inertia = fpVector2(0.0f, 0.0f);
    }

    if (m_axisSnap) {
        ApplyAxisSnap();
    }

    const fpVector2 move = GetMove(dt);
    if (IsZeroPan(move)) {
        SetPanHold(m_pressed);
    } else {
        SetPanHold(true);
        SetManualControl(true);
        SetCentre(GetCentre() + move / zoom);
    }

    m_inputDirection = fpVector2(0.0f, 0.0f);
    m_settleTimer = std::max(m_settleTimer - dt, 0.0f);
}

void CameraPanController::UpdateDrag(float dt)
{
    // No resistance (0 or less from the menu data) leaves the threshold at 0, so the
    // first movement drags; dividing by it would make the threshold NaN.
    float threshold = 0.0f;
    if (m_resistance > 0.0f) {
        m_resistanceTime += m_decrementPerSecond / m_resistance * dt;
        threshold = std::max(m_resistance - m_resistanceTime * m_resistanceTime * m_resistance, 0.0f);
    }
    const float zoom = GetZoom();
    if (m_dragVector.Length() <= threshold && !m_dragActive) {
        // Rubber band: the view leans in the drag direction without moving the camera.
        if (m_mode == kModeDirect) {
            SetCameraOffset(m_dragVector / zoom);
        } else {
            m_inertiaEnabled = false;
        }
        return;
    }

    // Stays set until the target leaves manual control, so later presses skip the band.
    m_dragActive = true;
    if (!m_scrollStarted) {
        m_scrollStarted = true;
        m_dragStart = GetCentre();
        if (m_mode != kModeDirect) {
            // The drag restarts from here; the distance covered so far is eased in.
            m_dragTargetOffset = m_dragVector;
            m_dragOffset = fpVector2(0.0f, 0.0f);
            m_dragVector = fpVector2(0.0f, 0.0f);
            m_resetPressPosition = true;
        }
    }

    fpVector2 desired;
    if (m_mode == kModeDirect) {
        desired = m_dragStart + m_dragVector / zoom;
    } else {
        m_dragOffset += (m_dragTargetOffset - m_dragOffset) * (1.0f - std::pow(0.01f, dt));
        desired = m_dragStart + (m_dragOffset + m_dragVector) / zoom;
        m_inertiaEnabled = true;
    }
    SetManualControl(true);
    SetCentre(desired);
    SetCameraOffset(fpVector2(0.0f, 0.0f));
    m_dragVector = fpVector2(0.0f, 0.0f);
}

void CameraPanController::ApplyAxisSnap()
{
    // A stick held mostly along one axis pans along it alone: the small component fades
    // out, the more the larger the other one is.
    const float sizeX = std::fabs(m_inputDirection.x);
    const float sizeY = std::fabs(m_inputDirection.y);
    const auto damp = [](float own, float other) {
        const float e = 1.0f - own / kPanAxisSnapLimit;
        const float f = std::clamp((other - kPanAxisSnapLimit) / kPanAxisSnapLimit, 0.0f, 1.0f);
        return (1.0f - e) * (1.0f - e * f);
    };
    if (sizeX < kPanAxisSnapLimit) {
        m_inputDirection.x *= damp(sizeX, sizeY);
    }
    if (sizeY < kPanAxisSnapLimit) {
        m_inputDirection.y *= damp(sizeY, sizeX);
    }
}

fpVector2 CameraPanController::GetMove(float dt)
{
    if (!m_smoothDirection || m_edgeAcceleration <= 0.0f) {
        return m_inputDirection * m_panSpeed * dt;
    }
    const fpVector2 diff = m_inputDirection - m_smoothedDirection;
    const float distance = diff.Length();
    if (distance != 0.0f) {
        float rate = m_edgeAcceleration * 1.7f;
        const float smoothedLength = m_smoothedDirection.Length();
        if (smoothedLength != 0.0f) {
            // Turning back catches up faster than speeding up.
            const float cosine = PanDot(diff, m_smoothedDirection) / (distance * smoothedLength);
            if (cosine < 0.0f) {
                rate *= 1.0f - 2.5f * cosine;
            }
        }
        m_smoothedDirection += diff * std::clamp(rate * dt / distance, 0.0f, 1.0f);
    }
    return m_smoothedDirection * m_panSpeed * dt;
}

} // namespace zov
