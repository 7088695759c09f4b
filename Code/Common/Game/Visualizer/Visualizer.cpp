/*
 * Keeps a visual for the world's entities, made and dropped as the world signals additions and
 * removals, and steps and draws them each frame. Update comes first: it fixes the frame's camera
 * view and cull rectangle, then advances the visuals in a set order. LateUpdate builds the draw
 * list, the light map and the occlusion depth from that same view, and the render calls hand over
 * to the tile layer and overlay helpers. Those helpers are built on references to the maps and
 * members held here, so they share this state instead of copying it. Device resources are made
 * separately by CreateRenderResources.
 */
#include "Visualizer.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "DynamicBackdrop.h"
#include "Effect.h"
#include "Font.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HudArt.h"
#include "GameObject.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "Letterbox.h"
#include "IColorTextureOverlay.h"
#include "ILightOverlayBatch.h"
#include "ILightOverlayDevice.h"
#include "ILightOverlayEffectAO.h"
#include "IRenderTarget.h"
#include "MenuDefinition.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "PhysicalTexture.h"
#include "TexturePixelFormat.h"
#include "PathVisualizer.h"
#include "PhysicalObject.h"
#include "Projectile.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"
#include "SystemComponents.h"
#include "TextureSampling.h"
#include "TileMap.h"
#include "Variant.h"
#include "VisualUpdateSteps.h"
#include "WorldState.h"
#include "WorldText.h"
#include "WorldTextVisuals.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kVisualizerParticleFile = "Effects/ingame.pe";
constexpr const char* kSpeedTrailEffect = "speed_trail";
constexpr const char* kEnableAOSetting = "Visualizer.EnableAO";

// The light overlay batch draws a frame's lights in few flushes.
constexpr int kLightOverlayQuads = 8191;
constexpr int kRandomRotationSize = 64;
// The rotations of the ambient occlusion's samples are fixed, not drawn from the game.
constexpr uint32_t kRandomRotationSeedZ = 521288629u;
constexpr uint32_t kRandomRotationSeedW = 362436069u;

// The overlays fade out over a quarter second when a conversation starts.
constexpr float kOverlayFadeRate = 4.0f;
// The speed trail builds up over five seconds and dies within one.
constexpr float kSpeedTrailRise = 0.2f;
constexpr float kCullGrowth = 0.05f;

// Looks up without inserting, which operator[] would do. The mapped types used here are raw or
// shared pointers, so a missing id comes back as null.
template <class Map>
auto FindIn(const Map& map, uint32_t id) -> typename Map::mapped_type
{
    const auto found = map.find(id);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

// The entry's value, erased from the map; an empty value for an id without one.
template <class Map>
auto TakeFrom(Map& map, uint32_t id) -> typename Map::mapped_type
{
    const auto found = map.find(id);
    if (found == map.end()) {
        return typename Map::mapped_type();
    }
    // The value has to be moved out before the erase destroys the entry.
    typename Map::mapped_type value = std::move(found->second);
    map.erase(found);
    return value;
}

// Without an asset handler the result is an empty texture, so the constructor can run without
// content.
Texture FindLoadedTexture(AssetHandler* handler, const char* name)
{
    return handler != nullptr ? handler->FindTexture(const_string_range(std::string_view(name))) : Texture();
}

Font* FindFont(const SystemComponents& components, const char* name)
{
    // GetFont returns a reference and cannot express a missing font, so the font set is tested
    // first and null stands for none.
    return components.m_fontSet != nullptr ? &components.GetFont(name) : nullptr;
}

} // namespace

uint32_t Visualizer::s_rigidCharacterDebugMask = 0;

