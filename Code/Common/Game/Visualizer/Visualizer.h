#pragma once

#include "BlendMode.h"
#include "CameraView.h"
#include "ConnectionTag.h"
#include "DrawItem.h"
#include "EffectDefinition.h"
#include "EntityVisuals.h"
#include "FogTiles.h"
#include "FontLayout.h"
#include "HashMapRH.h"
#include "LightMap.h"
#include "PointerSimulator.h"
#include "Random.h"
#include "Sprite.h"
#include "Texture.h"
#include "TileLayerRenderer.h"
#include "TileVisuals.h"
#include "WorldOverlays.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace test {
struct VisualizerAccess;
}

class Actor;
class AssetHandler;
class IColorTextureOverlay;
class ILightOverlayBatch;
class ILightOverlayEffect;
class ILightOverlayEffectAO;
class IRenderTarget;
class DynamicBackdrop;
class Effect;
class Entity;
class Font;
class GameObject;
class HandledRigidCharacter;
class HandledRigidCharacterFactory;
class ITextureBatch;
class Letterbox;
class ParticleEffect;
class ParticleManager;
class PathVisualizer;
class PhysicalObject;
class PhysicalTexture;
class Projectile;
class SystemComponents;
class TileMap;
class Variant;
class VisualTrail;
class WorldState;
class WorldTextVisuals;
struct FrameTime;
struct RenderContext;
struct RigidCharacterAppearance;
struct ScreenLayout;

// The world renderer of a mission. It follows the world through its events: every
// drawable entity gets a visual record keyed by its id when it enters and loses it
// before it leaves, and the fixed update keeps the records in step with the
// simulation. Each frame it draws the whole mission: the dynamic backdrop, the hulls'
// back decals, the draw list (tile layers, characters, objects, trails, lit through the
// light map and under the fog), the projectile paths, the overlays, the pointers, the
// world texts, the letterbox and the tip. The light map, the tile layers with the depth
// passes, and the overlays are parts of their own (LightMap, TileLayerRenderer,
// WorldOverlays), made with it and called at their place in its update and frame.
//
// It writes nothing of the mission but the speed-trail intensity in the game
// context and the tip's glyph count. Its randomness comes from a generator of its
// own, seeded from the program-wide one's state without drawing from it, so a run
// plays the same with or without it.
//
// The components and the world are not owned and must outlive it. Main thread,
// except construction, which runs with the Game on the worker and must not touch GL
// (CreateRenderResources does).
class Visualizer
{
public:
    Visualizer(SystemComponents& components, WorldState& world);
    ~Visualizer();

    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // The program-wide light map (the world target) and light lookup, which the Game
    // hands down when the program draws with the GL; before CreateRenderResources. The
    // target is not owned and must outlive the Visualizer.
    void SetLightMap(IRenderTarget* lightMap, std::shared_ptr<PhysicalTexture> lightSettingLut);
    // Once on the main thread before the first render: the light overlay batch, its
    // effects and the depth target from the current light overlay device (null forms
    // without a window), and a light map of its own when none was handed down.
    void CreateRenderResources();
    // Once per fixed step after the simulation; a zero frame time while paused.
    void Update(const FrameTime& frame);
    // Once per frame before the views, with the interpolation between two updates.
    void LateUpdate(RenderContext& context, float alpha);
    // Draws the mission on screen 0; other screens get nothing.
    void Render(RenderContext& context);

    // Raised while the user interface draws its own overlay over the world, which
    // suppresses some of the world's.
    void SetWorldOverlay(bool overlay) { m_blurred = overlay; }

    // The characters' factory; null without an asset handler. The character simulator
    // shares it.
    const std::shared_ptr<HandledRigidCharacterFactory>& GetCharacterFactory() const { return m_characterFactory; }

