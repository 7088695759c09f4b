#pragma once

namespace zov {

struct Camera;

// What a batch flush needs of an effect: the camera's matrices, then Apply,
// which makes the effect's program current and uploads its uniforms. Effects
// are owned by whoever created them (the batches own their defaults) and are
// used on the main thread only.
class IColorEffect
{
public:
    virtual ~IColorEffect() = default;

    virtual void Apply() = 0;
    // Stores the matrices for the next Apply; no GL work.
    virtual void SetMatrices(const Camera& camera) = 0;
};

} // namespace zov