Visualizer::Visualizer(SystemComponents& components, WorldState& world)
    : m_components(components),
      m_assetHandler(components.m_assetHandler),
      m_world(world),
      m_random(ForkGlobalRandom(kRandomRotationSeedZ, kRandomRotationSeedW))
{
    const ScopedThreadRandom ownRandom(m_random);
    AssetHandler* handler = m_assetHandler;
    // Without a handler there is no factory, and so no particle manager and no speed trail further
    // down.
    if (handler != nullptr) {
        m_characterFactory = std::make_shared<HandledRigidCharacterFactory>(*handler, kVisualizerParticleFile);
    }
    m_headerFont = FindFont(components, "header_medium");
    m_tipFont = FindFont(components, "ingame_small");
    m_worldTexts = std::make_unique<WorldTextVisuals>(components);
    m_pathVisualizer = std::make_unique<PathVisualizer>(handler, world);
    m_letterbox = std::make_unique<Letterbox>();

    // When no settings exist, m_aoEnabled keeps its initial value and nothing listens for changes.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        m_aoEnabled = settings->GetBool(kEnableAOSetting);
        m_connections.push_back(
            settings->GetChangedEvent(kEnableAOSetting).Connect(this, &Visualizer::OnEnableAOChanged));
    }

    // The constructor makes no visuals for entities that are already in the world; from here on
    // they arrive through these signals.
    m_connections.push_back(world.EntityAdded.Connect(this, &Visualizer::OnEntityAdded));
    m_connections.push_back(world.TileMapChanged.Connect(this, &Visualizer::OnTileMapChanged));
    m_connections.push_back(world.EntityRemoved.Connect(this, &Visualizer::OnEntityRemoved));
    if (GameContext* context = world.GetContext()) {
        m_connections.push_back(context->BackdropChanged.Connect(this, &Visualizer::OnBackdropChanged));
    }

    if (const ParticleManager* particles = GetParticleManager()) {
        m_speedTrail = particles->CreateEffect(InternString(kSpeedTrailEffect));
    }
    LoadBlackEdgeTiles();
    // The light map gets the tile map visuals and the edge tiles loaded just above. The factory
    // goes in as a raw pointer, null without an asset handler, and stays owned by
    // m_characterFactory.
    m_lightMap = std::make_unique<LightMap>(m_tileMapVisuals, m_blackEdgeTiles, m_characterFactory.get());
    m_tileLayers = std::make_unique<TileLayerRenderer>(m_tileMapVisuals, m_world);
    // The path visualizer is dereferenced here, so it has to be created before the overlays.
    m_overlays = std::make_unique<WorldOverlays>(handler, FindFont(components, "ingame_small"), world,
                                                 *m_pathVisualizer, m_frameBarObjects, m_frameBarActors);
    m_smokeTexture = FindLoadedTexture(handler, "Textures/IngameMisc/laser_smoke");
    m_shieldBeamTexture = FindLoadedTexture(handler, "Textures/IngameMisc/crystal_shield_beam");
}

Visualizer::~Visualizer()
{
    FreeVisuals();
    DeleteDynamicBackdrop(m_backdrop);
}

// These maps own their visuals through raw pointers, so dropping an entry without this would leak
// it. Projectile visuals are shared pointers and need no pass here. Each map is cleared after its
// loop, so a second call finds nothing to free twice.
void Visualizer::FreeVisuals()
{
    for (auto& entry : m_tileMapVisuals) {
        // Tile map visuals go through their own destroy method, the same one that entity removal
        // uses, not a plain delete.
        DestroyTileMapVisual(entry.second);
    }
    m_tileMapVisuals.clear();
    for (auto& entry : m_gameObjectVisuals) {
        delete entry.second;
    }
    m_gameObjectVisuals.clear();
    for (auto& entry : m_effectVisuals) {
        delete entry.second;
    }
    m_effectVisuals.clear();
    for (auto& entry : m_physicalObjectVisuals) {
        delete entry.second;
    }
    m_physicalObjectVisuals.clear();
}

void Visualizer::SetLightMap(IRenderTarget* lightMap, std::shared_ptr<PhysicalTexture> lightSettingLut)
{
    m_lightMap->SetTarget(lightMap, std::move(lightSettingLut));
}

