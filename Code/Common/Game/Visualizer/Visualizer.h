#pragma once

#include "CameraView.h"
#include "ConnectionTag.h"
#include "EntityVisuals.h"
#include "FontLayout.h"
#include "HashMapRH.h"
#include "Random.h"
#include "Sprite.h"
#include "Texture.h"
#include "TileVisuals.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace test {
struct VisualizerAccess;
}

class Actor;
class AssetHandler;
class ColorTextureOverlay;
class DynamicBackdrop;
class DynamicTexture;
class Effect;
class Entity;
class Font;
class GameObject;
class HandledRigidCharacter;
class HandledRigidCharacterFactory;
class Letterbox;
class LightOverlayBatch;
class LightOverlayEffectAO;
class LightOverlayEffectWriteDepth;
class ParticleEffect;
class ParticleManager;
class PathVisualizer;
class PhysicalObject;
class Projectile;
class RenderTarget;
class SystemComponents;
class TileMap;
class Variant;
class VisualTrail;
class WorldState;
class WorldTextVisuals;
struct FrameTime;
struct RenderContext;
struct RigidCharacterAppearance;

// The world renderer of a mission. It follows the world through its events: every
// drawable entity gets a visual record keyed by its id when it enters and loses it
// before it leaves, and the fixed update keeps the records in step with the
// simulation. Of the world it draws only the dynamic backdrop and the tip yet: the
// game's debug drawing is what frames show until the passes exist.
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

    // The program-wide light map and light lookup, which exist only when the program
    // draws with the GL; before CreateRenderResources. Not owned.
    void SetLightMap(RenderTarget* lightMap, std::shared_ptr<DynamicTexture> lightSettingLut);
    // Once on the main thread before the first render. The GL objects are made only
    // when a light map was handed over.
    void CreateRenderResources();
    // Once per fixed step after the simulation; a zero frame time while paused.
    void Update(const FrameTime& frame);
    // Once per frame before the views, with the interpolation between two updates.
    void LateUpdate(RenderContext& context, float alpha);
    void Render(RenderContext& context);

    // Raised while the user interface draws its own overlay over the world, which
    // suppresses some of the world's.
    void SetWorldOverlay(bool overlay) { m_blurred = overlay; }
    bool GetWorldOverlay() const { return m_blurred; }
    bool HasRenderResources() const { return m_renderResources; }

    SystemComponents& GetComponents() const { return m_components; }
    WorldState& GetWorld() const { return m_world; }

    // The backdrop behind the mission, made with the render resources when there is an
    // asset handler and the menu settings have loaded; null otherwise.
    DynamicBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    // The territory's backdrop, "default" when it names none.
    std::string GetBackdropName() const;

    // The characters' factory; null without an asset handler. The character simulator
    // shares it.
    const std::shared_ptr<HandledRigidCharacterFactory>& GetCharacterFactory() const { return m_characterFactory; }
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
    uint32_t GetAimIconColor() const { return m_aimIconColor; }
    uint32_t GetLastActorId() const { return m_lastActorId; }
    const std::shared_ptr<ParticleEffect>& GetSpeedTrail() const { return m_speedTrail; }
    const WorldTextVisuals& GetWorldTexts() const { return *m_worldTexts; }
    Letterbox& GetLetterbox() const { return *m_letterbox; }
    // The in-game particle file's effects; null without an asset handler.
    const ParticleManager* GetParticleManager() const;
    // The generator of everything random the world's look does.
    Random& GetRandom() { return m_random; }

    // The bits of the rigid characters' debug drawing, rebuilt at every update.
    static uint32_t GetRigidCharacterDebugMask() { return s_rigidCharacterDebugMask; }

    // World events.
    void OnEntityAdded(Entity& entity);
    void OnEntityRemoved(Entity& entity);
    void OnTileMapChanged(TileMap& tileMap);
    void OnBackdropChanged();
    void OnEnableAOChanged(const Variant& value);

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
    void LoadBlackEdgeTiles();
    // Frees the record with everything it owns.
    void DestroyTileMapVisual(TileMapVisual* visual);
    void BuildShipHulls();

    // Tile maps: the black edge tiles of hidden tiles' soft edges, and the tile textures
    // of the tilesets in use.
    const BlackEdgeTiles& GetBlackEdgeTiles() const { return m_blackEdgeTiles; }
    const TileCoordinateCache& GetTileCoordinateCache() const { return m_tileCoordinateCache; }

    // The update steps, in the order Update runs them.
    void UpdateDebugMask();
    void UpdateSpeedTrail(const FrameTime& frame);
    void UpdateCurrentActorMarker(const FrameTime& frame);
    void UpdateGameObjectVisuals(const FrameTime& frame);
    void RefreshGameObjectVisual(GameObjectVisual& visual);
    void UpdateGameObjectBounds(GameObjectVisual& visual);
    void UpdateHealthBarValue(const FrameTime& frame, GameObjectVisual& visual, bool hold);
    void UpdateTrails(const FrameTime& frame);
    void UpdateProjectileVisuals(const FrameTime& frame);
    void ExtendProjectileTrails(VisualProjectile& visual);
    void UpdateEffectVisuals(const FrameTime& frame);
    void UpdateEffectVisual(const FrameTime& frame, EffectVisual& visual, const fpVector2& tileMapOffset);
    void UpdatePhysicalObjectVisuals();
    void UpdatePhysicalObjectVisual(PhysicalObjectVisual& visual);
    void UpdateShieldBeams(const FrameTime& frame);
    void UpdateDecorations(const FrameTime& frame);
    void UpdateLetterboxMode(const FrameTime& frame);
    void UpdateAimIcon(const FrameTime& frame);
    // Hides the aim icon at once when the current actor is gone or has turned.
    void CheckCurrentActor();

