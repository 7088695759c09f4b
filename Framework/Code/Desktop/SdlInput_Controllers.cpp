/*
 * Opens and closes game controllers as SDL reports them, and plays rumble on the current one. An
 * added device is made known to SDL through a mapping line if necessary, opened, and recorded
 * under its instance id together with its haptic handle. Removal and shutdown go through
 * CloseController, so both handles are given back. The records live in the shared module state,
 * where polling and button events look them up.
 */
#include "SdlInput.h"
#include "SdlInputState.h"

#include "ConfigFile.h"
#include "SystemEvents.h"

#include <string>
#include <vector>

// Game controllers coming and going, their mapping lines and rumble.

namespace zov {

namespace {

// Makes SDL know the device as a game controller: it already does, or the
// mapping configuration has a line for the joystick's GUID.
bool PrepareController(int32_t deviceIndex)
{
    if (SDL_IsGameController(deviceIndex)) {
        return true;
    }
    // The device is not open yet, so its GUID is asked for by device index. SDL's answer of 0
    // means an existing mapping was updated, which is also a success.
    const std::string mapping = FindControllerMapping(GetJoystickGuidString(SDL_JoystickGetDeviceGUID(deviceIndex)));
    return !mapping.empty() && SDL_GameControllerAddMapping(mapping.c_str()) >= 0;
}

// Records an opened controller; false when SDL cannot give its joystick.
bool AddController(SDL_GameController* controller)
{
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    if (!joystick) {
        return false;
    }
    const std::string guid = GetJoystickGuidString(SDL_JoystickGetGUID(joystick));
    const char* name = SDL_GameControllerName(controller);

    SDL_ClearError();
    // A controller without rumble is still accepted: a failure here or in the rumble setup, which
    // SDL_HapticRumblePlay depends on, just leaves the handle null.
    SDL_Haptic* haptic = SDL_HapticOpenFromJoystick(joystick);
    if (haptic && SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }

    const SDL_JoystickID instanceId = SDL_JoystickInstanceID(joystick);
    // A new id creates a record with null handles, so the closing steps below pass over it.
    ControllerRecord& record = GetSdlInputState().controllers[instanceId];
    // Reported again: give back the handles of the earlier opening, so that
    // SDL's open counts stay balanced.
    if (record.haptic) {
        SDL_HapticClose(record.haptic);
    }
    if (record.controller) {
        // The new opening already happened, so a repeated report takes SDL's count from 2 back to
        // 1 and the controller stays open.
        SDL_GameControllerClose(record.controller);
    }
    record.instanceId = instanceId;
    // SDL may have no name for the device, and a string must not be built from null.
    record.name = name ? name : "";
    record.controller = controller;
    record.haptic = haptic;
    record.deviceType = GetControllerDeviceType(guid);
    return true;
}

// Nulls each handle after closing it, so a second call on the same record does nothing.
void CloseController(ControllerRecord& record)
{
    if (record.haptic) {
        SDL_HapticClose(record.haptic);
        record.haptic = nullptr;
    }
    if (record.controller) {
        SDL_GameControllerClose(record.controller);
        record.controller = nullptr;
    }
}

} // namespace

std::string GetJoystickGuidString(SDL_JoystickGUID guid)
{
    // Room for 32 hex digits and the terminating zero.
    char text[33] = {};
    SDL_JoystickGetGUIDString(guid, text, sizeof(text));
    return text;
}

std::string FindControllerMapping(const std::string& guid)
{
    const SdlInputState& state = GetSdlInputState();
    if (!state.gamepadMappings || guid.empty()) {
        return {};
    }
    const std::vector<std::string>& lines = state.gamepadMappings->GetLines();
    // All lines are tried with the full GUID before any is tried without the checksum, so an exact
    // line wins even when it stands later in the file.
    for (const std::string& prefix : {guid, WithoutGuidChecksum(guid)}) {
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) {
                return line;
            }
        }
    }
    return {};
}

bool OnJoystickAdded(int32_t deviceIndex)
{
    if (!PrepareController(deviceIndex)) {
        return false;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        return false;
    }
    if (!AddController(controller)) {
        // No record took ownership, so the handle is closed here.
        SDL_GameControllerClose(controller);
        return false;
    }
    GetSdlInputState().currentController = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (SystemEvents* events = SystemEvents::GetInstance()) {
        events->ControllerAdded.Emit();
    }
    return true;
}

bool OnJoystickRemoved(SDL_JoystickID instanceId)
{
    SdlInputState& state = GetSdlInputState();
    const auto found = state.controllers.find(instanceId);
    if (found == state.controllers.end()) {
        return false;
    }
    CloseController(found->second);
    // currentController may still hold the erased id; PlayRumble then finds no record and does
    // nothing. The signal goes out after the erase, so listeners see the controller already gone.
    state.controllers.erase(found);
    if (SystemEvents* events = SystemEvents::GetInstance()) {
        events->ControllerRemoved.Emit();
    }
    return true;
}

void CloseAllControllers()
{
    SdlInputState& state = GetSdlInputState();
    for (auto& [instanceId, record] : state.controllers) {
        CloseController(record);
    }
    state.controllers.clear();
}

void PlayRumble(float strength, float seconds)
{
    const SdlInputState& state = GetSdlInputState();
    const auto found = state.controllers.find(state.currentController);
    if (found == state.controllers.end() || !found->second.haptic) {
        return;
    }
    // Whole milliseconds. A negative or not-a-number duration plays nothing,
    // and a huge one stops short of SDL_HAPTIC_INFINITY (never ending).
    const float milliseconds = seconds * 1000.0f;
    if (!(milliseconds >= 0.0f)) {
        return;
    }
    constexpr Uint32 kLongest = SDL_HAPTIC_INFINITY - 1;
    // 0.25 seconds gives 250. The limit is tested before the conversion because a float beyond the
    // range of Uint32 has no defined result.
    const Uint32 length = milliseconds >= float(kLongest) ? kLongest : Uint32(milliseconds);
    SDL_HapticRumblePlay(found->second.haptic, strength, length);
}

} // namespace zov