    // The zone rules' in-range (generator id, actor id) pairs, sorted; not owned, valid
    // while the Visualizer updates. Without them no beam shows.
    void SetShieldPairs(const std::vector<std::pair<uint32_t, uint32_t>>* pairs) { m_shieldPairs = pairs; }
    // The pointer rules' table; not owned, valid while the Visualizer renders. Without
    // it no pointer shows.
    void SetPointers(const PointerSimulator::PointerTable* pointers) { m_overlays->SetPointers(pointers); }

private:
    // Tests reach the steps below, and set up what assets and the aim icon's animation
    // give, through it; the game never does.
    friend struct test::VisualizerAccess;

    bool GetWorldOverlay() const { return m_blurred; }
    bool HasRenderResources() const { return m_renderResources; }

    SystemComponents& GetComponents() const { return m_components; }
    WorldState& GetWorld() const { return m_world; }

    // The backdrop behind the mission, made with the render resources when there is an
    // asset handler and the menu settings have loaded; null otherwise.
    DynamicBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    // The territory's backdrop, "default" when it names none.
    std::string GetBackdropName() const;

    // The records, keyed by entity id; null for an id without one.
    GameObjectVisual* FindGameObjectVisual(uint32_t id) const;
    PhysicalObjectVisual* FindPhysicalObjectVisual(uint32_t id) const;
    EffectVisual* FindEffectVisual(uint32_t id) const;
    TileMapVisual* FindTileMapVisual(uint32_t id) const;
    VisualProjectile* FindProjectileVisual(uint32_t id) const;
    uint64_t CountVisuals() const;
    const std::vector<std::shared_ptr<VisualTrail>>& GetTrails() const { return m_trails; }

    // Alpha of the health bars, status icons and health numbers: falls while a
    // conversation runs.
    float GetOverlayAlpha() const { return m_overlayAlpha; }
    double GetElapsedTime() const { return m_elapsedTime; }
    const fpRect& GetCullRect() const { return m_cullRect; }
    // The view rectangle, or the cull rectangle while ambient occlusion is active.
    fpRect GetQueryRect() const;
    bool IsAOEnabled() const { return m_aoEnabled; }
    uint32_t GetAimIconColor() const { return m_overlays->GetAimIconColor(); }
    uint32_t GetLastActorId() const { return m_lastActorId; }
    Letterbox& GetLetterbox() const { return *m_letterbox; }
    // The generator of everything random the world's look does.
    Random& GetRandom() { return m_random; }

    // World events.
    void OnEntityAdded(Entity& entity);
    void OnEntityRemoved(Entity& entity);
    void OnEnableAOChanged(const Variant& value);

    // Tile maps.
    void LoadBlackEdgeTiles();
    void BuildShipHulls();

    // Tile maps: the black edge tiles of hidden tiles' soft edges, and the tile textures
    // of the tilesets in use.
    const BlackEdgeTiles& GetBlackEdgeTiles() const { return m_blackEdgeTiles; }

    // The update steps, in the order Update runs them.
    void UpdateTrails(const FrameTime& frame);
    void ExtendProjectileTrails(VisualProjectile& visual);

    // The light map (see LightMap) over the cull rectangle, with the fog over the view;
    // once per rendered frame after the draw list.
    void RenderLightMap(const RenderContext& context);

    // Tile layers and depth passes (see TileLayerRenderer) with this frame's rectangles.
    // A layer's spans and, unless noFringes, its fringes, inside an open cycle.
    void DrawTileLayer(TileLayerVisual& layer, bool skipLadders, bool noFringes);
    void UploadTileMapOffsets();
    // The occlusion depth pass over the draw list; late update, while ambient occlusion
    // is active.
    void RenderAODepth();
    // The depth pre-pass of the world pass over the draw list.
    void RenderDepthPrepass();
    // The query rectangle and the view.
    TileLayerRenderer::Rects GetTileLayerRects() const;