// May run more than once. The batch marks the device part as done, while the backdrop stands
// before that early return so that a later call can still create it once its content is there.
void Visualizer::CreateRenderResources()
{
    const ScopedThreadRandom ownRandom(m_random);
    m_renderResources = true;
    // The backdrop reads the menu settings; content without them goes without one.
    if (m_assetHandler != nullptr && !m_backdrop && MenuDefinition::GetTable().Find("default") != nullptr) {
        m_backdrop = std::make_unique<DynamicBackdrop>(*m_assetHandler, m_characterFactory.get(), false);
        m_backdrop->SetBackdrop(GetBackdropName());
    }
    if (m_lightOverlayBatch) {
        return;
    }
    ILightOverlayDevice& device = GetLightOverlayDevice();
    m_lightMap->CreateRenderResources(device);
    m_lightOverlayBatch = device.CreateBatch(kLightOverlayQuads);
    m_smokeOverlay = device.CreateColorTextureOverlay();
    m_tileLayers->CreateRenderResources(device, m_lightOverlayBatch.get());
    m_aoEffect = device.CreateAOEffect();

    // Random quarter turns, one a texel, that rotate the occlusion samples.
    Random rotations(kRandomRotationSeedZ, kRandomRotationSeedW);
    // Four bytes a texel, 64 * 64 * 4 = 16384 in all. Only the first two are written below; the
    // others stay 0.
    std::vector<uint8_t> pixels(size_t(kRandomRotationSize) * kRandomRotationSize * 4, 0);
    for (size_t texel = 0; texel < size_t(kRandomRotationSize) * kRandomRotationSize; ++texel) {
        // A local generator is used so the texture does not depend on how many numbers m_random
        // has already given out.
        const float angle = rotations.NextFloatMax(1.5707964f);
        // Maps -1..1 to 0..255. An angle of 0 stores 255 for the cosine and 127 for the sine, as
        // the cast drops the half. Angles within a quarter turn keep both bytes in the upper half,
        // 127 to 255.
        pixels[texel * 4 + 0] = static_cast<uint8_t>(static_cast<int>(std::cos(angle) * 127.5f + 127.5f));
        pixels[texel * 4 + 1] = static_cast<uint8_t>(static_cast<int>(std::sin(angle) * 127.5f + 127.5f));
    }
    // Nearest sampling keeps each rotation whole, since averaging two would give a vector shorter
    // than one. Repeating tiles the small texture over a larger area.
    TextureSampling nearestRepeat;
    nearestRepeat.filter = 0;
    nearestRepeat.wrapU = 1;
    nearestRepeat.wrapV = 1;
    const iVector2 rotationSize(kRandomRotationSize, kRandomRotationSize);
    m_randomRotationTexture = std::make_shared<PhysicalTexture>(
        "$rotation", fpVector2(kRandomRotationSize, kRandomRotationSize), rotationSize, fpVector2(1.0f, 1.0f), 4,
        nearestRepeat, kTextureRGBA8);
    m_randomRotationTexture->Upload(pixels.data(), nearestRepeat);
    m_pathVisualizer->CreateRenderResources();
}

std::string Visualizer::GetBackdropName() const
{
    if (const GameContext* context = m_world.GetContext()) {
        return context->GetBackdropName();
    }
    return "default";
}

const ParticleManager* Visualizer::GetParticleManager() const
{
    // Null without a factory, so callers have to test the result.
    return m_characterFactory ? m_characterFactory->GetParticles() : nullptr;
}

void Visualizer::Update(const FrameTime& frame)
{
    // The world's look draws from its own generator, never from the simulation's.
    const ScopedThreadRandom ownRandom(m_random);
    const float dt = frame.m_step;
    m_elapsedTime += dt;
    m_cameraView = m_world.m_tacticsCamera.m_view;
    // A shot's recoil moves the drawn view; the simulated camera stays where it is.
    const fpVector2 recoil = GetCameraRecoilOffset(m_world.m_tacticsCamera.m_cameraRecoil);
    // The shift must come before the visible rectangle is read below, so that culling and drawing
    // use the same moved view.
    if (recoil.x != 0.0f || recoil.y != 0.0f) {
        m_cameraView.m_centre = m_cameraView.m_centre + recoil;
        m_cameraView.Update();
    }
    const fpRect& view = m_cameraView.m_visibleRect;
    // Grows the view by 5 % on each side: x 0 and width 1000 become x -50 and width 1100.
    m_cullRect = fpRect(view.x - kCullGrowth * view.w, view.y - kCullGrowth * view.h,
                        view.w * (1.0f + 2.0f * kCullGrowth), view.h * (1.0f + 2.0f * kCullGrowth));
    UpdateDebugMask();
    if (m_backdrop) {
        m_backdrop->Update(frame);
    }
    const bool talking = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue) != nullptr;
    // Moves by four times the step and stops at the ends: at 0.05 s each update changes it by 0.2,
    // so a full fade takes about five. It stands before the space map test, so the fade carries on
    // while the map is open.
    m_overlayAlpha = std::clamp(m_overlayAlpha + dt * kOverlayFadeRate * (talking ? -1.0f : 1.0f), 0.0f, 1.0f);

    const GameContext* context = m_world.GetContext();
    // With the space map open the world's visuals stand still, while the camera view, the backdrop
    // and the overlay fade above have already been stepped. LateUpdate makes the same test and
    // leaves the draw list alone.
    if (context != nullptr && context->IsSpaceMapOpen()) {
        return;
    }
    UpdateSpeedTrail(frame);
    BuildShipHulls();
    // Markers and objects first: the trails read the projectiles' last positions
    // before the projectiles move on.
    m_overlays->UpdateActorMarker(frame, m_cameraView.m_visibleRect);
    UpdateGameObjectVisuals(frame);
    UpdateTrails(frame);
    UpdateProjectileVisuals(frame);
    UpdateEffectVisuals(frame);
    UpdatePhysicalObjectVisuals();
    UpdateShieldBeams(frame);
    m_pathVisualizer->Update(dt);
    m_worldTexts->Update(frame, 0);
    if (!kDisableDecals) {
        UpdateDecorations(frame);
    }
    UpdateLetterboxMode(frame);
    m_overlays->UpdateTargetIcon(dt);
    m_overlays->UpdateAimIcon(frame);
    // Runs after the aim icon's update, so a change of actor in this step hides the icon whatever
    // that update has just set.
    CheckCurrentActor();
}

