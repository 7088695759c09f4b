#pragma once

#include "ConnectionTag.h"
#include "MenuItem.h"
#include "MiniMapTileImage.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zov {

class Entity;
class GameObject;
class GameUIComponents;
class IRenderTarget;
class TileMap;
class UserInput;
class WorldState;

// One icon of a game object on the map.
struct MapIconEntry
{
    Texture icon;
    // The icon itself when the definition names none or it is not loaded.
    Texture disabled;
    bool hideWhenActive = false;
    bool hideWhenDisabled = false;
    bool centerIcon = false;
    bool anchorIcon = false;
    bool rotate = false;
    bool visible = false;
};

// One tile map of the map with its cached image.
struct MiniMapTileMapEntry
{
    TileMap* tileMap = nullptr;
    IRenderTarget* target = nullptr; // null until it gets one
    fpVector2 texelsPerTile{6.0f, 3.0f};
    fpVector2 imageScale{3.0f, 3.0f};
};

// The mission map of the HUD ("mapui" widgets). Each tile map is drawn once into an
// image of one of the two render targets the game set aside and redrawn only when its
// fog changed; every frame draws the images, the zones, the objects' icons in draw order,
// the pointers' markers, the acting crew member's move destination and the corners of
// the camera view. As the big map it lets the player grab and drag the camera.
//
// Invariants: a tile map is drawn only while it holds a target; at most two hold one, and
// a third one gets no image (logged once). The icon tables hold only objects of the world
// that have not left it; both are emptied of an object when it is removed.
//
// Made by the widget factory; reaches the world through its game components, which
// outlive it. Hears the world's entity events from its construction on and takes the
// entities already there. Main thread only.
class MiniMapRenderer : public MenuItem
{
public:
    // Map units per world unit at scale 1: a 120 x 60 tile is 18 x 9.
    static constexpr float kUnitsPerWorldUnit = 0.15f;
    // Seconds of the glide from the camera to the pan centre.
    static constexpr float kTransitionSeconds = 0.25f;
    // Seconds of a camera move to a clicked point.
    static constexpr float kCameraMoveSeconds = 0.001f;
    // The margin the camera frame keeps from the edges when the big map opens.
    static constexpr float kBigModeMargin = 50.0f;
    // World units of the pixel snap.
    static constexpr float kSnapStep = 20.0f;
    // Quads drawn into an image before the batch is flushed.
    static constexpr size_t kImageFlushQuads = 1024;

