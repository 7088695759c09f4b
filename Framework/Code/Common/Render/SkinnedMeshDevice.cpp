/*
 * Holds the program's one current skinned-mesh device, null until set; a caller that fetched a
 * device shares ownership and keeps it alive after a replacement.
 */
#include "ISkinnedMeshDevice.h"

#include <utility>

namespace zov {

namespace {

std::shared_ptr<ISkinnedMeshDevice>& CurrentMeshDevice()
{
    static std::shared_ptr<ISkinnedMeshDevice> device;
    return device;
}

} // namespace

void SetSkinnedMeshDevice(std::shared_ptr<ISkinnedMeshDevice> device)
{
    CurrentMeshDevice() = std::move(device);
}

std::shared_ptr<ISkinnedMeshDevice> GetSkinnedMeshDevice()
{
    return CurrentMeshDevice();
}

} // namespace zov
