#pragma once

#include "BlendMode.h"
#include "CommonBatchVertexFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zov {

class ITextureEffect;
class PhysicalTexture;
struct Camera;
struct Matrix4;
struct QuadDescription;
struct QuadPlacement;
struct Texture;
struct fpRect;
struct fpVector2;

// The draw interface of the quad batches: sprites, text, particles and
// characters submit their quads through it while a pass is open. Every Draw
// operation only fills a QuadDescription and calls AddQuad, so an override of
// AddQuad sees every quad. Colours are packed premultiplied RGBA; angles are
// radians; secondColor is accepted and ignored by the batches of this game.
// A quad whose texture handle is empty is not drawn.
//
// A pass is Begin, additions, Flush; the camera persists between passes. The
// frame's batch reaches draw code through RenderContext as this interface, so
// code above the renderer draws without knowing the back end.
class ITextureBatch
{
public:
    virtual ~ITextureBatch() = default;

    // The texture's rect at position, white, pivot (0, 0), at the batch depth.
    virtual void Draw(const Texture& texture, const fpVector2& position) = 0;
    // As Draw, rotated by angle about position.
    virtual void DrawRotated(const Texture& texture, const fpVector2& position, float angle) = 0;
    virtual void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) = 0;
    // The texture's rect scaled, rotated about the pivot, the pivot put at position.
    virtual void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                            const uint32_t& secondColor, const fpVector2& pivot, float angle, float z,
                            const fpVector2& scale, uint32_t flags) = 0;
    // As DrawScaled with an explicit source region.
    virtual void DrawRegion(const Texture& texture, const fpVector2& position, const fpRect& source,
                            const uint32_t& color, const uint32_t& secondColor, const fpVector2& pivot, float angle,
                            float z, const fpVector2& scale, uint32_t flags) = 0;
    // The source region placed by the transform.
    virtual void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source,
                                 const uint32_t& color, const uint32_t& secondColor, const fpVector2& pivot,
                                 uint32_t flags) = 0;
    virtual void AddQuad(const QuadDescription& description) = 0;
    // A run of quads of one texture: each as DrawRegion places it from the
    // placement's values, then, when transform is not null, moved by
    // transform as DrawTransformed would be with the product. Quads beyond
    // the pass's room are dropped. This one sends each quad through the
    // calls above (std::sin and std::cos for the angles); the frame's batch
    // writes the run itself, checking the texture once, with SinCos4, so a
    // rotated quad may differ from this in the last bit of its placement.
    virtual void AddQuads(const Texture& texture, std::span<const QuadPlacement> quads, const Matrix4* transform);

    // Opens a pass: blend mode, effect (null: the batch's own) and the model
    // transform applied to the quads added from here on. The effect is
    // borrowed until Flush.
    virtual void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) = 0;
    // Draws and empties the batch.
    virtual void Flush() = 0;
    // The camera the following flushes use.
    virtual void SetCamera(const Camera& camera) = 0;
    virtual const Camera& GetCamera() const = 0;
    // An axis-aligned quad straight into the batch at depth z, without the
    // batch transform or flags; source in logical units.
    virtual void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                         float z) = 0;
    // A quad of four free vertices (top-left, bottom-left, top-right,
    // bottom-right), taken as they are: no batch transform, no flags. For
    // shapes no placed rectangle makes (strips along a path). Not drawn
    // without a texture; dropped when the pass is full.
    virtual void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                               const Quad<CommonBatchVertexFormat>& quad) = 0;
};

} // namespace zov
