/*
 * Loads the tactics camera's limits and debug switches, and turns player input and focus requests
 * into changes of the TacticsCameraState that the world holds. The constructor scales the zoom
 * ranges and seeds the record with the default zoom; HandleInput then moves the target zoom, notes
 * a bullet-time skip and feeds the pan controller. FocusOn and HandleInput work through the same
 * flags: once FocusOn clears m_manualCamera, the next HandleInput without new zoom input drops the
 * zoom override. After construction these methods set targets and leave the moving of the view to
 * the update steps.
 */
#include "TacticsCamera.h"

#include "Actor.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "DebugToggles.h"
#include "GameContext.h"
#include "GameObject.h"
#include "MenuDefinition.h"
#include "MessageQueue.h"
#include "PointerState.h"
#include "RunningMedian.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zov {

namespace {

// Null covers both missing settings and a missing key, so the four getters below need one test to
// choose their fallback.
const SettingsHandler* CameraSettings(const char* key)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) ? settings : nullptr;
}

float CameraSettingFloat(const char* key, float fallback)
{
    const SettingsHandler* settings = CameraSettings(key);
    return settings != nullptr ? settings->GetFloat(key) : fallback;
}

fpVector2 CameraSettingVector(const char* key, const fpVector2& fallback)
{
    const SettingsHandler* settings = CameraSettings(key);
    return settings != nullptr ? settings->GetVector2(key) : fallback;
}

bool CameraSettingBool(const char* key, bool fallback)
{
    const SettingsHandler* settings = CameraSettings(key);
    return settings != nullptr ? settings->GetBool(key) : fallback;
}

int CameraSettingInt(const char* key, int fallback)
{
    const SettingsHandler* settings = CameraSettings(key);
    return settings != nullptr ? settings->GetInt(key) : fallback;
}

// A program-wide toggle of the "game debug" category; its menu entry lives with the
// debug menus, which the mission does not link.
std::atomic<bool>* DeclareCameraToggle(const char* name)
{
    // Keeps the address of the toggle, not its value, so a switch flipped during the mission is
    // seen at the next load().
    return &DeclareDebugToggle(name);
}

} // namespace

TacticsCamera::TacticsCamera(Simulator& simulator, WorldState& world)
    : m_simulator(simulator)
    , m_world(world)
    , m_panController(world)
{
    m_panSpeed = CameraSettingFloat("TacticsCamera.PanSpeed", 1200.0f);

    // These pointers are later dereferenced without a null check, so a switch added to the struct
    // must also be declared here.
    m_debug.zoom = DeclareCameraToggle("zoom");
    m_debug.zoomHuge = DeclareCameraToggle("zoomHuge");
    m_debug.camera = DeclareCameraToggle("camera");
    m_debug.cameraLog = DeclareCameraToggle("cameraLog");
    m_debug.disableShake = DeclareCameraToggle("disableShake");
    m_debug.fixedCamera = DeclareCameraToggle("fixedCamera");
    m_debug.staticCamera = DeclareCameraToggle("staticCamera");
    m_debug.noClampCamera = DeclareCameraToggle("noClampCamera");
    m_debug.bulletTime = DeclareCameraToggle("bulletTime");
    m_debug.disableBulletTime = DeclareCameraToggle("disableBulletTime");

    // The zoom settings are factors of the default zoom: with a default of 0.8, the manual
    // fallback (0.5, 2.0) allows 0.4 to 1.6. Each pair needs its smaller value first, because the
    // limits go to std::clamp.
    const float defaultZoom = GetDefaultMenuDefinition().m_defaultZoom;
    const fpVector2 manual = CameraSettingVector("Camera.MinMaxManualZoom", fpVector2(0.5f, 2.0f));
    const fpVector2 automatic = CameraSettingVector("Camera.MinMaxAutoZoom", fpVector2(0.75f, 1.25f));
    m_minManualZoom = manual.x * defaultZoom;
    m_maxManualZoom = manual.y * defaultZoom;
    m_minAutoZoom = automatic.x * defaultZoom;
    m_maxAutoZoom = automatic.y * defaultZoom;
    m_focusEdgeMargin = CameraSettingVector("Camera.FocusEdgeMargin", fpVector2(0.0f, 0.0f));
    m_focusDistanceBias = CameraSettingFloat("Camera.FocusDistanceBias", 0.0f);
    m_stableFocus = CameraSettingBool("Camera.StableFocus", false);
    m_aimDistanceWindow = std::make_unique<RunningMedian>(CameraSettingInt("Camera.FocusSamples", 8));
    m_panController.SetPanSpeed(m_panSpeed);

    TacticsCameraState& camera = m_world.m_tacticsCamera;
    // Default, target and view zoom start out equal, so the mission does not open with a zoom
    // glide.
    camera.m_defaultZoom = defaultZoom;
    camera.m_targetZoom = defaultZoom;
    m_world.m_tacticsCamera.m_view.m_zoom = fpVector2(defaultZoom, defaultZoom);
    m_world.m_tacticsCamera.m_view.Update();
}

