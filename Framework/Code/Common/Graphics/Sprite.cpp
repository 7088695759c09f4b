/*
 * Builds a tree of sprites from a definition, advances its timelines and draws it. Init allocates
 * the descendants as one block, which CreateChildren and InitChild link and fill by calling each
 * other. UpdateTree moves the playheads, picks the key that covers the parent's frame and, for
 * dirty sprites, combines base values, key and parent into worldTransform and worldColor. The draw
 * methods use those stored results, so an update has to come before drawing. AdvanceTimeline is a
 * second way to move the playheads that also reports completion; it leaves the transforms alone.
 */
#include "Sprite.h"

#include "ITextureBatch.h"
#include "Random.h"
#include "SpriteManager.h"
#include "SpriteSet.h"

#include <algorithm>
#include <cmath>

namespace zov {

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    // Descendants first: they borrow the set that manager keeps alive.
    delete[] descendantBlock;
    descendantBlock = nullptr;
}

// A descendant must not be held by a counted pointer: dropping it would delete an element from
// inside the root's block.
void Sprite::Release()
{
    if (refCount <= 1) {
        delete this;
        return;
    }
    --refCount;
}

void Sprite::Init(const SpriteDefinition& rootDefinition, std::shared_ptr<SpriteManager> owner)
{
    managerRaw = owner.get();
    manager = std::move(owner);
    const float rate = managerRaw->GetFrameRate();
    // A frame time of 0 stands for a rate that is zero, negative or not a number; UpdateTree then
    // leaves the playhead where it is.
    frameTime = rate > 0.0f ? 1.0f / rate : 0.0f;
    placement = nullptr;
    definition = &rootDefinition;
    const int32_t count = rootDefinition.descendantCount;
    // new[] on the pooled base: one block for the whole tree, returned by
    // its size word; a throwing constructor unwinds the ones built so far.
    descendantBlock = count > 0 ? new Sprite[static_cast<size_t>(count)] : nullptr;
    children = descendantBlock;
    childCount = static_cast<int32_t>(rootDefinition.placementCount);
    keys = &SpriteKey::Default();
    keyCount = 1;
    CreateChildren();
}

// Direct children sit at the front of the run, and each child's own descendants take the next
// slice. If child A has 3 descendants and child B none, A and B are at 0 and 1 and A's run is 2 to
// 4, five sprites in all. descendantCount must cover the whole subtree, or the slices would
// overlap.
void Sprite::CreateChildren()
{
    if (definition == nullptr || childCount == 0) {
        return;
    }
    const SpriteSet& set = *managerRaw->GetSpriteSet();
    const SpritePlacement* placements = set.GetPlacements(*definition);
    Sprite* next = children + childCount;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].parent = this;
        InitChild(children[i], placements[i], next);
        if (placements[i].definition != nullptr) {
            next += placements[i].definition->descendantCount;
        }
    }
}

// run is where the child's own descendants start. The closing CreateChildren call uses it, so
// definition, children and childCount must be set before.
void Sprite::InitChild(Sprite& child, const SpritePlacement& childPlacement, Sprite* run)
{
    const SpriteSet& set = *managerRaw->GetSpriteSet();
    child.frameTime = frameTime;
    child.managerRaw = managerRaw;
    child.placement = &childPlacement;
    child.definition = childPlacement.definition;
    if (child.definition != nullptr && !child.definition->textureName.empty()) {
        managerRaw->FindTexture(child.definition->textureName, child.texture);
    }
    child.children = run;
    child.childCount = child.definition != nullptr ? static_cast<int32_t>(child.definition->placementCount) : 0;
    // A placement without keys behaves as one default key, never as none.
    if (childPlacement.keyCount > 0) {
        child.keys = set.GetKeys(childPlacement);
        child.keyCount = childPlacement.keyCount;
    } else {
        child.keys = &SpriteKey::Default();
        child.keyCount = 1;
    }
    child.position = childPlacement.position;
    child.z = 0.0f;
    child.rotation = childPlacement.rotation;
    child.scale = childPlacement.scale;
    child.origin = child.definition != nullptr ? -child.definition->imageOffset : fpVector2{};
    child.color =
        Color4(childPlacement.color[0], childPlacement.color[1], childPlacement.color[2], childPlacement.color[3]);
    child.visible = true;
    child.depth = childPlacement.depth;
    child.firstFrame = childPlacement.firstFrame;
    child.lastFrame = childPlacement.lastFrame;
    // endFrame here is the parent's: a timeline ends with the last frame of the direct children,
    // and a sprite without children has the single frame 0.
    if (child.lastFrame > endFrame) {
        endFrame = child.lastFrame;
    }
    child.CreateChildren();
}