private:
    // Tests set the aim icon up through it; the game never does.
    friend struct test::VisualizerAccess;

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

    // GL objects: null until CreateRenderResources.
    std::unique_ptr<LightOverlayBatch> m_lightOverlayBatch;
    std::unique_ptr<ColorTextureOverlay> m_smokeOverlay;
    std::unique_ptr<RenderTarget> m_depthTarget;
    std::unique_ptr<LightOverlayEffectWriteDepth> m_depthEffect;
    std::unique_ptr<LightOverlayEffectAO> m_aoEffect;
    std::shared_ptr<DynamicTexture> m_randomRotationTexture;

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

    // Not owned: the program's, when it draws with the GL.
    RenderTarget* m_lightMap = nullptr;
    std::shared_ptr<DynamicTexture> m_lightSettingLut;

    // Rebuilt every frame from the visible records; cleared, never shrunk.
    std::vector<ParticleEffect*> m_frameLightEffects;
    std::vector<VisualTrail*> m_frameLightTrails;
    std::vector<GameObjectVisual*> m_frameBarObjects;
    std::vector<GameObjectVisual*> m_frameBarActors;

    SpritePtr m_targetIcon;
    SpritePtr m_actorMarker;
    HashMapRH<mapped_const_string_ref, Texture> m_barTexturesByName;
    HashMapRH<mapped_const_string_ref, Texture> m_barTexturesByFaction;

    Texture m_smokeTexture;
    Texture m_aimBlockedTexture;
    // The aim icon: seconds into its pulse cycle (wraps at 2), the pulse added to its
    // scale, and its colour, all four bytes the icon's level (0: hidden).
    float m_aimIconTimer = 0.0f;
    float m_aimIconPulse = 0.0f;
    uint32_t m_aimIconColor = 0;
    Texture m_blobTexture;
    Texture m_explosionRadiusTexture;
    Texture m_shieldBeamTexture;
    Texture m_healthDamageTexture;

    Font* m_numberFont = nullptr;
    // The tip's layout and the text it was built from.
    FontLayoutPtr m_tipLayout;
    std::string m_tipLayoutText;
    FontLayoutPtr m_tipHeaderLayout;
    Font* m_headerFont = nullptr;
    Font* m_tipFont = nullptr;
    float m_numberLineHeight = 0.0f;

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
public:
    // The zone rules' in-range (generator id, actor id) pairs, sorted; not owned, valid
    // while the Visualizer updates. Without them no beam shows.
    void SetShieldPairs(const std::vector<std::pair<uint32_t, uint32_t>>* pairs) { m_shieldPairs = pairs; }
    const std::vector<ShieldBeamLink>& GetShieldLinks() const { return m_shieldLinks; }
    // The current-actor marker; null without the widget kit.
    const Sprite* GetActorMarker() const { return m_actorMarker.get(); }
    // Physics position plus the offset of the tile map under the entity.
    fpVector2 GetDrawPosition(const Entity& entity) const;
    // The draw position plus the middle of the collision box.
    fpVector2 GetEntityCentre(const Entity& entity) const;
    // The current actor unless it is being removed; null without one.
    Actor* FindLiveCurrentActor() const;

private:
    const std::vector<std::pair<uint32_t, uint32_t>>* m_shieldPairs = nullptr;
};

} // namespace zov
