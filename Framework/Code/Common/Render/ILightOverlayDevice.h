#pragma once

#include <cstdint>
#include <memory>

namespace zov {

class IColorTextureBlur;
class IColorTextureOverlay;
class ILightOverlayBatch;
class ILightOverlayEffect;
class ILightOverlayEffectAO;
class IRenderTarget;
struct ScreenLayout;
struct TextureSampling;
struct iVector2;

// Where the world's lit drawing and the menus' blurred backdrop get their
// back-end objects: the light overlay batch and its effects, the overlay and
// blur effects and offscreen targets. The GL
// back end's device makes GL objects; the null device (the default) makes
// null forms that draw nothing and record what they are given, so the world's
// passes run without a window. Main thread.
class ILightOverlayDevice
{
public:
    virtual ~ILightOverlayDevice() = default;

    // maxQuads quads per flush.
    virtual std::unique_ptr<ILightOverlayBatch> CreateBatch(int maxQuads) = 0;
    // The depth-writing light effect of depth images and the depth pre-pass.
    virtual std::unique_ptr<ILightOverlayEffect> CreateWriteDepthEffect() = 0;
    virtual std::unique_ptr<ILightOverlayEffectAO> CreateAOEffect() = 0;
    virtual std::unique_ptr<IColorTextureOverlay> CreateColorTextureOverlay() = 0;
    // kernelSize is made odd as IColorTextureBlur says; clampUV keeps taps in its rectangle.
    virtual std::unique_ptr<IColorTextureBlur> CreateColorTextureBlur(int kernelSize, bool clampUV) = 0;
    // A target with a colour texture of the size and TexturePixelFormat.
    virtual std::unique_ptr<IRenderTarget> CreateRenderTarget(const iVector2& size, int32_t format,
                                                              const TextureSampling& sampling) = 0;
    // Draws into the window again, in the layout's viewport.
    virtual void BindScreenTarget(const ScreenLayout& layout) = 0;
};

// The device the world's lit drawing uses. Null (the default) gives a
// process-wide null device. Whoever makes the GL context sets the GL's.
void SetLightOverlayDevice(std::shared_ptr<ILightOverlayDevice> device);
ILightOverlayDevice& GetLightOverlayDevice();

} // namespace zov
