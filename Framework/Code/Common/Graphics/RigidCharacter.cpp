/*
 * Poses, draws and measures a tree of characters. Update advances the animation player, chains
 * each bone onto its parent bone, derives the quad transforms from the bones and then recurses
 * into the attached children, passing each the bone it hangs on. Drawing and bounds only read
 * those results, so they show the state of the last Update. Overrides for textures, bones and
 * hidden quads live in the instance, while the definition it shares stays constant. The attachment
 * list is kept sorted by slot, which lets drawing merge children between quads in a single pass.
 */
#include "RigidCharacter.h"

#include "Assert.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "RigidCharacterDefinition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zov {

namespace {

// Runs in the first initializer that touches the definition, so a null pointer is caught before
// the later initializers dereference it.
const RigidCharacterDefinition& CheckedRigidDefinition(
    const std::shared_ptr<const RigidCharacterDefinition>& definition)
{
    ASSERT_RELEASE(definition != nullptr, "A rigid character needs a definition");
    return *definition;
}

Matrix4x3 RigidIdentity()
{
    Matrix4x3 m;
    m.At(0, 0) = 1.0f;
    m.At(1, 1) = 1.0f;
    m.At(2, 2) = 1.0f;
    return m;
}

// Adds the fourth column 0, 0, 0, 1 that the three-column form leaves implicit; row 3 holds the
// translation.
Matrix4 RigidToMatrix4(const Matrix4x3& m)
{
    Matrix4 out;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            out.m[row * 4 + col] = m.At(row, col);
        }
        out.m[row * 4 + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return out;
}

// Starts inside out, so the first Grow sets all four sides. A minX still at infinity means nothing
// was added, which GetBounds tests for.
struct RigidBox
{
    float minX = std::numeric_limits<float>::infinity();
    float minY = std::numeric_limits<float>::infinity();
    float maxX = -std::numeric_limits<float>::infinity();
    float maxY = -std::numeric_limits<float>::infinity();

    void Grow(float x0, float y0, float x1, float y1)
    {
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }
};

} // namespace

// Members initialize in the order the header declares them, so the parameter is still intact for
// player, bones and quadTransforms and is moved from last, into m_definition.
RigidCharacter::RigidCharacter(std::shared_ptr<const RigidCharacterDefinition> definition)
    : player(CheckedRigidDefinition(definition))
    , bones(definition->GetData().bones.size(), RigidIdentity())
    , quadTransforms(definition->GetData().quads.size(), RigidIdentity())
    , m_definition(std::move(definition))
{
}

RigidCharacter::~RigidCharacter() = default;

void RigidCharacter::Update(float dt)
{
    UpdateWithParent(dt, nullptr);
}

// The parent is the world transform of the bone this character hangs on, or null for the top of a
// tree. The player has to advance first, because the pose read below is its result.
void RigidCharacter::UpdateWithParent(float dt, const Matrix4x3* parent)
{
    player.Update(dt);
    const RigidCharacterData& data = m_definition->GetData();
    const std::vector<Matrix4x3>& pose = player.GetPose();
    const size_t count = std::min(bones.size(), pose.size());
    if (count != 0) {
        const float c = angle == 0.0f ? 1.0f : std::cos(angle);
        const float s = angle == 0.0f ? 0.0f : std::sin(angle);
        // Scale, then rotation, then translation, for row vectors. With scale (2, 1) and a quarter
        // turn, m[1] is 2 and m[3] is -1, so the local point (1, 0) lands at (0, 2) from the
        // position.
        Matrix4x3 root;
        root.m[0] = scale.x * c;
        root.m[1] = scale.x * s;
        root.m[3] = -scale.y * s;
        root.m[4] = scale.y * c;
        root.m[8] = 1.0f;
        root.m[9] = position.x;
        root.m[10] = position.y;
        root.m[11] = position.z;
        // The left factor applies first: the root bone's pose, then this character's placement,
        // then the parent bone.
        Matrix4x3::Multiply(bones[0], pose[0], root);
        if (parent != nullptr) {
            Matrix4x3::Multiply(bones[0], bones[0], *parent);
        }
        // One forward pass is enough because a bone's parent has a lower index, which loading a
        // file checks; the parent is therefore already in this frame's world space. Bone 0 was
        // handled above and its parent field is not used.
        for (size_t b = 1; b < count; ++b) {
            Matrix4x3 local = pose[b];
            const auto found = m_boneOverrides.find(static_cast<uint32_t>(b));
            if (found != m_boneOverrides.end()) {
                Matrix4x3::Multiply(local, found->second, pose[b]);
            }
            Matrix4x3::Multiply(bones[b], local, bones[data.bones[b].parent]);
        }
    }
    UpdateQuadTransforms();
    // Children come after the bones are final, since each one builds on the world transform of its
    // bone.
    for (RigidCharacterAttachment& attachment : m_attachments) {
        attachment.child->UpdateWithParent(dt, &bones[attachment.bone]);
    }
}

