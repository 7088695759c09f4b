#pragma once

#include "AnimationPlayer.h"
#include "Color4.h"
#include "HashMapRH.h"
#include "Matrix4x3.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class IDebugDraw;
class ITextureBatch;
class RigidCharacter;
class RigidCharacterDefinition;

// A child character following one bone of its parent.
struct RigidCharacterAttachment
{
    static constexpr uint32_t kAfterAllQuads = 0xFFFFFFFFu;

    std::string name;
    uint32_t bone = 0;
    // Selection bits for GetBounds and GetBoneTransform.
    uint32_t mask = 0;
    // Quad index before which the child is drawn; kAfterAllQuads after every quad.
    uint32_t slot = kAfterAllQuads;
    // Not drawn and not counted in bounds; still updated.
    bool hidden = false;
    std::shared_ptr<RigidCharacter> child;
};

// One live instance of a RigidCharacterDefinition: placement, an animation
// player, the world transforms of its bones and quads, per-instance texture
// and bone overrides, and children attached to bones.
//
// Each frame the owner calls Update (animation, then transforms) and then draws
// into an open batch pass; drawing only adds quads. Transforms are identity
// until the first Update. Attachments stay sorted by slot (stable), so drawing
// interleaves children without sorting, and never form a cycle (Attach refuses).
// Main thread only; held by shared pointer; not copyable.
class RigidCharacter
{
public:
    static constexpr uint32_t kOwnQuadsMask = 0x80000000u;
    static constexpr uint32_t kAllMask = 0xFFFFFFFFu;

    // The definition must be non-null and loaded; the character keeps it alive.
    explicit RigidCharacter(std::shared_ptr<const RigidCharacterDefinition> definition);
    virtual ~RigidCharacter();
    RigidCharacter(const RigidCharacter&) = delete;
    RigidCharacter& operator=(const RigidCharacter&) = delete;

    // Advances the animation by dt seconds, then recomputes every transform,
    // then updates the attached children under their bones.
    void Update(float dt);
    void Draw(ITextureBatch& batch) const;
    // Draws the visible quads tinted by colour x tint, children at their slots.
    void DrawTinted(ITextureBatch& batch, const Color4& tint) const;
    // kAllMask: own quads and every attachment sharing a bit; kOwnQuadsMask: own quads only.
    // Nothing counted: the empty rectangle at the position.
    fpRect GetBounds(uint32_t mask) const;
    // A negative mask looks at this character's own bones; its low 31 bits
    // select attachments to ask. False when no selected character has the bone.
    bool GetBoneTransform(std::string_view boneName, Matrix4x3& out, int32_t mask) const;
    void UpdateQuadTransforms();

    // Names the definition lacks are ignored.
    void SetQuadTexture(std::string_view quadName, const Texture& texture);
    Texture GetQuadTexture(uint32_t quad) const;
    fpVector2 GetQuadTextureOrigin(uint32_t quad) const;
    // An extra local transform applied to the bone before its animated pose
    // (bone 0 takes none).
    void SetBoneTransform(std::string_view boneName, const Matrix4x3& transform);
    // The bone's override, or null.
    const Matrix4x3* FindPartState(std::string_view boneName) const;

    // Attaches child under the named bone, before the named quad (empty or
    // unknown: after all quads), replacing an attachment of the same name; the
    // child's depth becomes depth. An unknown bone changes nothing. The child
    // must not be null, this character or one of its ancestors.
    void Attach(const std::string& name, std::string_view boneName, uint32_t mask,
                std::shared_ptr<RigidCharacter> child, std::string_view slotQuadName, float depth);
    // The first attachment of the name, or null.
    RigidCharacterAttachment* FindAttachment(std::string_view name);
    void SetAttachmentHidden(std::string_view name, bool hidden);
    // Hides one quad of this character on top of what the animation hides, until shown
    // again; names the definition lacks are ignored.
    void SetQuadHidden(std::string_view quadName, bool hidden);
    // Hidden by the animation's current key or by SetQuadHidden; not drawn, not counted
    // in the bounds.
    bool IsQuadHidden(size_t quad) const;
    // Removes every attachment of the name, keeping the order of the rest.
    void RemoveAttachment(std::string_view name);
    const std::vector<RigidCharacterAttachment>& GetAttachments() const { return m_attachments; }

    // Does nothing; the world presentation calls it under its debug settings.
    void DrawDebug(IDebugDraw& debugDraw, uint32_t flags) const;

    const RigidCharacterDefinition& GetDefinition() const { return *m_definition; }
    // Whether other is this character or one of its descendants.
    bool Contains(const RigidCharacter* other) const;

    Color4 color = Color4::White();
    AnimationPlayer player;
    // Kind marker for subclasses.
    uint64_t typeTag = 0;
    // x, y in world units; z is the depth of every quad.
    fpVector3 position;
    fpVector2 scale{1.0f, 1.0f};
    // Radians.
    float angle = 0.0f;
    std::vector<Matrix4x3> bones;
    std::vector<Matrix4x3> quadTransforms;

private:
    void UpdateWithParent(float dt, const Matrix4x3* parent);
    void DrawChild(const RigidCharacterAttachment& attachment, ITextureBatch& batch, const Color4& tint) const;

    std::shared_ptr<const RigidCharacterDefinition> m_definition;
    std::vector<Texture> m_textureOverrides;
    std::vector<bool> m_hiddenQuads;
    HashMapRH<uint32_t, Matrix4x3> m_boneOverrides;
    std::vector<RigidCharacterAttachment> m_attachments;
};

} // namespace zov