// Playback.

void Sprite::RewindTree()
{
    frame = 0;
    time = 0.0f;
    tweenFraction = 0.0f;
    playing = true;
    playOnce = false;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].RewindTree();
    }
}

void Sprite::Rewind()
{
    RewindTree();
}

void Sprite::RewindChildren()
{
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].RewindTree();
    }
}

// The first matching direct child ends the search. Otherwise every child subtree is searched by
// itself, so two subtrees that each hold the name are both rewound.
void Sprite::RewindChild(std::string_view name)
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i].GetName() == name) {
            children[i].RewindTree();
            return;
        }
    }
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].RewindChild(name);
    }
}

// The play flags change on this sprite alone; ResetTime carries just the playhead reset down the
// tree.
void Sprite::Play()
{
    playing = true;
    playOnce = false;
    restartOnFinish = true;
    ResetTime();
}

void Sprite::ResetTime()
{
    time = 0.0f;
    frame = 0;
    tweenFraction = 0.0f;
    finished = false;
    // Minus one means no countdown; 0 would make AdvanceTimeline report completion at once.
    countdown = -1.0f;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].ResetTime();
    }
}

void Sprite::StopAndReset()
{
    time = 0.0f;
    frame = 0;
    tweenFraction = 0.0f;
    playing = false;
    finished = false;
    playOnce = false;
    restartOnFinish = false;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].StopAndReset();
    }
}

void Sprite::Stop()
{
    playing = false;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].Stop();
    }
}

// Freezes this sprite on the label's first frame, clamped to endFrame; the children keep their own
// playheads. An unknown label changes nothing.
bool Sprite::ShowFrame(std::string_view label)
{
    const int32_t first = GetLabelStartFrame(label);
    if (first < 0) {
        return false;
    }
    frame = std::min(static_cast<uint32_t>(first), endFrame);
    // time has to follow frame, as the next advance works the frame out from time.
    time = static_cast<float>(frame) * frameTime;
    tweenFraction = 0.0f;
    playing = false;
    playOnce = false;
    return true;
}

void Sprite::RandomizeFrame()
{
    Random& random = GetPresentationRandom();
    frame = endFrame > 0 ? static_cast<uint32_t>(random.NextInt(static_cast<int32_t>(endFrame))) : 0;
    time = static_cast<float>(frame) * frameTime;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].RandomizeFrame();
    }
}

// Moves the playhead by dt whether or not playing is set. The result is true when this sprite and
// its children active at the new frame have run past their last frames, or when a countdown has
// expired.
bool Sprite::AdvanceTimeline(float dt)
{
    const float t = time + speed * dt;
    const double steps = frameTime > 0.0f ? std::floor(t / frameTime) : 0.0;
    // A time that is not a number (a bad speed or frame rate from a file) stays on the first frame.
    frame = !(steps > 0.0) ? 0u : (steps > endFrame ? endFrame : static_cast<uint32_t>(steps));
    bool done = steps > static_cast<double>(endFrame);
    if (countdown != -1.0f) {
        const float before = countdown;
        countdown = std::max(countdown - dt, 0.0f);
        if (before - dt > 0.0f) {
            done = false;
        }
    }
    for (int32_t i = childCount - 1; i >= 0; --i) {
        if (ContainsChildFrame(children[i])) {
            // The call stands left of && so that a child still advances once done is false.
            done = children[i].AdvanceTimeline(dt) && done;
        }
    }
    if (done && restartOnFinish) {
        if (playOnce) {
            playing = false;
            finished = true;
        } else {
            Play();
        }
        return done;
    }
    const float head = childCount > 0 ? static_cast<float>(children[0].lastFrame + 1) * frameTime : 0.0f;
    const float length = static_cast<float>(endFrame + 1) * frameTime;
    if (countdown > 0.0f) {
        // A running countdown loops the part after the first child's range. With frames of 0.1, a
        // first child ending at frame 4 and endFrame 9, head is 0.5 and length 1.0, so t 1.2
        // becomes 0.7.
        time = length > head ? std::fmod(t - head, length - head) + head : head;
    } else if (countdown == 0.0f) {
        time = 0.0f;
        return true;
    } else {
        // Held one step past the last frame, so a later forward step still reports the end.
        time = std::min(t, length);
    }
    return done;
}

