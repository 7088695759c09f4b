#pragma once

#include "BlendMode.h"
#include "CommonBatchVertexFormat.h"
#include "ITextureBatch.h"
#include "LightOverlayVertex.h"

#include <cstdint>
#include <memory>
#include <span>

namespace zov {

class ILightOverlayEffect;
class PhysicalTexture;

using LightOverlayQuad = Quad<LightOverlayVertex>;

// Depth handling of a light overlay flush (ILightOverlayBatch::SetDepthMode).
constexpr int kLightDepthOff = 0;     // no depth test, no depth writes
constexpr int kLightDepthPrePass = 1; // depth only: writes on, colour off, only fully opaque texels
constexpr int kLightDepthTest = 2;    // depth test with the current function, no writes

// The world's quad batch for lit drawing, seen from above the renderer: each
// quad carries the light setting (the environment byte) current when it was
// added and is drawn through a light overlay effect.
//
// A cycle is Begin, additions, Flush. The effect, its parameters (through the
// forwarding setters) and the depth mode may change between cycles, the light
// setting also between quads. A full batch drops further quads. An effect
// passed to SetEffect comes from the same back end's device, is borrowed and
// must outlive its use. Main thread.
class ILightOverlayBatch : public ITextureBatch
{
public:
    using ITextureBatch::Begin;

    // The current effect; null selects the batch's own plain light effect again.
    virtual void SetEffect(ILightOverlayEffect* effect) = 0;
    virtual ILightOverlayEffect& GetEffect() const = 0;
    virtual ILightOverlayEffect& GetDefaultEffect() const = 0;

    // Forwarded to the current effect.
    virtual void SetOverlayTexture(const PhysicalTexture& texture) = 0;
    virtual void SetLightSettingLut(const PhysicalTexture& texture) = 0;
    virtual void SetOverlayTexGen(const Matrix4& texGen) = 0;
    virtual void SetOffsets(std::span<const float, 16> offsets) = 0;

    // Starts a cycle with the blend mode and the model transform applied to the
    // quads added from here on; resets the light setting to 0. The effect and
    // the depth mode stay as they are.
    virtual void Begin(BlendMode blend, const Matrix4& model) = 0;

    // The next free quad slot, its texture recorded and stamped with the light
    // setting; the caller writes its four vertices in model space (the batch
    // transform does not apply). When the batch is full: a spare slot that is
    // never drawn, nothing recorded.
    virtual LightOverlayQuad& AllocQuad(const std::shared_ptr<PhysicalTexture>& texture) = 0;

    // One of the kLightDepth modes; other values leave the depth state alone.
    virtual void SetDepthMode(int mode) = 0;
    virtual int GetDepthMode() const = 0;
    // Stamped into the fourth stamp byte of each quad added from here on.
    virtual void SetLightSetting(uint8_t setting) = 0;
    virtual uint8_t GetLightSetting() const = 0;
    virtual BlendMode GetBlendMode() const = 0;
};

} // namespace zov
