/*
 * Holds the program's one current texture device, null until set.
 */
#include "ITextureDevice.h"

#include <utility>

namespace zov {

namespace {

std::shared_ptr<ITextureDevice>& CurrentDevice()
{
    static std::shared_ptr<ITextureDevice> device;
    return device;
}

} // namespace

void SetTextureDevice(std::shared_ptr<ITextureDevice> device)
{
    // Drops only this reference to the old device; textures uploaded on it hold their own.
    CurrentDevice() = std::move(device);
}

std::shared_ptr<ITextureDevice> GetTextureDevice()
{
    return CurrentDevice();
}

} // namespace zov
