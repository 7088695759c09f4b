#pragma once

#include "Color4.h"
#include "Matrix4.h"
#include "PooledObjectArraysThreadSafe.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class ITextureBatch;
class SpriteManager;
struct SpriteDefinition;
struct SpriteKey;
struct SpriteMarker;
struct SpritePlacement;

class Sprite;
using SpritePtr = boost::intrusive_ptr<Sprite>;

// A live, animated instance of a sprite definition: a tree mirroring the
// definition's placements, each sprite with its own playhead, following the
// keys of its placement as its parent's frame advances.
//
// Ownership: a root is made by SpriteManager::CreateSprite and held through
// SpritePtr (plain count: main thread only). All its descendants live in one
// pooled block the root owns; they are never counted on their own, and any
// pointer to one is valid while the root lives. The root keeps its manager,
// and so the set that the keys and definitions live in, alive.
//
// Callers set position, z, scale, rotation and color directly and then set
// dirty; visible, cropSize, frame, time, playing, finished and playOnce too.
class Sprite : public PooledObjectArraysThreadSafe
{
public:
    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Makes this sprite the root of a tree of the definition.
    void Init(const SpriteDefinition& definition, std::shared_ptr<SpriteManager> owner);

    void AddRef() { ++refCount; }
    // Deletes the tree when the last reference goes.
    void Release();

    // Playback; each applies to all descendants unless stated.
    void Rewind();
    void RewindChildren();
    void RewindChild(std::string_view name);
    void Play();
    void ResetTime();
    void StopAndReset();
    void Stop();
    bool ShowFrame(std::string_view label);
    void RandomizeFrame();
    bool AdvanceTimeline(float dt);
    bool IsKeyActive(int32_t keyIndex, uint32_t atFrame) const;
    void SetTween(bool on, bool recursive);
    void SetPixelSnap(bool on);
    void SetDepth(float value);

    int32_t GetLabelStartFrame(std::string_view label) const;
    int32_t GetLabelEndFrame(std::string_view label) const;
    // The label starting at that frame, or empty.
    std::string GetFrameLabel(int32_t atFrame) const;

    void Update(float dt) { UpdateTree(false, true, dt); }
    void UpdateSelf(float dt) { UpdateTree(false, false, dt); }
    void UpdateAll(float dt) { UpdateTree(true, true, dt); }
    void UpdateSelfForced(float dt) { UpdateTree(true, false, dt); }
    void UpdateTree(bool force, bool recursive, float dt);

    // Adds quads to the open pass of the batch; never begins or flushes one.
    void Draw(ITextureBatch& batch) const;
    void DrawSelf(ITextureBatch& batch) const;
    void DrawSelfIfVisible(ITextureBatch& batch) const;
    void DrawTransformed(ITextureBatch& batch, const Matrix4& transform) const;
    bool IsVisible() const;

    // Names: the placement's instance name, or the definition's for a root.
    const std::string& GetName() const;
    const SpriteDefinition* GetDefinition() const { return definition; }
    const SpritePlacement* GetPlacement() const { return placement; }
    Sprite* GetParent() const { return parent; }
    int32_t GetChildCount() const { return childCount; }
    const SpriteKey& GetCurrentKey() const;
    // Whether the parent's current frame lies in this sprite's range (a root
    // is always active).
    bool IsActive() const;

    // Child lookups.
    Sprite* GetChildAt(int32_t index) const;
    Sprite* GetChildAtCurrentFrame() const;
    Sprite* GetLastChildAtCurrentFrame() const;
    std::vector<Sprite*> GetActiveChildren() const;
    void CollectDescendants(std::vector<Sprite*>& out) const;
    Sprite* GetChild(std::string_view name) const;
    Sprite* FindChild(std::string_view name) const;
    Sprite* FindActiveChild(std::string_view name) const;
    Sprite* FindChildByDefinition(std::string_view definitionName) const;
    Sprite* FindActiveChildByDefinition(std::string_view definitionName) const;
    Sprite* FindTexturedDescendant() const;
    bool IsChild(const Sprite* sprite) const;
    int32_t IndexOfChild(const Sprite* sprite) const;
    bool IsActiveInAncestors() const;
    void ForEachDescendant(const std::function<void(Sprite&)>& function) const;
    // mode 0: every descendant of that name; 1: those and all below them;
    // 2: every descendant.
    void ForEachDescendantNamed(std::string_view name, const std::function<void(Sprite&)>& function, int mode) const;