bool Sprite::IsKeyActive(int32_t keyIndexToTest, uint32_t atFrame) const
{
    if (keyIndexToTest < 0 || static_cast<uint64_t>(keyIndexToTest) >= keyCount) {
        return false;
    }
    const SpriteKey& key = keys[keyIndexToTest];
    return key.firstFrame <= atFrame && atFrame <= key.lastFrame;
}

void Sprite::SetTween(bool on, bool recursive)
{
    tween = on ? 1 : 0;
    if (recursive) {
        for (int32_t i = 0; i < childCount; ++i) {
            children[i].SetTween(on, true);
        }
    }
}

void Sprite::SetPixelSnap(bool on)
{
    pixelSnap = on;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].SetPixelSnap(on);
    }
}

void Sprite::SetDepth(float value)
{
    depth = value;
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].SetDepth(value);
    }
}

int32_t Sprite::GetLabelStartFrame(std::string_view label) const
{
    if (definition == nullptr) {
        return -1;
    }
    auto it = definition->labelRanges.find(std::string(label));
    return it == definition->labelRanges.end() ? -1 : it->second.first;
}

int32_t Sprite::GetLabelEndFrame(std::string_view label) const
{
    if (definition == nullptr) {
        return -1;
    }
    auto it = definition->labelRanges.find(std::string(label));
    return it == definition->labelRanges.end() ? -1 : it->second.last;
}

std::string Sprite::GetFrameLabel(int32_t atFrame) const
{
    if (definition == nullptr) {
        return {};
    }
    auto it = definition->labels.find(atFrame);
    return it == definition->labels.end() ? std::string() : it->second;
}

// Update.

bool Sprite::ContainsChildFrame(const Sprite& child) const
{
    return child.firstFrame <= frame && frame <= child.lastFrame;
}

bool Sprite::IsActive() const
{
    return parent == nullptr || parent->ContainsChildFrame(*this);
}