void Visualizer::UpdateDebugMask()
{
    // Each switch of the rigid characters' debug drawing is one bit.
    constexpr bool kBones = false, kLocators = false, kPolygons = false, kBounds = false, kParts = false,
                   kAssetName = false, kNames = false, kAttachments = false;
    // The cast binds before the shift and the shift before the or, so each switch lands on its own
    // bit: kBounds alone gives 8, kNames alone 65536. Update rewrites the whole mask, so a value
    // set from elsewhere lasts only until the next one.
    s_rigidCharacterDebugMask = uint32_t(kBones) | uint32_t(kLocators) << 1 | uint32_t(kPolygons) << 2 |
                                uint32_t(kBounds) << 3 | uint32_t(kParts) << 4 | uint32_t(kAssetName) << 5 |
                                uint32_t(kNames) << 16 | uint32_t(kAttachments) << 17;
}

void Visualizer::UpdateSpeedTrail(const FrameTime& frame)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    const float dt = frame.m_step;
    const bool on = context->m_speedTrailOn;
    // Rises at a fifth of the rate it falls: a step of 0.1 s adds 0.02 or takes away 0.1. The
    // value lives in the game context, not in this object.
    context->m_speedTrailIntensity =
        std::clamp(context->m_speedTrailIntensity + (on ? kSpeedTrailRise * dt : -dt), 0.0f, 1.0f);
    // Content without the effect eases the intensity all the same.
    if (!m_speedTrail) {
        return;
    }
    ParticleCommon& common = m_speedTrail->GetCommon();
    common.stopped = !on;
    common.rateScale = context->m_speedTrailIntensity;
    const float speed = context->m_speedTrailSpeed;
    // The entry point is set again only while the trail is on. After the switch-off the position
    // is left alone here, and the effect still gets its movement and update below.
    if (on) {
        // Streaks enter where the ship flies from: the left edge, or the right one
        // when it flies to the left.
        const fpRect& screen = GetScreenLayout(0).visibleRect;
        common.position = fpVector2(speed < 0.0f ? screen.x + screen.w : screen.x, screen.y + screen.h * 0.5f);
    }
    m_speedTrail->Translate(fpVector2(dt * speed, 0.0f));
    m_speedTrail->Update(frame);
}

void Visualizer::CheckCurrentActor()
{
    const Actor* actor = m_world.GetCurrentActor();
    // An actor on its way out counts as none, so the icon does not stay with it.
    if (actor != nullptr && actor->GetRemovalState() != 0) {
        actor = nullptr;
    }
    if (actor == nullptr) {
        // Id 0 stands for no actor. The stored facing can stay stale, because the next actor's id
        // differs and the test below fails on that first.
        m_lastActorId = 0;
    } else if (actor->m_id == m_lastActorId && actor->m_facing.x == m_lastActorFacing.x &&
               actor->m_facing.y == m_lastActorFacing.y) {
        return;
    } else {
        m_lastActorId = actor->m_id;
        m_lastActorFacing = actor->m_facing;
    }
    // A new actor, one that turned, or none: the aim it showed no longer holds.
    m_overlays->HideAimIcon();
}