    // Markers (see the definition's markers); points in key space, moved by
    // the world transform when world is true.
    struct MarkerLine
    {
        float x = 0.0f;
        float y = 0.0f;
        float length = 0.0f;
    };
    using MarkerPoints = std::vector<fpVector2>;
    const std::vector<std::unique_ptr<SpriteMarker>>& GetMarkers() const;
    bool FindMarkerPoints(std::string_view markerName, MarkerPoints& out, bool recurse, bool world) const;
    bool FindMarkerPointsInDefinitionChild(std::string_view definitionName, std::string_view markerName,
                                           MarkerPoints& out) const;
    bool FindMarkerPointsInNamedChild(std::string_view childName, std::string_view markerName, MarkerPoints& out) const;
    bool FindMarkerPointsByType(uint8_t type, MarkerPoints& out, bool recurse, bool world) const;
    bool FindMarkerColor(std::string_view markerName, Color4& out, bool recurse, bool multiply) const;
    bool FindMarkerColorByType(uint8_t type, Color4& out, bool recurse, bool multiply) const;
    size_t CollectMarkers(uint8_t type, std::multimap<std::string, MarkerPoints>& out, bool recurse, bool world) const;
    bool GetType3MarkerPointsLocal(MarkerPoints& out) const;

    bool GetMarkerLine(std::string_view markerName, MarkerLine& out) const;
    bool GetMarkerPoint(std::string_view markerName, fpVector2& out) const;
    bool GetMarkerRect(std::string_view markerName, fpRect& out) const;
    bool GetMarkerPoints(std::string_view markerName, MarkerPoints& out, bool recurse, bool world) const;
    bool GetType3MarkerPoints(MarkerPoints& out, bool recurse, bool world) const;
    bool GetMarkerColor(std::string_view markerName, Color4& out, bool recurse, bool multiply) const
    {
        return FindMarkerColor(markerName, out, recurse, multiply);
    }
    bool GetType3MarkerColor(Color4& out, bool recurse, bool multiply) const
    {
        return FindMarkerColorByType(SpriteMarkerTypePolygon, out, recurse, multiply);
    }
    size_t CollectMarkerLines(std::multimap<std::string, MarkerLine>& out) const;
    size_t CollectMarkerPoints(std::multimap<std::string, fpVector2>& out) const;
    size_t CollectMarkerRects(std::multimap<std::string, fpRect>& out) const;
    size_t CollectMarkerPolygons(std::multimap<std::string, MarkerPoints>& out) const;

    // Line of a point list: first point and its distance to the second.
    static MarkerLine LineOfPoints(const MarkerPoints& points);
    static fpRect RectOfPoints(const MarkerPoints& points);

    fpRect GetLocalBounds() const;
    fpRect GetWorldBounds() const;

    static constexpr uint8_t SpriteMarkerTypePolygon = 3;

    fpVector2 cropOrigin{0.0f, 0.0f};
    fpVector2 cropSize{1.0f, 1.0f};
    float depth = 0.0f;
    fpVector2 position;
    float z = 0.0f;
    fpVector2 origin;
    fpVector2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    Color4 color{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t firstFrame = 0;
    uint32_t lastFrame = 0;
    bool visible = true;
    bool pixelSnap = false;
    bool updateAllChildren = false;
    bool dirty = true;
    bool playing = false;
    bool finished = false;
    bool playOnce = false;
    bool restartOnFinish = false;
    float time = 0.0f;
    float frameTime = 0.0f;
    uint32_t frame = 0;
    uint32_t endFrame = 0;
    int32_t keyIndex = 0;
    float tweenFraction = 0.0f;
    float speed = 1.0f;
    float countdown = -1.0f;
    int32_t tween = 0;
    Color4 worldColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t packedColor = 0xFFFFFFFFu;
    Matrix4 worldTransform = Matrix4::Identity();
    Texture texture;

private:
    void InitChild(Sprite& child, const SpritePlacement& childPlacement, Sprite* run);
    void CreateChildren();
    int32_t FindKeyIndex() const;
    bool ContainsChildFrame(const Sprite& child) const;
    void RewindTree();
    // The first own marker of that name (or type, when name is null) with a
    // key current at this frame.
    const SpriteMarker* FindOwnMarker(const std::string_view* name, uint8_t type, const SpriteKey** key) const;
    void TransformMarkerPoints(const SpriteMarker& marker, const SpriteKey& key, bool world, MarkerPoints& out) const;
    bool FindMarkerPointsImpl(const std::string_view* name, uint8_t type, MarkerPoints& out, bool recurse,
                              bool world) const;
    bool FindMarkerColorImpl(const std::string_view* name, uint8_t type, Color4& out, bool recurse,
                             bool multiply) const;
    void GetWorldBoundsCorners(fpVector2& low, fpVector2& high) const;
    void DrawTree(ITextureBatch& batch, const Matrix4* extra) const;
    void DrawQuad(ITextureBatch& batch, const Matrix4& transform, uint32_t quadColor) const;

    Sprite* parent = nullptr;
    Sprite* children = nullptr;
    int32_t childCount = 0;
    const SpriteKey* keys = nullptr;
    uint64_t keyCount = 0;
    Sprite* descendantBlock = nullptr;      // root only
    std::shared_ptr<SpriteManager> manager; // root only
    SpriteManager* managerRaw = nullptr;
    const SpritePlacement* placement = nullptr;
    const SpriteDefinition* definition = nullptr;
    int32_t refCount = 0;
};

inline void intrusive_ptr_add_ref(Sprite* sprite)
{
    sprite->AddRef();
}

inline void intrusive_ptr_release(Sprite* sprite)
{
    sprite->Release();
}

} // namespace zov
