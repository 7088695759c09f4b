#pragma once

#include "Matrix4.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class SkinnedCharacterResource;
class TextureHandler;

// One playing animation of a skinned character. fadeValue: 0 not fading,
// negative fading in (up to 0, fadeDuration = -T), positive fading out (up to
// fadeDuration = T); without a fade fadeDuration is -1.
struct SkinnedAnimationChannel
{
    uint32_t layer = 0;
    uint32_t animation = 0;
    int32_t key = 0;
    float time = 0.0f;
    float fraction = 0.0f;
    float fadeValue = 0.0f;
    float fadeDuration = -1.0f;
    bool additive = false;
    // 0 play once and remove at the end, 1 loop.
    int32_t mode = 0;

    // 1 - fadeValue / fadeDuration, no curve.
    float GetWeight() const { return 1.0f - fadeValue / fadeDuration; }
};

// An instance of a skinned-character resource: its own placement, animation
// channels (sorted by layer, stable) and the skinning matrices the shader's
// bone array takes. Updated on one thread; its resource is shared.
class SkinnedCharacter
{
public:
    enum Mode : int32_t
    {
        kPlayOnce = 0,
        kLoop = 1,
    };

    explicit SkinnedCharacter(std::shared_ptr<SkinnedCharacterResource> resource);
    ~SkinnedCharacter();

    // A character of the resource of path, or null when it did not load.
    static std::shared_ptr<SkinnedCharacter> Create(const std::string& path, TextureHandler* textures = nullptr);

    // Not additive and without a fade: replaces the layer's channels. A name
    // the resource lacks fades the layer out instead.
    void Play(uint32_t layer, const std::string& animation, bool additive, int32_t mode, float fadeTime);
    // fadeTime <= 0 removes the layer's channels at once.
    void Stop(uint32_t layer, float fadeTime);
    void Update(float dt);

    fpVector2 position{0.0f, 0.0f};
    fpVector2 scale{1.0f, 1.0f};
    float angle = 0.0f; // radians

    const std::shared_ptr<SkinnedCharacterResource>& GetResource() const { return m_resource; }
    const Matrix4& GetRoot() const { return m_root; }
    const std::vector<Matrix4>& GetBoneMatrices() const { return m_boneMatrices; }
    // One bit per mesh part; set hides it.
    const std::vector<bool>& GetHiddenParts() const { return m_hidden; }
    const std::vector<SkinnedAnimationChannel>& GetChannels() const { return m_channels; }

private:
    void AdvanceChannels(float dt);
    void UpdateBones();

    std::shared_ptr<SkinnedCharacterResource> m_resource;
    Matrix4 m_root = Matrix4::Identity();
    std::vector<Matrix4> m_boneMatrices;
    std::vector<bool> m_hidden;
    std::vector<SkinnedAnimationChannel> m_channels;
};

// Rows 0-2 slerped (fourth component 0), translation row mixed (fourth component 1).
Matrix4 BlendSkinnedMatrices(const Matrix4& a, const Matrix4& b, float w);

} // namespace zov
