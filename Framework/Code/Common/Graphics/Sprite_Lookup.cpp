/*
 * Searches a built sprite tree: finds children by name, definition or frame, returns marker points
 * and colours for the current frame, and measures bounds. Methods that respect the timeline ask
 * ContainsChildFrame whether a child is active at its parent's frame. The marker lookups take
 * their key from FindOwnMarker or a similar scan and turn shapes into points with
 * TransformMarkerPoints. World results use worldTransform and worldColor as they are stored, so
 * these must be up to date before the call.
 */
#include "Sprite.h"

#include "Assert.h"
#include "SpriteSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

// The instance name of the placement wins even when it is empty; the definition's name serves only
// a sprite without a placement. With neither, the static string gives the returned reference
// something lasting to refer to.
const std::string& Sprite::GetName() const
{
    static const std::string empty;
    if (placement != nullptr) {
        return placement->instanceName;
    }
    return definition != nullptr ? definition->name : empty;
}

// Children.

Sprite* Sprite::GetChildAt(int32_t index) const
{
    ASSERT_RELEASE(index >= 0 && index < childCount, "index < numChildren");
    return &children[index];
}

Sprite* Sprite::GetChildAtCurrentFrame() const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i])) {
            return &children[i];
        }
    }
    return nullptr;
}

// The same test as GetChildAtCurrentFrame from the back, so among several active children the one
// with the highest index is returned.
Sprite* Sprite::GetLastChildAtCurrentFrame() const
{
    for (int32_t i = childCount - 1; i >= 0; --i) {
        if (ContainsChildFrame(children[i])) {
            return &children[i];
        }
    }
    return nullptr;
}

std::vector<Sprite*> Sprite::GetActiveChildren() const
{
    std::vector<Sprite*> out;
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i])) {
            out.push_back(&children[i]);
        }
    }
    return out;
}

// Appends to out without clearing it. An inactive direct child is still listed, and active sprites
// below it are collected as well; deeper down an inactive sprite hides its whole subtree.
void Sprite::CollectDescendants(std::vector<Sprite*>& out) const
{
    // Every direct child, then only active sprites below it, in pre-order.
    auto collectActive = [&out](const Sprite& sprite, auto& self) -> void {
        for (int32_t j = 0; j < sprite.childCount; ++j) {
            if (sprite.ContainsChildFrame(sprite.children[j])) {
                out.push_back(&sprite.children[j]);
                self(sprite.children[j], self);
            }
        }
    };
    for (int32_t i = 0; i < childCount; ++i) {
        out.push_back(&children[i]);
        collectActive(children[i], collectActive);
    }
}

Sprite* Sprite::GetChild(std::string_view name) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i].GetName() == name) {
            return &children[i];
        }
    }
    return nullptr;
}

// Direct children come first, then each child's subtree in turn. A match deep below child 0 is
// therefore returned before a nearer one below child 1. Inactive children are searched too.
Sprite* Sprite::FindChild(std::string_view name) const
{
    if (Sprite* direct = GetChild(name)) {
        return direct;
    }
    for (int32_t i = 0; i < childCount; ++i) {
        if (Sprite* found = children[i].FindChild(name)) {
            return found;
        }
    }
    return nullptr;
}

// As FindChild, but an inactive child is neither returned nor entered, so a sprite below it is not
// found even if it is active within its own parent.
Sprite* Sprite::FindActiveChild(std::string_view name) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i]) && children[i].GetName() == name) {
            return &children[i];
        }
    }
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i])) {
            if (Sprite* found = children[i].FindActiveChild(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Compares the name of the definition, not the instance name, and takes no account of frames. The
// order is that of FindChild: this level first, then the subtrees.
Sprite* Sprite::FindChildByDefinition(std::string_view definitionName) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i].definition != nullptr && children[i].definition->name == definitionName) {
            return &children[i];
        }
    }
    for (int32_t i = 0; i < childCount; ++i) {
        if (Sprite* found = children[i].FindChildByDefinition(definitionName)) {
            return found;
        }
    }
    return nullptr;
}

Sprite* Sprite::FindActiveChildByDefinition(std::string_view definitionName) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i]) && children[i].definition != nullptr &&
            children[i].definition->name == definitionName) {
            return &children[i];
        }
    }
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i])) {
            if (Sprite* found = children[i].FindActiveChildByDefinition(definitionName)) {
                return found;
            }
        }
    }
    return nullptr;
}