    // The render passes: the backdrop and speed trail, then the world through the
    // perspective camera into the light overlay batch in draw-list order, then the
    // screen-space overlays.
    struct WorldBatchState
    {
        BlendMode blend = kBlendAlpha;
        bool smoke = false; // the context's quad batch with the smoke overlay, not the lit batch
        bool ao = false;
    };
    // Ambient occlusion is enabled and neither a debug switch nor the blur turns it off.
    bool IsAOActive() const;
    // The lit world's items in list order, switching batch state only where an item
    // needs another blend mode, target or occlusion setting.
    void RenderDrawItems(RenderContext& context, std::span<const DrawItem> items);
    // A trail's ribbon; nothing for fewer than three points.
    void RenderTrail(const VisualTrail& trail, ILightOverlayBatch& batch);
    // Null before CreateRenderResources.
    ILightOverlayBatch* GetLightOverlayBatch() const { return m_lightOverlayBatch.get(); }

    void RenderTip(RenderContext& context);
    // Frees every record of the four pooled kinds.
    void FreeVisuals();

    template <class T>
    using VisualMap = HashMapRH<uint32_t, T*>;

    // Debug switches nothing turns on in a player's build; the paths behind them stay
    // for whoever wires a debug menu to them.
    static constexpr bool kDisableDecals = false;
    static constexpr bool kDisableAO = false;
    static uint32_t s_rigidCharacterDebugMask;

    SystemComponents& m_components;
    AssetHandler* m_assetHandler;
    WorldState& m_world;
    // Dropping a connection disconnects its handler; they go last.
    EventConnections m_connections;
    double m_elapsedTime = 0.0;
    float m_overlayAlpha = 1.0f;
    std::unique_ptr<WorldTextVisuals> m_worldTexts;
    std::unique_ptr<PathVisualizer> m_pathVisualizer;
    std::shared_ptr<HandledRigidCharacterFactory> m_characterFactory;

    // Back-end objects of the light overlay device: null until CreateRenderResources.
    std::unique_ptr<ILightOverlayBatch> m_lightOverlayBatch;
    std::unique_ptr<IColorTextureOverlay> m_smokeOverlay;
    std::unique_ptr<ILightOverlayEffectAO> m_aoEffect;
    std::shared_ptr<PhysicalTexture> m_randomRotationTexture;
    // The frame's lights and fog, and the tile layers with the depth passes; made with
    // the Visualizer.
    std::unique_ptr<LightMap> m_lightMap;
    std::unique_ptr<TileLayerRenderer> m_tileLayers;

    bool m_aoEnabled = false;
    // The records; the maps hold the pooled ones raw and the Visualizer frees them.
    VisualMap<GameObjectVisual> m_gameObjectVisuals;
    VisualMap<PhysicalObjectVisual> m_physicalObjectVisuals;
    VisualMap<EffectVisual> m_effectVisuals;
    VisualMap<TileMapVisual> m_tileMapVisuals;
    HashMapRH<uint32_t, std::shared_ptr<VisualProjectile>> m_projectileVisuals;
    // In creation order; a trail stays listed while it has points or its projectile
    // still feeds it.
    std::vector<std::shared_ptr<VisualTrail>> m_trails;
    // Sorted by (source id, target id), like the world's shield pairs.
    std::vector<ShieldBeamLink> m_shieldLinks;
    std::shared_ptr<ParticleEffect> m_speedTrail;
    std::unique_ptr<DynamicBackdrop> m_backdrop;
    std::unique_ptr<Letterbox> m_letterbox;
    // Tile maps: a tileset's tile textures live while a layer holds them.
    TileCoordinateCache m_tileCoordinateCache;
    BlackEdgeTiles m_blackEdgeTiles;

    // Rebuilt every frame from the visible records; cleared, never shrunk.
    std::vector<GameObjectVisual*> m_frameBarObjects;
    std::vector<GameObjectVisual*> m_frameBarActors;

    // The overlays over the lit world; made with the Visualizer.
    std::unique_ptr<WorldOverlays> m_overlays;

    Texture m_smokeTexture;
    Texture m_shieldBeamTexture;

    // The tip's layout and the text it was built from.
    FontLayoutPtr m_tipLayout;
    std::string m_tipLayoutText;
    FontLayoutPtr m_tipHeaderLayout;
    Font* m_headerFont = nullptr;
    Font* m_tipFont = nullptr;

    // The current actor at the previous update: its facing and id.
    fpVector2 m_lastActorFacing;
    uint32_t m_lastActorId = 0;