void Visualizer::LateUpdate(RenderContext& context, float /*alpha*/)
{
    const ScopedThreadRandom ownRandom(m_random);
    const GameContext* game = m_world.GetContext();
    // Update returns early under the same condition, so nothing new would be there to draw.
    if (game != nullptr && game->IsSpaceMapOpen()) {
        return;
    }
    // The world texts, then the sorted draw list the render walks; then the light map
    // and, with ambient occlusion, the depth image the world pass reads.
    LateUpdateVisuals(context);
    RenderLightMap(context);
    if (IsAOActive()) {
        RenderAODepth();
    }
}

void Visualizer::RenderPointers(RenderContext& context)
{
    m_overlays->RenderPointers(context);
}

void Visualizer::RenderProjectilePaths(RenderContext& context)
{
    m_overlays->RenderProjectilePaths(context, m_smokeOverlay.get());
}

void Visualizer::RenderWorldOverlays(RenderContext& context)
{
    m_overlays->RenderWorldOverlays(context, m_overlayAlpha);
}

void Visualizer::RenderLightMap(const RenderContext& context)
{
    m_lightMap->Render(context, m_cullRect, m_cameraView.m_visibleRect, !kDisableDecals);
}

TileLayerRenderer::Rects Visualizer::GetTileLayerRects() const
{
    // The query rectangle comes first and the visible one second. They are the same unless
    // occlusion widens the query.
    return {GetQueryRect(), m_cameraView.m_visibleRect};
}

void Visualizer::DrawTileLayer(TileLayerVisual& layer, bool skipLadders, bool noFringes)
{
    m_tileLayers->DrawTileLayer(layer, GetTileLayerRects(), skipLadders, noFringes);
}

void Visualizer::UploadTileMapOffsets()
{
    m_tileLayers->UploadTileMapOffsets();
}

void Visualizer::RenderAODepth()
{
    // Takes the draw list LateUpdateVisuals has just built, so it must not run before it in a
    // frame.
    m_tileLayers->RenderAODepth(m_drawList, GetTileLayerRects(), m_cullRect);
}

void Visualizer::RenderDepthPrepass()
{
    m_tileLayers->RenderDepthPrepass(m_drawList, GetTileLayerRects());
}

fpRect Visualizer::GetQueryRect() const
{
    // Occlusion at the edge of the view depends on what lies just beyond it, so tiles are then
    // gathered from the wider cull rectangle. A blurred view, or occlusion switched off by setting
    // or constant, needs no more than the visible part.
    return m_aoEnabled && !kDisableAO && !m_blurred ? m_cullRect : m_cameraView.m_visibleRect;
}

void Visualizer::OnEntityAdded(Entity& entity)
{
    const ScopedThreadRandom ownRandom(m_random);
    // The casts below rely on GetType matching the entity's real class. Without a default case a
    // compiler can warn when a new entity type is not handled.
    switch (entity.GetType()) {
    case EntityType::TileMap:
        CreateTileMapVisual(static_cast<TileMap&>(entity));
        break;
    case EntityType::GameObject:
        CreateGameObjectVisual(static_cast<GameObject&>(entity));
        break;
    case EntityType::PhysicalObject:
        CreatePhysicalObjectVisual(static_cast<PhysicalObject&>(entity));
        break;
    case EntityType::Projectile:
        CreateProjectileVisual(static_cast<Projectile&>(entity));
        break;
    case EntityType::Effect:
        CreateEffectVisual(static_cast<Effect&>(entity));
        break;
    case EntityType::WorldText:
        m_worldTexts->Add(static_cast<WorldText&>(entity));
        break;
    // These types get no visual from this handler, and removal below skips them in the same way.
    case EntityType::Ladder:
    case EntityType::ShapeObject:
        break;
    }
}