TacticsCamera::~TacticsCamera()
{
    // A mission torn down in bullet time must not leave the game running slowly.
    if (GameContext* context = m_world.GetContext()) {
        // Reset whether or not bullet time is running. The world must still be alive here, as the
        // context is reached through it.
        context->m_timeFactor = 1.0f;
    }
}

// Without a game context the camera counts as not roaming and takes the tactics height offset.
bool TacticsCamera::IsRoaming() const
{
    const GameContext* context = m_world.GetContext();
    return context != nullptr && context->GetState() == GameState::Roaming;
}

float TacticsCamera::GetHeightOffset() const
{
    const Constants& constants = Constants::GetDefault();
    return IsRoaming() ? constants.m_cameraHeightOffsetRoaming : constants.m_cameraHeightOffset;
}

fpVector2 TacticsCamera::GetFocusPoint(const GameObject& actor) const
{
    const fpVector2 position = actor.m_physics.GetPosition();
    const fpRect& box = actor.m_physics.m_bounds;
    // The box is relative to the position. With position (100, 200), box (-20, -80, 40, 80) and a
    // height offset of -30, the focus is (100, 130).
    return fpVector2(position.x + box.x + box.w * 0.5f, position.y + box.y + box.h * 0.5f + GetHeightOffset());
}

// Target and focus get the same point, which leaves no distance between them to cover, and the
// follow blend restarts from 0. Zoom and the manual flag stay as they are.
void TacticsCamera::SnapTo(const GameObject& actor)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    camera.m_cameraTarget = GetFocusPoint(actor);
    camera.m_focus = camera.m_cameraTarget;
    camera.m_followBlend = 0.0f;
}

// The object serves just for the visibility test; its position is not used. Clearing the manual
// flag and restoring the default zoom is what lets the automatic focus take over.
void TacticsCamera::FocusOn(const GameObject* object)
{
    if (object != nullptr && object->IsActor() &&
        !m_simulator.GetActorSimulator().IsActorVisible(static_cast<const Actor&>(*object))) {
        return;
    }
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    camera.m_manualCamera = false;
    camera.m_targetZoom = camera.m_defaultZoom;
    // A pan that has not settled yet is left to run on.
    if (m_panController.HasSettled()) {
        m_panController.StopDrag();
    }
}

void TacticsCamera::SetMouseControl(bool on)
{
    m_panController.SetMouseControl(on);
}

void TacticsCamera::StopPanDrag()
{
    m_panController.StopDrag();
}

void TacticsCamera::OnObjectHit(GameObject& target)
{
    FocusOnHit(target, false);
}

void TacticsCamera::OnObjectKilled(const GameObject& object)
{
    FocusOnHit(object, true);
}

bool TacticsCamera::IsBulletTimeActive() const
{
    // The comparison is strict, so the starting values, both 0, read as inactive.
    return m_world.m_tacticsCamera.m_bulletTimeEnd > m_now;
}

