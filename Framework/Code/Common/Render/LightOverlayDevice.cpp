/*
 * Keeps one process-wide light overlay device and serves a built-in null device while none is set,
 * so callers always get a usable reference.
 */
#include "ILightOverlayDevice.h"

#include "NullLightOverlayDevice.h"

#include <utility>

namespace zov {

namespace {

std::shared_ptr<ILightOverlayDevice>& CurrentLightOverlayDevice()
{
    static std::shared_ptr<ILightOverlayDevice> device;
    return device;
}

} // namespace

void SetLightOverlayDevice(std::shared_ptr<ILightOverlayDevice> device)
{
    CurrentLightOverlayDevice() = std::move(device);
}

// The reference does not share ownership: a later SetLightOverlayDevice can destroy the device
// behind it.
ILightOverlayDevice& GetLightOverlayDevice()
{
    static NullLightOverlayDevice nullDevice;
    const std::shared_ptr<ILightOverlayDevice>& device = CurrentLightOverlayDevice();
    return device ? *device : nullDevice;
}

} // namespace zov