void Visualizer::OnEntityRemoved(Entity& entity)
{
    const ScopedThreadRandom ownRandom(m_random);
    const uint32_t id = entity.m_id;
    switch (entity.GetType()) {
    case EntityType::TileMap:
        // The entry leaves the map before its visual is destroyed, so no lookup can return a
        // pointer to freed memory. An id without a visual gives null and is passed over.
        if (TileMapVisual* visual = TakeFrom(m_tileMapVisuals, id)) {
            DestroyTileMapVisual(visual);
        }
        break;
    case EntityType::GameObject:
        if (GameObjectVisual* visual = TakeFrom(m_gameObjectVisuals, id)) {
            delete visual;
        }
        break;
    case EntityType::PhysicalObject:
        if (PhysicalObjectVisual* visual = TakeFrom(m_physicalObjectVisuals, id)) {
            delete visual;
        }
        break;
    case EntityType::Projectile: {
        // The local shared pointer keeps the visual alive after its map entry is gone, long enough
        // to finish the trails. It is freed at the end of this case unless something else shares
        // it.
        const std::shared_ptr<VisualProjectile> visual = TakeFrom(m_projectileVisuals, id);
        if (!visual) {
            break;
        }
        // A prediction never flew: it has no trail or impact to finish.
        const auto& projectile = static_cast<const Projectile&>(entity);
        if (projectile.m_predicting != 1) {
            // Takes the projectile's final physics position plus the offset of its tile map, so
            // the trail is extended to where the flight ended and not just to where the last
            // update left it.
            visual->position = projectile.m_physics.GetPosition() + m_world.GetTileMapOffsetAt(projectile);
            ExtendProjectileTrails(*visual);
        }
        break;
    }
    case EntityType::Effect:
        if (EffectVisual* visual = TakeFrom(m_effectVisuals, id)) {
            delete visual;
        }
        break;
    case EntityType::WorldText:
        m_worldTexts->Remove(entity);
        break;
    case EntityType::Ladder:
    case EntityType::ShapeObject:
        break;
    }
}

void Visualizer::OnTileMapChanged(TileMap& tileMap)
{
    const ScopedThreadRandom ownRandom(m_random);
    // A change to a tile map without a visual is ignored. Otherwise the meshes are rebuilt at once
    // and the hulls after them, without waiting for the next Update.
    if (TileMapVisual* visual = FindIn(m_tileMapVisuals, tileMap.m_id)) {
        RebuildTileMapMeshes(*visual);
        BuildShipHulls();
    }
}

void Visualizer::OnBackdropChanged()
{
    const ScopedThreadRandom ownRandom(m_random);
    if (m_backdrop) {
        // The name is read again from the game context, as the signal carries none.
        m_backdrop->SetBackdrop(GetBackdropName());
    }
}

void Visualizer::OnEnableAOChanged(const Variant& value)
{
    m_aoEnabled = value.AsBool();
}

GameObjectVisual* Visualizer::FindGameObjectVisual(uint32_t id) const
{
    // The pointer is not owned by the caller and holds only until the entity is removed or
    // FreeVisuals runs. The other lookups by id below also return null for an id without a visual.
    return FindIn(m_gameObjectVisuals, id);
}

PhysicalObjectVisual* Visualizer::FindPhysicalObjectVisual(uint32_t id) const
{
    return FindIn(m_physicalObjectVisuals, id);
}

EffectVisual* Visualizer::FindEffectVisual(uint32_t id) const
{
    return FindIn(m_effectVisuals, id);
}

TileMapVisual* Visualizer::FindTileMapVisual(uint32_t id) const
{
    return FindIn(m_tileMapVisuals, id);
}

VisualProjectile* Visualizer::FindProjectileVisual(uint32_t id) const
{
    // FindIn returns a temporary shared pointer, but the map's own copy keeps the visual alive
    // once that is gone. The raw pointer must not be kept past the projectile's removal.
    return FindIn(m_projectileVisuals, id).get();
}

uint64_t Visualizer::CountVisuals() const
{
    // World texts are kept by their own class and are not counted.
    return m_gameObjectVisuals.size() + m_physicalObjectVisuals.size() + m_effectVisuals.size() +
           m_tileMapVisuals.size() + m_projectileVisuals.size();
}

// Steps the effects alone by dt, without the camera, trails or overlays of a full Update. Only the
// step is set; the other frame fields keep their defaults.
void Visualizer::UpdateEffects(float dt)
{
    FrameTime frame;
    frame.m_step = dt;
    UpdateEffectVisuals(frame);
}

const std::vector<std::shared_ptr<ParticleEffect>>* Visualizer::FindEffectParticles(uint32_t entityId) const
{
    const EffectVisual* visual = FindEffectVisual(entityId);
    // Null means the entity has no effect visual, while an empty list means it has one without
    // particle slots. The pointer leads into the visual and dies with it.
    return visual != nullptr ? &visual->effectSlots : nullptr;
}

} // namespace zov