void TacticsCamera::HandleInput(UserInput& input)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    const MenuDefinitionValues& menu = GetDefaultMenuDefinition();
    const GameContext* context = m_world.GetContext();
    const bool spaceMapOpen = context != nullptr && context->IsSpaceMapOpen();
    const bool debugZoom = m_debug.zoom->load();
    // The debug switch lifts all three conditions: the closed space map, at most one blocking
    // request and no unhandled step.
    const bool zoomAllowed = debugZoom || (!spaceMapOpen && m_world.m_blockingRequests.m_current <= 1 &&
                                           !m_world.m_sequenceQueue.HasUnhandled());

    if (!zoomAllowed) {
        // The zoom is restored once, when the override ends. Later calls leave m_targetZoom alone,
        // so the automatic focus can set it.
        if (m_zoomOverride) {
            camera.m_targetZoom = camera.m_defaultZoom;
        }
        m_zoomOverride = false;
    } else if (menu.m_enableZoom || debugZoom) {
        float minZoom = m_minManualZoom;
        float maxZoom = m_maxManualZoom;
        if (m_debug.zoomHuge->load()) {
            minZoom /= 5.0f;
            maxZoom *= 5.0f;
        }
        const float wheel = input.GetPointerState().GetWheel();
        float change = 0.0f;
        if (wheel != 0.0f) {
            // The wheel step shrinks as the camera zooms out: one notch of 1 adds 0.1 at zoom 1
            // but 0.0125 at zoom 0.25. The key steps below are a fixed 0.01 per call.
            change = wheel * std::pow(camera.m_targetZoom, 1.5f) * 0.1f;
        } else if (input.IsDown("camera_zoom_in")) {
            change = 0.01f;
        } else if (input.IsDown("camera_zoom_out")) {
            change = -0.01f;
        } else if (input.WasPressed("camera_zoom_reset")) {
            m_zoomOverride = true;
            camera.m_manualCamera = true;
            // Switches between two zooms: above the minimum it jumps to the minimum, the widest
            // view, and at the minimum it returns to the default. It stores the zoom itself
            // because change stays 0 and the block below is skipped.
            camera.m_targetZoom = minZoom < camera.m_targetZoom ? minZoom : camera.m_defaultZoom;
        }
        if (change != 0.0f) {
            m_zoomOverride = true;
            camera.m_manualCamera = true;
            camera.m_targetZoom = std::clamp(camera.m_targetZoom + change, minZoom, maxZoom);
        }
    }

    if (m_zoomOverride) {
        if (camera.m_manualCamera) {
            // An exact comparison works for the reset key, which stores the default zoom
            // unchanged; stepped zooms may pass it by without a match.
            if (camera.m_targetZoom == menu.m_defaultZoom) {
                m_zoomOverride = false;
                camera.m_targetZoom = camera.m_defaultZoom;
            }
        } else {
            // The manual flag was cleared elsewhere, as FocusOn does, so the player's zoom ends
            // with it.
            m_zoomOverride = false;
            camera.m_targetZoom = camera.m_defaultZoom;
        }
    }

    // Just a kill shot (kind 1) can be skipped. Kind and time are tested first, so outside one
    // these keys are not queried here.
    if (camera.m_bulletTimeKind == 1 && IsBulletTimeActive() &&
        (input.PeekPressed("skip") || input.PeekPressed("cancel") || input.WasPressed("cancel_or_pause"))) {
        m_skipRequested = true;
    }

    // Stops the pan input alone; the zoom and skip handling above has already run.
    if (m_world.m_blockingRequests.m_current > 1) {
        return;
    }
    const bool roaming = IsRoaming();
    const bool small = IsSmallScreen();
    float resistance = roaming ? menu.m_cameraResistanceRoaming : menu.m_cameraResistanceTactics;
    if (small) {
        resistance = roaming ? menu.m_cameraResistanceRoamingSmallScreen : menu.m_cameraResistanceTacticsSmallScreen;
    }
    // Mode, decrement and resistance are set before the input is read, so a change of game state
    // or screen size counts in the same call.
    m_panController.SetMode(1 - (menu.m_cameraResistanceTempOffset ? 1 : 0));
    m_panController.SetDecrementPerSecond(menu.m_cameraResistanceDecrementPerSecond);
    m_panController.SetResistance(resistance);
    m_panController.GetInputVelocity(input);
}

} // namespace zov