// Needs a parent. The search starts at the current key and then wraps, which covers loops and
// rewinds: with keys 0 to 4 and 5 to 9 and keyIndex 1, parent frame 0 is found by the second loop.
// On -1, a gap between keys, UpdateTree keeps the old key.
int32_t Sprite::FindKeyIndex() const
{
    const uint32_t p = parent->frame;
    const int64_t count = static_cast<int64_t>(keyCount);
    const int64_t start = keyIndex >= 0 && keyIndex < count ? keyIndex : 0;
    for (int64_t i = start; i < count; ++i) {
        if (keys[i].firstFrame <= p && p <= keys[i].lastFrame) {
            return static_cast<int32_t>(i);
        }
    }
    for (int64_t i = 0; i < start; ++i) {
        if (keys[i].firstFrame <= p && p <= keys[i].lastFrame) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

const SpriteKey& Sprite::GetCurrentKey() const
{
    // Lerp result lives in a per-thread slot: sprites are main-thread only and
    // the caller copies it before asking again.
    thread_local SpriteKey blended;
    if (tween != 0 && tweenFraction != 0.0f && static_cast<uint64_t>(keyIndex) + 1 < keyCount) {
        blended = SpriteKey::Lerp(keys[keyIndex], keys[keyIndex + 1], tweenFraction);
        return blended;
    }
    return keys[keyIndex];
}

// The order is playhead, key, transform, then children, because a child reads its parent's frame,
// transform and colour. force also reaches children outside their frame range.
void Sprite::UpdateTree(bool force, bool recursive, float dt)
{
    if (!force && !recursive) {
        for (const Sprite* s = this; s->parent != nullptr; s = s->parent) {
            if (!s->parent->ContainsChildFrame(*s)) {
                return;
            }
        }
    }

    if (playing && frameTime > 0.0f) {
        const float loopLength = static_cast<float>(endFrame + 1) * frameTime;
        if (endFrame > 0) {
            time += speed * dt;
            // A time less than one frame below 0 still shows frame 0, since -1 + 0.5 truncates to
            // 0: with frames of 0.1, -0.05 gives frame 0 and -0.15 gives endFrame.
            const double f = std::trunc(std::floor(static_cast<double>(time) / frameTime) + 0.5);
            if (f < 0.0) {
                frame = endFrame;
                time = std::fmod(time, loopLength);
            } else if (f < static_cast<double>(endFrame) + 1.0) {
                frame = static_cast<uint32_t>(f);
            } else if (playOnce) {
                frame = endFrame;
                playing = false;
                finished = true;
            } else {
                frame = 0;
                time = std::fmod(time, loopLength);
            }
        } else if (playOnce) {
            frame = 0;
            playing = false;
            finished = true;
        }
    }

    if (parent != nullptr) {
        const int32_t i = FindKeyIndex();
        if (i >= 0) {
            // parent->dirty is still set at this point, because the parent clears it after its
            // children have run; that is how a moved parent reaches them.
            dirty = dirty || i != keyIndex || parent->dirty;
            keyIndex = i;
            if (tween != 0) {
                dirty = true;
                // Blending happens only during the last frame of a key: if that is frame 4, parent
                // time 0.43 with frames of 0.1 gives 0.3 of the way to the next key.
                tweenFraction = parent->frame == keys[i].lastFrame && parent->frameTime > 0.0f
                                    ? static_cast<float>(std::fmod(parent->time / parent->frameTime, 1.0))
                                    : 0.0f;
            }
        }
    }

    if (dirty) {
        const SpriteKey key = GetCurrentKey();
        const float angle = rotation + key.rotation;
        const float c = angle == 0.0f ? 1.0f : std::cos(angle);
        const float s = angle == 0.0f ? 0.0f : std::sin(angle);
        const float sx = scale.x * key.scaleX;
        const float sy = scale.y * key.scaleY;
        // Scale comes before rotation, with points as row vectors: scale 2 and a quarter turn take
        // (1, 0) to (0, 2).
        const float l00 = sx * c, l01 = sx * s;
        const float l10 = -s * sy, l11 = c * sy;
        const float tx = position.x + key.x, ty = position.y + key.y, tz = z;
        constexpr float kInv255 = 0.003921569f;
        worldColor = Color4(key.red * kInv255 * color.r, key.green * kInv255 * color.g, key.blue * kInv255 * color.b,
                            key.alpha * kInv255 * color.a);
        Matrix4& w = worldTransform;
        if (parent != nullptr) {
            // Affine product local x parent: the fourth columns are (0, 0, 0, 1).
            const float* p = parent->worldTransform.m;
            w.m[0] = l00 * p[0] + l01 * p[4];
            w.m[1] = l00 * p[1] + l01 * p[5];
            w.m[2] = l00 * p[2] + l01 * p[6];
            w.m[4] = l10 * p[0] + l11 * p[4];
            w.m[5] = l10 * p[1] + l11 * p[5];
            w.m[6] = l10 * p[2] + l11 * p[6];
            w.m[8] = p[8];
            w.m[9] = p[9];
            w.m[10] = p[10];
            w.m[12] = tx * p[0] + ty * p[4] + tz * p[8] + p[12];
            w.m[13] = tx * p[1] + ty * p[5] + tz * p[9] + p[13];
            w.m[14] = tx * p[2] + ty * p[6] + tz * p[10] + p[14];
            w.m[3] = w.m[7] = w.m[11] = 0.0f;
            w.m[15] = 1.0f;
            const Color4& pc = parent->worldColor;
            worldColor = Color4(worldColor.r * pc.r, worldColor.g * pc.g, worldColor.b * pc.b, worldColor.a * pc.a);
        } else {
            w = Matrix4{{l00, l01, 0, 0, l10, l11, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1}};
        }
        packedColor = worldColor.ToPackedRGBA8();
    }

    if (recursive) {
        for (int32_t i = childCount - 1; i >= 0; --i) {
            Sprite& child = children[i];
            if (updateAllChildren || force || ContainsChildFrame(child)) {
                child.UpdateTree(force, true, dt);
            } else {
                // A skipped child misses its parent's changes, and the parent's flag is cleared
                // below, so it is marked to recompute when its range comes up again.
                child.dirty = true;
            }
        }
        // A non-recursive update leaves the flag set, so the next recursive one still passes the
        // change on to the children.
        dirty = false;
    }
}

// Drawing.

bool Sprite::IsVisible() const
{
    // The visible flag plays no part here; DrawTree checks it for children.
    if (color.a <= 0.0f) {
        return false;
    }
    for (const Sprite* s = this; s->parent != nullptr; s = s->parent) {
        if (!s->parent->ContainsChildFrame(*s) || s->parent->color.a <= 0.0f) {
            return false;
        }
    }
    return true;
}

void Sprite::DrawQuad(ITextureBatch& batch, const Matrix4& transform, uint32_t quadColor) const
{
    if (texture.texture == nullptr) {
        return;
    }
    const fpVector2 pos{texture.rect.x, texture.rect.y};
    const fpVector2 size{texture.rect.w, texture.rect.h};
    fpVector2 pivot = origin;
    // Crop values are fractions of the texture rect. For a rect at x 100 and 64 wide, origin 0.25
    // and size 0.5 give a source at 116, 32 wide; shifting the pivot by the same 16 keeps the
    // remaining pixels in place.
    const fpVector2 cropStart{cropOrigin.x * size.x, cropOrigin.y * size.y};
    if (cropOrigin != fpVector2{}) {
        pivot -= cropStart;
    }
    const fpRect source{cropStart.x + pos.x, cropStart.y + pos.y, cropSize.x * size.x, cropSize.y * size.y};
    batch.DrawTransformed(texture, transform, source, quadColor, 0u, pivot, pixelSnap ? 4u : 0u);
}

void Sprite::DrawSelf(ITextureBatch& batch) const
{
    DrawQuad(batch, worldTransform, packedColor);
}

void Sprite::DrawSelfIfVisible(ITextureBatch& batch) const
{
    if (IsVisible()) {
        DrawSelf(batch);
    }
}

// Submits the sprite first, then its children in index order. A sprite with no alpha drops its
// whole subtree.
void Sprite::DrawTree(ITextureBatch& batch, const Matrix4* extra) const
{
    if (color.a <= 0.0f) {
        return;
    }
    if (extra == nullptr) {
        DrawSelf(batch);
    } else {
        Matrix4 moved;
        Matrix4::Multiply(moved, worldTransform, *extra);
        auto byte = [](float c) { return static_cast<uint32_t>(std::clamp(c * 255.0f, 0.0f, 255.0f)); };
        // Red goes into the lowest byte, so opaque red packs to 0xFF0000FF; fractions are cut off,
        // so 0.5 becomes 127.
        const uint32_t plain =
            byte(worldColor.r) | byte(worldColor.g) << 8 | byte(worldColor.b) << 16 | byte(worldColor.a) << 24;
        DrawQuad(batch, moved, plain);
    }
    for (int32_t i = 0; i < childCount; ++i) {
        const Sprite& child = children[i];
        if (child.visible && child.color.a > 0.0f && ContainsChildFrame(child)) {
            child.DrawTree(batch, extra);
        }
    }
}

void Sprite::Draw(ITextureBatch& batch) const
{
    DrawTree(batch, nullptr);
}

// For a root at x 10, a transform that doubles sizes takes a point at 12 to 14. Descendants get
// the same matrix, so the tree moves as one.
void Sprite::DrawTransformed(ITextureBatch& batch, const Matrix4& transform) const
{
    // T(-p) x M x T(p): the transform applies about this sprite's position.
    Matrix4 around;
    Matrix4 step;
    Matrix4::Multiply(step, Matrix4::Translation(-position.x, -position.y, -z), transform);
    Matrix4::Multiply(around, step, Matrix4::Translation(position.x, position.y, z));
    DrawTree(batch, &around);
}

} // namespace zov