    CameraView m_cameraView;
    // The view grown by 5 % of its size on every side.
    fpRect m_cullRect;
    bool m_blurred = false;
    bool m_renderResources = false;
    Random m_random;

    // The entity update's reach into the world: positions, the live current actor and
    // the shield pairs the beams follow.
    const std::vector<ShieldBeamLink>& GetShieldLinks() const { return m_shieldLinks; }
    // The current-actor marker; null without the widget kit.
    const Sprite* GetActorMarker() const { return m_overlays->GetActorMarker(); }
    // The current actor unless it is being removed; null without one.
    Actor* FindLiveCurrentActor() const;

private:
    const std::vector<std::pair<uint32_t, uint32_t>>* m_shieldPairs = nullptr;

    // The draw list: once per frame, before anything is drawn, the visible records
    // become sorted draw items; lights go to the frame's light lists instead, and the
    // objects that may show a bar are collected beside them. The lists hold raw
    // pointers into the records, valid until the end of that frame's render.

    // Rebuilds the draw list and the four frame lists, and sorts the draw list.
    void BuildDrawList();
    // Appends the item with its sequence; a character's attached effects follow it.
    void AddDrawItem(const DrawItem& item);
    // An effect in front at the play plane is hidden by the fog of war over its tile
    // and the four around it; other effects always show.
    bool IsEffectShown(ParticleEffect& effect, const EffectDefinition::ParticleEntry& entry, bool shownInFog,
                       float z) const;
    // The environment index of the room under a draw-space position; 0 where no tile
    // map holds it.
    int32_t GetEnvironmentAt(const fpVector2& position) const;

    const std::vector<DrawItem>& GetDrawList() const { return m_drawList; }
    const std::vector<ParticleEffect*>& GetFrameLightEffects() const { return m_lightMap->GetFrameLightEffects(); }
    const std::vector<VisualTrail*>& GetFrameLightTrails() const { return m_lightMap->GetFrameLightTrails(); }
    const std::vector<GameObjectVisual*>& GetFrameBarObjects() const { return m_frameBarObjects; }
    const std::vector<GameObjectVisual*>& GetFrameBarActors() const { return m_frameBarActors; }

private:
    // A depth that is not a number is drawn at 0; the entity it came from is reported
    // once, not every frame.
    void ReportBadDepth(float z, uint32_t entityId);

    std::vector<DrawItem> m_drawList;
    std::vector<uint32_t> m_badDepthEntities;

    // Overlays over the lit world in screen space: the mission's pointers, then the
    // letterbox bars with the tip's header in the top band and its text in the bottom one.

    // The mission's pointers, then (see WorldOverlays) the world-space overlays after the
    // lit world: the predicted flight paths and one alpha pass of bars, path display,
    // marker and icons.
    void RenderPointers(RenderContext& context);
    void RenderProjectilePaths(RenderContext& context);
    void RenderWorldOverlays(RenderContext& context);
    // The height of one tip band: a letterbox bar at the letterbox's aspect (not its
    // easing) plus the safe-area margin, rounded. None while the visible rectangle has no
    // height (a minimised window) or the aspect is not positive: no tip that frame.
    static std::optional<float> GetTipBandHeight(const ScreenLayout& layout, float aspect, float safeArea);
    // The tip's packed colour at a fade opacity: premultiplied white.
    static uint32_t GetTipColour(float alpha);