// Reads the bones as they stand, so it has to follow any change to them. The depth is the
// character's own position.z, not that of the bone or of a parent character.
void RigidCharacter::UpdateQuadTransforms()
{
    const std::vector<RigidQuad>& quads = m_definition->GetData().quads;
    for (size_t q = 0; q < quads.size() && q < quadTransforms.size(); ++q) {
        Matrix4x3& out = quadTransforms[q];
        Matrix4x3::Multiply(out, quads[q].transform, bones[quads[q].bone]);
        // Every quad lies flat at the character's depth.
        out.At(0, 2) = 0.0f;
        out.At(1, 2) = 0.0f;
        out.At(2, 2) = 0.0f;
        out.At(3, 2) = position.z;
    }
}

void RigidCharacter::Draw(ITextureBatch& batch) const
{
    DrawTinted(batch, Color4::White());
}

void RigidCharacter::DrawChild(const RigidCharacterAttachment& attachment, ITextureBatch& batch,
                               const Color4& tint) const
{
    if (!attachment.hidden) {
        attachment.child->DrawTinted(batch, tint);
    }
}

void RigidCharacter::DrawTinted(ITextureBatch& batch, const Color4& tint) const
{
    // The product is also passed down as the children's tint, so colours multiply along the tree:
    // alpha 0.5 here and 0.5 on a child draw the child at 0.25.
    const Color4 c(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a);
    const uint32_t packed = c.ToPackedRGBA8();
    size_t next = 0;
    for (size_t q = 0; q < quadTransforms.size(); ++q) {
        // Tested before the quad's own visibility, so a child keeps its place in the order even
        // when the quad of its slot is hidden. The cursor moves only on an exact match: with slots
        // 2, 2 and 5 the first child precedes quad 2 and the other two follow the last quad.
        if (next < m_attachments.size() && m_attachments[next].slot == q) {
            DrawChild(m_attachments[next], batch, c);
            ++next;
        }
        if (IsQuadHidden(q)) {
            continue;
        }
        const Texture texture = GetQuadTexture(static_cast<uint32_t>(q));
        if (!texture.texture) {
            continue;
        }
        // The transform places the middle of the texture rectangle, which is also the centre
        // GetBounds measures from.
        const fpVector2 pivot(texture.rect.w / 2.0f, texture.rect.h / 2.0f);
        batch.DrawTransformed(texture, RigidToMatrix4(quadTransforms[q]), texture.rect, packed, GetWhiteColor(), pivot,
                              0);
    }
    // Children of later slots, and a second child of a slot already passed.
    for (; next < m_attachments.size(); ++next) {
        DrawChild(m_attachments[next], batch, c);
    }
}

