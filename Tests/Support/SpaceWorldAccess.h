#pragma once

#include "SpaceWorld.h"

namespace zov::test {

// Tests put a space world into the camera or travel state they need by writing it
// directly; in the game only the space rules write it.
struct SpaceWorldAccess
{
    static CameraView& Camera(SpaceWorld& world) { return world.m_camera; }
    static CameraPan& Pan(SpaceWorld& world) { return world.m_cameraPan; }
    static std::vector<fpVector2>& FocusPoints(SpaceWorld& world) { return world.m_focusPoints; }
    static bool& ManualCamera(SpaceWorld& world) { return world.m_manualCamera; }
    static bool& Busy(SpaceWorld& world) { return world.m_busy; }
    static int32_t& TravelState(SpaceWorld& world) { return world.m_travelState; }
    static float& TravelTimer(SpaceWorld& world) { return world.m_travelTimer; }
    static float& TravelDuration(SpaceWorld& world) { return world.m_travelDuration; }
};

} // namespace zov::test