// A child and then its whole subtree are tried before the next sibling, so a deep match under
// child 0 comes before child 1 itself. An inactive child is not returned, but the search still
// goes below it.
Sprite* Sprite::FindTexturedDescendant() const
{
    for (int32_t i = 0; i < childCount; ++i) {
        Sprite& child = children[i];
        if (ContainsChildFrame(child) && child.texture.texture != nullptr) {
            return &child;
        }
        if (Sprite* found = child.FindTexturedDescendant()) {
            return found;
        }
    }
    return nullptr;
}

bool Sprite::IsChild(const Sprite* sprite) const
{
    return IndexOfChild(sprite) >= 0;
}

// Compares addresses only and never reads through the argument, so null or a sprite from another
// tree simply gives -1.
int32_t Sprite::IndexOfChild(const Sprite* sprite) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        if (&children[i] == sprite) {
            return i;
        }
    }
    return -1;
}

// Tests each link on the way up to the root; one inactive link is enough for false. A sprite
// without a parent counts as active.
bool Sprite::IsActiveInAncestors() const
{
    for (const Sprite* s = this; s->parent != nullptr; s = s->parent) {
        if (!s->parent->ContainsChildFrame(*s)) {
            return false;
        }
    }
    return true;
}

// Visits the direct children first and then goes below each of them, inactive ones included. The
// function must leave the children arrays in place, as the loops index them while it runs.
void Sprite::ForEachDescendant(const std::function<void(Sprite&)>& function) const
{
    for (int32_t i = 0; i < childCount; ++i) {
        function(children[i]);
    }
    for (int32_t i = 0; i < childCount; ++i) {
        children[i].ForEachDescendant(function);
    }
}

// Mode 2 ignores the name and visits the whole subtree. Mode 1 visits a match and everything below
// it. Other values visit the matches alone, including matches nested in one another. The sprite
// the call is made on is not itself tested.
void Sprite::ForEachDescendantNamed(std::string_view name, const std::function<void(Sprite&)>& function, int mode) const
{
    if (mode == 2) {
        ForEachDescendant(function);
        return;
    }
    for (int32_t i = 0; i < childCount; ++i) {
        Sprite& child = children[i];
        if (child.GetName() == name) {
            function(child);
            // The subtree has just been visited in full, so it is not searched again; otherwise a
            // nested match would be handed to function twice.
            if (mode == 1) {
                child.ForEachDescendant(function);
                continue;
            }
        }
        child.ForEachDescendantNamed(name, function, mode);
    }
}

// Markers.

const std::vector<std::unique_ptr<SpriteMarker>>& Sprite::GetMarkers() const
{
    static const std::vector<std::unique_ptr<SpriteMarker>> none;
    return definition != nullptr ? definition->markers : none;
}

const SpriteMarker* Sprite::FindOwnMarker(const std::string_view* name, uint8_t type, const SpriteKey** key) const
{
    for (const auto& marker : GetMarkers()) {
        if (name != nullptr ? marker->name != *name : marker->type != type) {
            continue;
        }
        for (const SpriteKey& candidate : marker->keys) {
            if (candidate.firstFrame <= frame && frame <= candidate.lastFrame) {
                *key = &candidate;
                return marker.get();
            }
        }
    }
    return nullptr;
}

void Sprite::TransformMarkerPoints(const SpriteMarker& marker, const SpriteKey& key, bool world,
                                   MarkerPoints& out) const
{
    const float c = key.rotation == 0.0f ? 1.0f : std::cos(key.rotation);
    const float s = key.rotation == 0.0f ? 0.0f : std::sin(key.rotation);
    // Points are row vectors: scale comes first, then rotation, then the key's offset in m[12] and
    // m[13]. With scale (2, 1), a quarter turn and offset (10, 0), the point (1, 0) lands on (10,
    // 2).
    Matrix4 m{
        {key.scaleX * c, key.scaleX * s, 0, 0, -s * key.scaleY, c * key.scaleY, 0, 0, 0, 0, 1, 0, key.x, key.y, 0, 1}};
    if (world) {
        // m is both a factor and the destination, so the key's matrix is copied before the product
        // is written over it.
        Matrix4 local = m;
        Matrix4::Multiply(m, local, worldTransform);
    }
    for (size_t i = 0; i < marker.GetPointCount(); ++i) {
        const fpVector2 p = marker.GetPoint(i);
        out.push_back({p.x * m.m[0] + p.y * m.m[4] + m.m[12], p.x * m.m[1] + p.y * m.m[5] + m.m[13]});
    }
}