    // The steps behind Update, LateUpdate and Render.
private:
    // Runs the particle effects of every Effect entity's visual for dt.
    void UpdateEffects(float dt);
    // The particle effects kept for an Effect entity, or null.
    const std::vector<std::shared_ptr<ParticleEffect>>* FindEffectParticles(uint32_t entityId) const;
    // Lays the tip's text out in the box when it changed since the last layout and
    // writes its glyph count back to the world's tip state; drops the layout once the
    // tip is gone. The layout, or null.
    const FontLayout* LayOutTip(TextureHandler* textures, Font* font, const fpRect& box);
    // The opacity the tip is drawn with: 1, falling to 0 over its fade.
    float GetTipAlpha() const;
    const std::shared_ptr<ParticleEffect>& GetSpeedTrail() const { return m_speedTrail; }
    const WorldTextVisuals& GetWorldTexts() const { return *m_worldTexts; }
    // The in-game particle file's effects; null without an asset handler.
    const ParticleManager* GetParticleManager() const;
    // The bits of the rigid characters' debug drawing, rebuilt at every update.
    static uint32_t GetRigidCharacterDebugMask() { return s_rigidCharacterDebugMask; }
    // World events.
    void OnTileMapChanged(TileMap& tileMap);
    void OnBackdropChanged();
    // Record creation, one per drawable entity kind.
    void CreateTileMapVisual(TileMap& tileMap);
    void CreateGameObjectVisual(GameObject& object);
    void CreatePhysicalObjectVisual(PhysicalObject& object);
    void CreateProjectileVisual(Projectile& projectile);
    void CreateEffectVisual(Effect& effect);
    // The character a definition's appearance asks for (overrideName first); out stays
    // as it is when neither names one or the factory has none.
    void CreateAppearanceCharacter(const RigidCharacterAppearance& appearance, const std::string& overrideName,
                                   std::shared_ptr<HandledRigidCharacter>& out);
    // Tile maps.
    void RebuildTileMapMeshes(TileMapVisual& visual);
    // Frees the record with everything it owns.
    void DestroyTileMapVisual(TileMapVisual* visual);
    const TileCoordinateCache& GetTileCoordinateCache() const { return m_tileCoordinateCache; }
    // The update steps, in the order Update runs them.
    void UpdateDebugMask();
    void UpdateSpeedTrail(const FrameTime& frame);
    void UpdateGameObjectVisuals(const FrameTime& frame);
    void RefreshGameObjectVisual(GameObjectVisual& visual);
    void UpdateGameObjectBounds(GameObjectVisual& visual);
    void UpdateHealthBarValue(const FrameTime& frame, GameObjectVisual& visual, bool hold);
    void UpdateProjectileVisuals(const FrameTime& frame);
    void UpdateEffectVisuals(const FrameTime& frame);
    void UpdateEffectVisual(const FrameTime& frame, EffectVisual& visual, const fpVector2& tileMapOffset);
    void UpdatePhysicalObjectVisuals();
    void UpdatePhysicalObjectVisual(PhysicalObjectVisual& visual);
    void UpdateShieldBeams(const FrameTime& frame);
    void UpdateDecorations(const FrameTime& frame);
    void UpdateLetterboxMode(const FrameTime& frame);
    // Hides the aim icon at once when the current actor is gone or has turned.
    void CheckCurrentActor();
    void SetUpWorldCamera(RenderContext& context);
    void SetUpWorldEffects();
    void RenderWorld(RenderContext& context);
    void BeginWorldBatch(RenderContext& context, const WorldBatchState& state);
    void FlushWorldBatch(RenderContext& context, bool smoke);
    void RenderShieldBeam(const ShieldBeamLink& link);
    // Physics position plus the offset of the tile map under the entity.
    fpVector2 GetDrawPosition(const Entity& entity) const;
    // The draw position plus the middle of the collision box.
    fpVector2 GetEntityCentre(const Entity& entity) const;
    // The world texts' late update, then BuildDrawList.
    void LateUpdateVisuals(const RenderContext& context);
    // The layer's decorations near the rectangle (world units); base is added to
    // each decoration's own order.
    void AddDecorationItems(TileLayerVisual& layer, const fpRect& rect, int32_t base);
    void AddEffectItem(ParticleEffect& effect, uint8_t environment, const fpVector2& scale,
                       const EffectDefinition::ParticleEntry& entry, float z);
    void RenderLetterboxAndTip(RenderContext& context);
    // The decals behind the ships, before the world pass.
    void RenderBackDecals(RenderContext& context);
    // A ship's hull pieces into the light overlay batch, then its front decals.
    void RenderHull(const TileMapVisual& visual);
};

} // namespace zov