fpRect RigidCharacter::GetBounds(uint32_t mask) const
{
    RigidBox box;
    if ((mask & kOwnQuadsMask) != 0) {
        for (size_t q = 0; q < quadTransforms.size(); ++q) {
            if (IsQuadHidden(q)) {
                continue;
            }
            const Texture texture = GetQuadTexture(static_cast<uint32_t>(q));
            const float hw = texture.rect.w / 2.0f;
            const float hh = texture.rect.h / 2.0f;
            const Matrix4x3& m = quadTransforms[q];
            // Half extents of the axis-aligned box around the transformed rectangle. A 40 by 20
            // quad turned a quarter has factors 0 and 1, giving ex = 10 and ey = 20.
            const float ex = std::fabs(m.At(0, 0)) * hw + std::fabs(m.At(1, 0)) * hh;
            const float ey = std::fabs(m.At(0, 1)) * hw + std::fabs(m.At(1, 1)) * hh;
            box.Grow(m.At(3, 0) - ex, m.At(3, 1) - ey, m.At(3, 0) + ex, m.At(3, 1) + ey);
        }
    }
    if ((mask & ~kOwnQuadsMask) != 0) {
        for (const RigidCharacterAttachment& attachment : m_attachments) {
            if (attachment.hidden || (attachment.mask & mask) == 0) {
                continue;
            }
            // The own-quads bit is added so that a selected child counts its own quads even if the
            // caller asked only for attachments.
            const fpRect r = attachment.child->GetBounds(mask | kOwnQuadsMask);
            box.Grow(r.x, r.y, r.x + r.w, r.y + r.h);
        }
    }
    if (box.minX == std::numeric_limits<float>::infinity()) {
        return fpRect(position.x, position.y, 0.0f, 0.0f);
    }
    return fpRect(box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY);
}

// Own bones win over those of attachments, which are searched in slot order, hidden ones included.
// Mask 3 skips the own bones and asks children with bit 0 or 1; -1 asks the whole tree. On failure
// out is left alone.
bool RigidCharacter::GetBoneTransform(std::string_view boneName, Matrix4x3& out, int32_t mask) const
{
    if (mask < 0) {
        const int32_t bone = m_definition->FindBone(boneName);
        if (bone >= 0 && static_cast<size_t>(bone) < bones.size()) {
            out = bones[static_cast<size_t>(bone)];
            return true;
        }
    }
    const uint32_t low = static_cast<uint32_t>(mask) & ~kOwnQuadsMask;
    if (low == 0) {
        return false;
    }
    for (const RigidCharacterAttachment& attachment : m_attachments) {
        if ((attachment.mask & low) != 0 && attachment.child->GetBoneTransform(boneName, out, -1)) {
            return true;
        }
    }
    return false;
}

void RigidCharacter::SetQuadTexture(std::string_view quadName, const Texture& texture)
{
    const int32_t quad = m_definition->FindQuad(quadName);
    if (quad < 0) {
        return;
    }
    const size_t index = static_cast<size_t>(quad);
    // Grown only as far as needed. The empty entries in between count as no override, so setting
    // an empty texture brings back the definition's one.
    if (m_textureOverrides.size() <= index) {
        m_textureOverrides.resize(index + 1);
    }
    m_textureOverrides[index] = texture;
}

Texture RigidCharacter::GetQuadTexture(uint32_t quad) const
{
    if (quad < m_textureOverrides.size() && m_textureOverrides[quad].texture) {
        return m_textureOverrides[quad];
    }
    const RigidCharacterData& data = m_definition->GetData();
    if (quad >= data.quads.size()) {
        return Texture();
    }
    return data.textures[data.quads[quad].texture];
}

// The rectangle's corner moved back by half its size: x 100 with width 40 gives 80.
fpVector2 RigidCharacter::GetQuadTextureOrigin(uint32_t quad) const
{
    const Texture texture = GetQuadTexture(quad);
    return fpVector2(texture.rect.x - texture.rect.w / 2.0f, texture.rect.y - texture.rect.h / 2.0f);
}

// Replaces any earlier override and shows from the next Update. The entry stays for the life of
// the character; an identity transform neutralizes it.
void RigidCharacter::SetBoneTransform(std::string_view boneName, const Matrix4x3& transform)
{
    const int32_t bone = m_definition->FindBone(boneName);
    if (bone >= 0) {
        m_boneOverrides[static_cast<uint32_t>(bone)] = transform;
    }
}

const Matrix4x3* RigidCharacter::FindPartState(std::string_view boneName) const
{
    const int32_t bone = m_definition->FindBone(boneName);
    if (bone < 0) {
        return nullptr;
    }
    const auto found = m_boneOverrides.find(static_cast<uint32_t>(bone));
    return found == m_boneOverrides.end() ? nullptr : &found->second;
}