// The sprite's own marker is preferred, then the active children are tried in order, each with its
// subtree. The first hit ends the search, so out gains the points of a single marker. With world
// false they are relative to the sprite that holds the marker, which need not be this one.
bool Sprite::FindMarkerPointsImpl(const std::string_view* name, uint8_t type, MarkerPoints& out, bool recurse,
                                  bool world) const
{
    const SpriteKey* key = nullptr;
    if (const SpriteMarker* marker = FindOwnMarker(name, type, &key)) {
        TransformMarkerPoints(*marker, *key, world, out);
        return true;
    }
    if (recurse) {
        for (int32_t i = 0; i < childCount; ++i) {
            if (ContainsChildFrame(children[i]) && children[i].FindMarkerPointsImpl(name, type, out, true, world)) {
                return true;
            }
        }
    }
    return false;
}

// An empty name is turned away, as it would otherwise match a marker that has no name.
bool Sprite::FindMarkerPoints(std::string_view markerName, MarkerPoints& out, bool recurse, bool world) const
{
    return !markerName.empty() && FindMarkerPointsImpl(&markerName, 0, out, recurse, world);
}

bool Sprite::FindMarkerPointsByType(uint8_t type, MarkerPoints& out, bool recurse, bool world) const
{
    return FindMarkerPointsImpl(nullptr, type, out, recurse, world);
}

// An empty definition name stands for this sprite. Otherwise only the first sprite
// FindChildByDefinition meets is asked, active or not, and without going into its children.
bool Sprite::FindMarkerPointsInDefinitionChild(std::string_view definitionName, std::string_view markerName,
                                               MarkerPoints& out) const
{
    const Sprite* target = definitionName.empty() ? this : FindChildByDefinition(definitionName);
    return target != nullptr && target->FindMarkerPoints(markerName, out, false, true);
}

// Looks for the sprite first and for the marker below it second. Once a name matches, the marker
// search of that sprite decides this branch; if it fails, the caller one level up goes on with the
// next sibling.
bool Sprite::FindMarkerPointsInNamedChild(std::string_view childName, std::string_view markerName,
                                          MarkerPoints& out) const
{
    if (childName.empty()) {
        return false;
    }
    if (GetName() == childName) {
        return FindMarkerPoints(markerName, out, true, true);
    }
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i]) && children[i].FindMarkerPointsInNamedChild(childName, markerName, out)) {
            return true;
        }
    }
    return false;
}

// Follows the same order as FindMarkerPointsImpl. With multiply set, the tint is the worldColor of
// the sprite that holds the marker, not of the one where the search began.
bool Sprite::FindMarkerColorImpl(const std::string_view* name, uint8_t type, Color4& out, bool recurse,
                                 bool multiply) const
{
    const SpriteKey* key = nullptr;
    if (FindOwnMarker(name, type, &key) != nullptr) {
        constexpr float kInv255 = 0.003921569f;
        out = Color4(key->red * kInv255, key->green * kInv255, key->blue * kInv255, key->alpha * kInv255);
        if (multiply) {
            out = Color4(out.r * worldColor.r, out.g * worldColor.g, out.b * worldColor.b, out.a * worldColor.a);
        }
        return true;
    }
    if (recurse) {
        for (int32_t i = 0; i < childCount; ++i) {
            if (ContainsChildFrame(children[i]) && children[i].FindMarkerColorImpl(name, type, out, true, multiply)) {
                return true;
            }
        }
    }
    return false;
}

bool Sprite::FindMarkerColor(std::string_view markerName, Color4& out, bool recurse, bool multiply) const
{
    return !markerName.empty() && FindMarkerColorImpl(&markerName, 0, out, recurse, multiply);
}

bool Sprite::FindMarkerColorByType(uint8_t type, Color4& out, bool recurse, bool multiply) const
{
    return FindMarkerColorImpl(nullptr, type, out, recurse, multiply);
}