    MiniMapRenderer(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~MiniMapRenderer() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    void SetClipToRect(bool clip) { m_clip = clip; }
    bool IsClipping() const { return m_clip; }
    // Clears panning and the pan direction; switched on while following, the camera frame
    // is pulled kBigModeMargin inside the map.
    void SetBigMode(bool big);
    bool IsBigMode() const { return m_bigMode; }
    // The player looks around the big map: roaming must not pull the camera back.
    bool IsPanning() const;
    // Starts a short camera move to the world point under the pointer when it lies on the
    // widget and no transition runs.
    void MoveCameraTo(const fpVector2& pointer);

    // True when neither the tile under the point nor its four neighbours carry a reveal
    // bit, on the tile map of that id that holds the point; false when none does.
    bool IsFullyUnrevealedAt(const fpVector2& point, uint32_t tileMapId) const;
    // 20-unit steps under "MiniMapPixelSnap" (halves away from zero), else unchanged.
    fpVector2 SnapPoint(const fpVector2& point) const;
    // Moves the pan centre so that the camera view, mapped around it, fits inside the
    // widget rectangle shrunk by margin: left or top edge first, then right or bottom.
    void ClampPan(float margin);
    // The draw order of an object's icon: higher is drawn later.
    static int32_t GetIconOrder(const GameObject& object);

    // Images of the tile maps that have a target and changed, then redraw-all cleared.
    void RedrawTileMaps(RenderContext& context);
    // Draws one tile map's image into its target (which it must have).
    void DrawTileMapImage(RenderContext& context, MiniMapTileMapEntry& entry);

    // Views for the HUD's tests and tools.
    using IconKey = std::pair<int32_t, const GameObject*>;
    const std::map<IconKey, MapIconEntry>& GetIcons() const { return m_icons; }
    const std::unordered_map<const GameObject*, Texture>& GetStaticIcons() const { return m_staticIcons; }
    const std::vector<MiniMapTileMapEntry>& GetTileMaps() const { return m_tileMaps; }
    const std::vector<IRenderTarget*>& GetFreeTargets() const { return m_freeTargets; }
    bool IsFollowing() const { return m_following; }
    void SetFollowing(bool following) { m_following = following; }
    const fpVector2& GetPanCentre() const { return m_panCentre; }
    void SetPanCentre(const fpVector2& centre) { m_panCentre = centre; }
    const fpRect& GetCrewBounds() const { return m_crewBounds; }
    const fpVector2& GetPanDirection() const { return m_panDirection; }
    // Map units per world unit now.
    float GetUnit() const { return kUnitsPerWorldUnit * m_scale; }
    // Where the world origin lies on the screen for the map area.
    fpVector2 GetOrigin(const fpRect& area) const;
    // The map's colour alpha from its owner menu's sprite alpha.
    float GetMapAlpha() const;

private:
    void OnEntityAdded(Entity& entity);
    void OnEntityRemoved(Entity& entity);
    void AddGameObject(GameObject& object);
    void TakeReservedTargets();
    void UpdateCrewBounds();
    void UpdateFollowing(float dt);
    void UpdateTransition(float dt);
    void UpdateIconVisibility();
    // The crew bounds grown by the view size / 2.1: where the camera may go.
    fpRect GetCameraRange() const;
    fpVector2 ClampToCameraRange(const fpVector2& point) const;
    // The world point under a screen point of the map area.
    fpVector2 ScreenToWorld(const fpVector2& screen) const;
    void SetCameraPoint(const fpVector2& point);
    fpRect GetMapArea(const RenderContext& context) const;

    void RenderTileMapImages(RenderContext& context, const fpVector2& origin, uint32_t color);
    void RenderZones(RenderContext& context, const MiniMapTileMapEntry& entry, const fpVector2& mapPosition);
    void DrawIcons(RenderContext& context, const std::vector<const std::pair<const IconKey, MapIconEntry>*>& icons,
                   const fpVector2& origin, const fpRect& cull, float mapAlpha);
    void RenderPointers(RenderContext& context, const fpVector2& origin, const fpRect& cull, float mapAlpha);
    void RenderMoveDestination(RenderContext& context, const fpVector2& origin, uint32_t color);
    void RenderCameraCorners(RenderContext& context, const fpVector2& origin);
    void DrawStaticIcons(ITextureBatch& batch, const MiniMapTileMapEntry& entry);

    GameUIComponents* m_game = nullptr;
    std::vector<ConnectionTagPtr> m_connections;
    std::map<IconKey, MapIconEntry> m_icons;
    std::unordered_map<const GameObject*, Texture> m_staticIcons;
    std::vector<MiniMapTileMapEntry> m_tileMaps;
    std::vector<IRenderTarget*> m_freeTargets;
    MiniMapPieceTextures m_pieces;
    Texture m_cameraCorner;
    Texture m_iconSelection;
    Texture m_iconEvac;
    Texture m_iconObjectiveZone;
    Texture m_iconMarker;
    WorldState* m_world = nullptr;
    bool m_targetsReserved = false;
    bool m_tileMapsMoved = false;
    bool m_clip = false;
    bool m_bigMode = false;
    bool m_following = false;
    bool m_panning = false;
    bool m_panCancelled = false;
    bool m_transitionRunning = false;
    bool m_redrawAll = true;
    bool m_pixelSnap = false;
    bool m_lostTargetLogged = false;
    bool m_grabbed = false;
    bool m_scrolling = false;
    fpVector2 m_panCentre;
    fpVector2 m_transitionStart;
    fpVector2 m_transitionTarget;
    fpVector2 m_panDirection;
    fpVector2 m_lastPointer;
    fpRect m_crewBounds;
    fpRect m_lastView;
    float m_scale = 1.0f;
    float m_transitionTime = 0.0f;
    float m_cornerScale = 1.0f;
};

} // namespace zov