// Compares addresses depth first. It ends because attachments form no cycle, which Attach ensures
// by calling this on the new child.
bool RigidCharacter::Contains(const RigidCharacter* other) const
{
    if (other == this) {
        return true;
    }
    for (const RigidCharacterAttachment& attachment : m_attachments) {
        if (attachment.child->Contains(other)) {
            return true;
        }
    }
    return false;
}

void RigidCharacter::Attach(const std::string& name, std::string_view boneName, uint32_t mask,
                            std::shared_ptr<RigidCharacter> child, std::string_view slotQuadName, float depth)
{
    const int32_t bone = m_definition->FindBone(boneName);
    if (bone < 0) {
        return;
    }
    if (!ASSERT_PROGRAMMER(child != nullptr, "Attaching no character as " << name)) {
        return;
    }
    // A child that holds this character would make the update recurse forever.
    if (!ASSERT_PROGRAMMER(!child->Contains(this), "Attaching a character to itself or its descendant as " << name)) {
        return;
    }
    uint32_t slot = RigidCharacterAttachment::kAfterAllQuads;
    if (!slotQuadName.empty()) {
        const int32_t quad = m_definition->FindQuad(slotQuadName);
        if (quad >= 0) {
            slot = static_cast<uint32_t>(quad);
        }
    }
    // A name already present reuses its entry, which also makes a hidden attachment visible again.
    auto found = std::find_if(m_attachments.begin(), m_attachments.end(),
                              [&](const RigidCharacterAttachment& a) { return a.name == name; });
    RigidCharacterAttachment& attachment = found != m_attachments.end() ? *found : m_attachments.emplace_back();
    attachment.name = name;
    attachment.bone = static_cast<uint32_t>(bone);
    attachment.mask = mask;
    attachment.slot = slot;
    attachment.hidden = false;
    attachment.child = std::move(child);
    attachment.child->position.z = depth;
    // The attachment reference must not be used after this, since sorting moves entries. Equal
    // slots keep their order, and kAfterAllQuads, the largest value, sorts last.
    std::stable_sort(
        m_attachments.begin(), m_attachments.end(),
        [](const RigidCharacterAttachment& a, const RigidCharacterAttachment& b) { return a.slot < b.slot; });
}

// The pointer goes into the vector, so Attach and RemoveAttachment can invalidate it. Changing
// slot through it would break the sorted order drawing relies on.
RigidCharacterAttachment* RigidCharacter::FindAttachment(std::string_view name)
{
    for (RigidCharacterAttachment& attachment : m_attachments) {
        if (attachment.name == name) {
            return &attachment;
        }
    }
    return nullptr;
}

void RigidCharacter::SetAttachmentHidden(std::string_view name, bool hidden)
{
    if (RigidCharacterAttachment* attachment = FindAttachment(name)) {
        attachment->hidden = hidden;
    }
}

void RigidCharacter::SetQuadHidden(std::string_view quadName, bool hidden)
{
    const int32_t quad = m_definition->FindQuad(quadName);
    if (quad < 0) {
        return;
    }
    if (m_hiddenQuads.size() <= static_cast<size_t>(quad)) {
        m_hiddenQuads.resize(static_cast<size_t>(quad) + 1, false);
    }
    m_hiddenQuads[static_cast<size_t>(quad)] = hidden;
}

// Either source can hide a quad. Both lists may be shorter than the quad index, and a missing
// entry counts as shown.
bool RigidCharacter::IsQuadHidden(size_t quad) const
{
    const std::vector<bool>& animated = player.GetHiddenParts();
    return (quad < animated.size() && animated[quad]) || (quad < m_hiddenQuads.size() && m_hiddenQuads[quad]);
}

void RigidCharacter::RemoveAttachment(std::string_view name)
{
    std::erase_if(m_attachments, [&](const RigidCharacterAttachment& a) { return a.name == name; });
}

void RigidCharacter::DrawDebug(IDebugDraw&, uint32_t) const {}

} // namespace zov