// Does not stop at the first hit: each key that covers the current frame adds an entry, so a
// marker with two overlapping keys appears twice under its name. out is not cleared, and the
// result counts only what this call added.
size_t Sprite::CollectMarkers(uint8_t type, std::multimap<std::string, MarkerPoints>& out, bool recurse,
                              bool world) const
{
    size_t added = 0;
    for (const auto& marker : GetMarkers()) {
        if (marker->type != type) {
            continue;
        }
        for (const SpriteKey& key : marker->keys) {
            if (key.firstFrame <= frame && frame <= key.lastFrame) {
                MarkerPoints points;
                TransformMarkerPoints(*marker, key, world, points);
                out.emplace(marker->name, std::move(points));
                ++added;
            }
        }
    }
    if (recurse) {
        for (int32_t i = 0; i < childCount; ++i) {
            if (ContainsChildFrame(children[i])) {
                added += children[i].CollectMarkers(type, out, true, world);
            }
        }
    }
    return added;
}

// Looks at this sprite's own markers only, and appends to out, whereas GetType3MarkerPoints clears
// it first.
bool Sprite::GetType3MarkerPointsLocal(MarkerPoints& out) const
{
    const SpriteKey* key = nullptr;
    if (const SpriteMarker* marker = FindOwnMarker(nullptr, SpriteMarker::kPolygon, &key)) {
        TransformMarkerPoints(*marker, *key, false, out);
        return true;
    }
    return false;
}

// Gives the first point and the distance from it to the second. Further points are ignored, and a
// single point is measured against itself.
Sprite::MarkerLine Sprite::LineOfPoints(const MarkerPoints& points)
{
    if (points.empty()) {
        return {};
    }
    const fpVector2 a = points[0];
    const fpVector2 b = points.size() > 1 ? points[1] : a;
    return {a.x, a.y, a.DistanceTo(b)};
}

// The corners start at reversed extremes, so the first point replaces both: (2, 5) and (-1, 3)
// give low (-1, 3) and high (2, 5). An empty list would leave them reversed, so callers must pass
// at least one point.
fpRect Sprite::RectOfPoints(const MarkerPoints& points)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    fpVector2 low{kLargest, kLargest};
    fpVector2 high{-kLargest, -kLargest};
    for (const fpVector2& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return fpRect::FromPoints(low, high);
}

// Searches this sprite and its active descendants in world space, as the point and rectangle
// versions below do. All three write out even on failure, so an earlier value in it is lost.
bool Sprite::GetMarkerLine(std::string_view markerName, MarkerLine& out) const
{
    MarkerPoints points;
    const bool found = FindMarkerPoints(markerName, points, true, true);
    out = found ? LineOfPoints(points) : MarkerLine{};
    return found;
}

bool Sprite::GetMarkerPoint(std::string_view markerName, fpVector2& out) const
{
    MarkerPoints points;
    const bool found = FindMarkerPoints(markerName, points, true, true) && !points.empty();
    out = found ? points[0] : fpVector2{};
    return found;
}

bool Sprite::GetMarkerRect(std::string_view markerName, fpRect& out) const
{
    MarkerPoints points;
    const bool found = FindMarkerPoints(markerName, points, true, true) && !points.empty();
    out = found ? RectOfPoints(points) : fpRect::Zero();
    return found;
}

// Clears out first because the search appends; after a failure the list is empty.
bool Sprite::GetMarkerPoints(std::string_view markerName, MarkerPoints& out, bool recurse, bool world) const
{
    out.clear();
    return FindMarkerPoints(markerName, out, recurse, world);
}

bool Sprite::GetType3MarkerPoints(MarkerPoints& out, bool recurse, bool world) const
{
    out.clear();
    return FindMarkerPointsByType(SpriteMarker::kPolygon, out, recurse, world);
}

// Gathers the points of the markers first, then reduces each entry to a line. The new lines are
// added to what out already holds, so the returned count can be smaller than out.size(). The point
// and rectangle versions work the same way.
size_t Sprite::CollectMarkerLines(std::multimap<std::string, MarkerLine>& out) const
{
    std::multimap<std::string, MarkerPoints> found;
    CollectMarkers(SpriteMarker::kLine, found, true, true);
    for (const auto& [name, points] : found) {
        out.emplace(name, LineOfPoints(points));
    }
    return found.size();
}

