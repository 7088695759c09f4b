/*
 * Plays layered keyframe animations on a skeleton and turns them into one skinning matrix per bone
 * plus hide flags for the mesh parts. Play and Stop edit a channel list that stays sorted by
 * layer, and the pose does not change until Update. Update rebuilds the root matrix, then
 * AdvanceChannels moves times and fades and drops finished channels, then UpdateBones blends the
 * remaining ones in list order over a base pose. The key and fraction stored in each channel carry
 * the result of the first step into the second.
 */
#include "SkinnedCharacter.h"

#include "AnimationPlayer.h"
#include "SkinnedCharacterResource.h"
#include "fpVector3.h"

#include <algorithm>
#include <cmath>

namespace zov {

Matrix4 BlendSkinnedMatrices(const Matrix4& a, const Matrix4& b, float w)
{
    Matrix4 out;
    for (int row = 0; row < 3; ++row) {
        const fpVector3 rowA(a.At(row, 0), a.At(row, 1), a.At(row, 2));
        const fpVector3 rowB(b.At(row, 0), b.At(row, 1), b.At(row, 2));
        const fpVector3 blended = SlerpVector(rowA, rowB, w);
        out.At(row, 0) = blended.x;
        out.At(row, 1) = blended.y;
        out.At(row, 2) = blended.z;
        out.At(row, 3) = 0.0f;
    }
    // Translation mixes linearly: from 4 to 8 with w = 0.25 gives 5.
    for (int col = 0; col < 3; ++col) {
        out.At(3, col) = a.At(3, col) + (b.At(3, col) - a.At(3, col)) * w;
    }
    out.At(3, 3) = 1.0f;
    return out;
}

// The resource must not be null, because the array sizes are read from it here. Until the first
// Update the bones are identity and no part is hidden.
SkinnedCharacter::SkinnedCharacter(std::shared_ptr<SkinnedCharacterResource> resource) : m_resource(std::move(resource))
{
    m_boneMatrices.assign(m_resource->GetBones().size(), Matrix4::Identity());
    m_hidden.assign(m_resource->GetMeshParts().size(), false);
}

SkinnedCharacter::~SkinnedCharacter() = default;

std::shared_ptr<SkinnedCharacter> SkinnedCharacter::Create(const std::string& path, TextureHandler* textures)
{
    auto resource = SkinnedCharacterResource::Load(path, textures);
    if (resource == nullptr) {
        return nullptr;
    }
    return std::make_shared<SkinnedCharacter>(std::move(resource));
}

void SkinnedCharacter::Play(uint32_t layer, const std::string& animation, bool additive, int32_t mode, float fadeTime)
{
    if (!additive && fadeTime == 0.0f) {
        std::erase_if(m_channels, [layer](const SkinnedAnimationChannel& c) { return c.layer == layer; });
    }
    const int32_t index = m_resource->FindAnimation(animation);
    if (index < 0) {
        Stop(layer, fadeTime);
        return;
    }
    SkinnedAnimationChannel channel;
    channel.layer = layer;
    channel.animation = static_cast<uint32_t>(index);
    // The negative pair makes the weight start at 0: with fadeTime 0.5 it is 1 - (-0.5 / -0.5) =
    // 0, and after 0.125 s it is 1 - (-0.375 / -0.5) = 0.25. Without a fade, 0 / -1 gives full
    // weight, and the -1 avoids dividing by zero.
    channel.fadeValue = -fadeTime;
    channel.fadeDuration = fadeTime != 0.0f ? -fadeTime : -1.0f;
    channel.additive = additive;
    channel.mode = mode;
    // upper_bound puts the channel after those already on its layer, so a newer animation is
    // blended over older ones.
    const auto at = std::upper_bound(m_channels.begin(), m_channels.end(), layer,
                                     [](uint32_t l, const SkinnedAnimationChannel& c) { return l < c.layer; });
    m_channels.insert(at, channel);
}

void SkinnedCharacter::Stop(uint32_t layer, float fadeTime)
{
    if (fadeTime <= 0.0f) {
        std::erase_if(m_channels, [layer](const SkinnedAnimationChannel& c) { return c.layer == layer; });
        return;
    }
    // A fade-out starts just above 0, so a fully-on channel is not mistaken for one not fading.
    const float start = std::min(fadeTime, 1e-5f);
    for (SkinnedAnimationChannel& channel : m_channels) {
        if (channel.layer != layer) {
            continue;
        }
        if (channel.fadeValue == 0.0f) {
            channel.fadeDuration = fadeTime;
            channel.fadeValue = start;
        } else if (channel.fadeValue < 0.0f || channel.fadeValue > fadeTime) {
            // Rescaling keeps the current weight, so the fade-out starts without a jump: a fade-in
            // at -0.25 of -0.5 has weight 0.5 and, with fadeTime 1, becomes 0.5 of 1. A fade-out
            // whose value is already within fadeTime keeps its own duration.
            channel.fadeValue = std::max(channel.fadeValue / channel.fadeDuration * fadeTime, start);
            channel.fadeDuration = fadeTime;
        }
    }
}

void SkinnedCharacter::AdvanceChannels(float dt)
{
    const auto& animations = m_resource->GetAnimations();
    const float frameRate = m_resource->GetFrameRate();
    for (SkinnedAnimationChannel& channel : m_channels) {
        const auto& animation = animations[channel.animation];
        if (channel.fadeValue != 0.0f) {
            // Clamping lands exactly on the limit, 0 for a fade-in and fadeDuration for a
            // fade-out, which the equality tests here and in Stop depend on.
            channel.fadeValue =
                std::min(channel.fadeValue + dt, channel.fadeDuration > 0.0f ? channel.fadeDuration : 0.0f);
        }
        channel.time += dt;
        if (channel.mode == kLoop) {
            // A single-key animation has length 0: it holds its only key.
            channel.time = animation.length > 0.0f ? std::fmod(channel.time, animation.length) : 0.0f;
        }
        // At 30 frames per second, time 1.55 is frame position 46.5, so fraction is 0.5.
        const float f = channel.time * frameRate;
        channel.fraction = std::fmod(f, 1.0f);
        channel.key = static_cast<int32_t>(KeyAtFramePosition(f, static_cast<uint32_t>(animation.keys.size())));
    }

    std::vector<SkinnedAnimationChannel> kept;
    kept.reserve(m_channels.size());
    for (size_t i = 0; i < m_channels.size(); ++i) {
        const SkinnedAnimationChannel& channel = m_channels[i];
        const float length = animations[channel.animation].length;
        bool remove = (channel.mode == kPlayOnce && channel.time >= length) ||
                      (channel.fadeDuration > 0.0f && channel.fadeValue == channel.fadeDuration);
        // A later non-additive channel at full weight on the same layer replaces whatever lies
        // beneath it, so the older channel can go. The sort by layer lets the scan end at the
        // first different layer.
        for (size_t j = i + 1; !remove && j < m_channels.size() && m_channels[j].layer == channel.layer; ++j) {
            remove = !m_channels[j].additive && m_channels[j].fadeValue == 0.0f;
        }
        if (!remove) {
            kept.push_back(channel);
        }
    }
    m_channels.swap(kept);
}

void SkinnedCharacter::UpdateBones()
{
    const auto& animations = m_resource->GetAnimations();
    const auto& bones = m_resource->GetBones();
    if (animations.empty()) {
        m_boneMatrices.assign(bones.size(), Matrix4::Identity());
        m_hidden.assign(m_resource->GetMeshParts().size(), false);
    } else {
        // The first key of animation 0 is the base pose, seen wherever no channel has weight.
        m_boneMatrices = animations[0].keys[0].pose;
        m_hidden = animations[0].keys[0].hidden;
    }

    for (const SkinnedAnimationChannel& channel : m_channels) {
        const float x = channel.GetWeight();
        if (!(x > 0.0f)) {
            continue;
        }
        const auto& keys = animations[channel.animation].keys;
        const size_t k = static_cast<size_t>(channel.key);
        const auto& from = keys[k].pose;
        // The last key has no successor, so it is blended with itself.
        const auto& to = keys[std::min(k + 1, keys.size() - 1)].pose;
        for (size_t b = 0; b < bones.size(); ++b) {
            Matrix4 mixed;
            for (int e = 0; e < 16; ++e) {
                mixed.m[e] = from[b].m[e] + (to[b].m[e] - from[b].m[e]) * channel.fraction;
            }
            if (channel.additive) {
                if (x != 1.0f) {
                    // Weighting an additive pose means blending it from identity, so a small
                    // weight leaves the bone almost unchanged.
                    mixed = BlendSkinnedMatrices(Matrix4::Identity(), mixed, x);
                }
                Matrix4::Multiply(m_boneMatrices[b], m_boneMatrices[b], mixed);
            } else {
                m_boneMatrices[b] = x != 1.0f ? BlendSkinnedMatrices(m_boneMatrices[b], mixed, x) : mixed;
            }
        }
        // Visibility cannot be mixed, so the last channel with any weight decides it alone,
        // additive or not.
        m_hidden = keys[k].hidden;
    }

    // Local poses become character space by multiplying with the parent's finished matrix, so a
    // parent must precede its children. Bone 0 is the root and stays as it is.
    for (size_t b = 1; b < bones.size(); ++b) {
        Matrix4::Multiply(m_boneMatrices[b], m_boneMatrices[b], m_boneMatrices[bones[b].parent]);
    }
    // This needs its own pass: applying bindTransform in the loop above would feed it into every
    // child through the parent matrix.
    for (size_t b = 0; b < bones.size(); ++b) {
        Matrix4::Multiply(m_boneMatrices[b], bones[b].bindTransform, m_boneMatrices[b]);
    }
}

void SkinnedCharacter::Update(float dt)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix4 rotation = Matrix4::Identity();
    rotation.At(0, 0) = c;
    rotation.At(0, 1) = s;
    rotation.At(1, 0) = -s;
    rotation.At(1, 1) = c;
    // Vectors are rows here, with translation in row 3, so the order is scale, rotate, then move.
    // The bone matrices do not include m_root.
    Matrix4::Multiply(m_root, Matrix4::Scaling(scale.x, scale.y, 1.0f), rotation);
    Matrix4::Multiply(m_root, m_root, Matrix4::Translation(position.x, position.y, 0.0f));
    AdvanceChannels(dt);
    UpdateBones();
}

} // namespace zov