size_t Sprite::CollectMarkerPoints(std::multimap<std::string, fpVector2>& out) const
{
    std::multimap<std::string, MarkerPoints> found;
    CollectMarkers(SpriteMarker::kPoint, found, true, true);
    for (const auto& [name, points] : found) {
        out.emplace(name, points.empty() ? fpVector2{} : points[0]);
    }
    return found.size();
}

size_t Sprite::CollectMarkerRects(std::multimap<std::string, fpRect>& out) const
{
    std::multimap<std::string, MarkerPoints> found;
    CollectMarkers(SpriteMarker::kRectangle, found, true, true);
    for (const auto& [name, points] : found) {
        out.emplace(name, RectOfPoints(points));
    }
    return found.size();
}

// Replaces the content of out, unlike the three collectors above, so its size is the number found.
size_t Sprite::CollectMarkerPolygons(std::multimap<std::string, MarkerPoints>& out) const
{
    out.clear();
    CollectMarkers(SpriteMarker::kPolygon, out, true, true);
    return out.size();
}

// Bounds.

fpRect Sprite::GetLocalBounds() const
{
    // Without a texture the size counts as zero, and w and h can grow only through active
    // children.
    const fpVector2 size = texture.texture != nullptr ? fpVector2{texture.rect.w, texture.rect.h} : fpVector2{};
    float x = std::min(origin.x, 0.0f);
    float y = std::min(origin.y, 0.0f);
    float w = std::max(size.x, 0.0f);
    float h = std::max(size.y, 0.0f);
    for (int32_t i = 0; i < childCount; ++i) {
        if (!ContainsChildFrame(children[i])) {
            continue;
        }
        const fpRect c = children[i].GetLocalBounds();
        x = std::min(x, origin.x + c.x);
        y = std::min(y, origin.y + c.y);
        w = std::max(w, c.x + c.w - origin.x);
        h = std::max(h, c.y + c.h - origin.y);
    }
    return {x, y, w, h};
}

// Only widens the box passed in, so the outermost caller has to start with reversed extremes, as
// GetWorldBounds does.
void Sprite::GetWorldBoundsCorners(fpVector2& low, fpVector2& high) const
{
    const fpVector2 size = texture.texture != nullptr ? fpVector2{texture.rect.w, texture.rect.h} : fpVector2{};
    const bool cropped = cropOrigin != fpVector2{};
    // The crop fields are fractions of the texture size: with width 100, cropOrigin.x 0.25 and
    // cropSize.x 0.5, half is 25 and the centre lies at 25 + 25 = 50 before the origin is taken
    // off.
    const fpVector2 half = cropped ? fpVector2{cropSize.x * size.x / 2, cropSize.y * size.y / 2} : size / 2.0f;
    const fpVector2 centre = -origin + fpVector2{cropOrigin.x * size.x, cropOrigin.y * size.y} + half;
    const float* m = worldTransform.m;
    const fpVector2 world{centre.x * m[0] + centre.y * m[4] + m[12], centre.x * m[1] + centre.y * m[5] + m[13]};
    // The absolute matrix entries add up how far both half axes reach along each world axis, which
    // gives the upright box of a turned rectangle without transforming its corners. A half size of
    // (2, 1) after a quarter turn becomes (1, 2).
    const fpVector2 extent{std::fabs(m[0]) * half.x + std::fabs(m[4]) * half.y,
                           std::fabs(m[1]) * half.x + std::fabs(m[5]) * half.y};
    // A sprite without a texture has no extent, yet the point at its negated origin is still taken
    // into the box.
    low = {std::min(low.x, world.x - extent.x), std::min(low.y, world.y - extent.y)};
    high = {std::max(high.x, world.x + extent.x), std::max(high.y, world.y + extent.y)};
    for (int32_t i = 0; i < childCount; ++i) {
        if (ContainsChildFrame(children[i])) {
            children[i].GetWorldBoundsCorners(low, high);
        }
    }
}

fpRect Sprite::GetWorldBounds() const
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    fpVector2 low{kLargest, kLargest};
    fpVector2 high{-kLargest, -kLargest};
    GetWorldBoundsCorners(low, high);
    // The corner is given relative to this sprite's position, while width and height are the plain
    // differences of the world corners.
    return {low.x - position.x, low.y - position.y, high.x - low.x, high.y - low.y};
}

} // namespace zov
