/*
 * Draws what lies over the world: flight paths with their explosion rings, health bars and their
 * numbers, status icons, the actor marker, aim and target icons, and pointers. The update methods
 * advance timers, colours and sprites, and the render methods read them later together with the
 * visual records that the visualizer keeps up to date. Art is looked up through the asset handler,
 * and a missing texture or sprite leaves out the part that needs it. Several render methods
 * collect into static vectors that they clear on entry, so they must not run on two threads at
 * once.
 */
#include "WorldOverlays.h"

#include "Action.h"
#include "ActionTargetList.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "DrawPlacement.h"
#include "EntityRegistry.h"
#include "EntityVisuals.h"
#include "FactionDefinition.h"
#include "Font.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "HudArt.h"
#include "IColorTextureOverlay.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PathVisualizer.h"
#include "PhysicalTexture.h"
#include "Pointer.h"
#include "Projectile.h"
#include "RenderContext.h"
#include "RigidCharacter.h"
#include "RigidCharacterSimulator.h"
#include "SpriteManager.h"
#include "TexturedPath.h"
#include "VisualUpdateSteps.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace zov {
namespace {

// The game object state of an object that has been destroyed.
constexpr uint32_t kDestroyedState = 3;
// Half the width of a flight path's line.
constexpr float kFlightPathWidth = 6.5f;
// Bars hang this far below the object's box; numbers this far below the bar.
constexpr float kBarDrop = 20.0f;
constexpr float kNumberDrop = 5.0f;
// Status icons sit in a row of this pitch above the actor's box, starting one step left.
constexpr float kStatusIconPitch = 60.0f;
// The aim-blocked icon pulses between these scales (0.9 - 0.85 in single precision).
constexpr float kAimIconBaseScale = 0.85f;
constexpr float kAimIconPulseRange = 0.04999995f;
constexpr const char* kTargetIconSprite = "target_icon";
constexpr const char* kActorMarkerSprite = "actor_bar_main";

Texture FindOverlayTexture(AssetHandler* handler, const mapped_const_string_ref& name)
{
    if (handler == nullptr || name.empty()) {
        return Texture();
    }
    return handler->FindTexture(const_string_range(std::string_view(name.c_str())));
}

// The cached texture under key, looked up by name while the entry has none (a texture
// may load after the first frame that wants it).
const Texture& CachedBarTexture(HashMapRH<mapped_const_string_ref, Texture>& cache, const mapped_const_string_ref& key,
                                const mapped_const_string_ref& name, AssetHandler* handler)
{
    // The entry is created even when the lookup fails, and its null texture is what makes the next
    // call try again. The returned reference points into the cache, and GetHealthBarTextures
    // copies the texture out at once.
    Texture& entry = cache[key];
    if (!entry.texture) {
        entry = FindOverlayTexture(handler, name);
    }
    return entry;
}

// A texture's region size in texels.
fpVector2 RegionSize(const Texture& texture)
{
    return fpVector2(texture.rect.w, texture.rect.h);
}

} // namespace

WorldOverlays::WorldOverlays(AssetHandler* handler, Font* numberFont, WorldState& world, PathVisualizer& paths,
                             const std::vector<GameObjectVisual*>& barObjects,
                             const std::vector<GameObjectVisual*>& barActors)
    : m_assetHandler(handler)
    , m_world(world)
    , m_paths(paths)
    , m_barObjects(barObjects)
    , m_barActors(barActors)
    , m_numberFont(numberFont)
{
    // Without a handler or the sprite set both sprites stay null, and the methods that use them
    // test for that.
    if (handler != nullptr) {
        if (const std::shared_ptr<SpriteManager> sprites = handler->GetSpriteSet(kHudSpriteSet)) {
            m_targetIcon = sprites->CreateSprite(kTargetIconSprite);
            if (m_targetIcon) {
                m_targetIcon->Rewind();
            }
            m_actorMarker = sprites->CreateSprite(kActorMarkerSprite);
            if (m_actorMarker) {
                m_actorMarker->ShowFrame("active");
                m_actorMarker->RewindChildren();
                // A step of zero moves no time on; it brings the sprite up to date with the frame
                // chosen above.
                m_actorMarker->Update(0.0f);
            }
        }
    }
    // A missing handler yields empty textures, so the drawing code has to test only the texture
    // itself.
    const auto find = [handler](std::string_view name) {
        return handler != nullptr ? handler->FindTexture(const_string_range(name)) : Texture();
    };
    m_aimBlockedTexture = find("Icons/Symbols/aim_blocked");
    m_blobTexture = find("Textures/IngameMisc/blobsqalpha");
    m_explosionRadiusTexture = find("Textures/IngameMisc/explosion_radius");
    m_healthDamageTexture = find("Icons/Healthbar/damage");
    if (m_numberFont != nullptr) {
        m_numberLineHeight = static_cast<float>(m_numberFont->GetLineHeight());
    }
}

WorldOverlays::~WorldOverlays() = default;

// Places and fades the marker of the live current actor. Without an actor or a sprite it does
// nothing, so the sprite keeps its last placement.
void WorldOverlays::UpdateActorMarker(const FrameTime& frame, const fpRect& view)
{
    const Actor* actor = FindLiveCurrentActor(m_world);
    if (!m_actorMarker || actor == nullptr) {
        return;
    }
    const ActorMarkerPlacement placed = PlaceActorMarker(
        view, ReadSafeAreaScale(), GetEntityDrawCentre(m_world, *actor), GetEntityDrawPosition(m_world, *actor));
    const float alpha = GetActorMarkerAlpha(actor->m_faction.c_str() == m_world.GetPlayerFaction(),
                                            actor->m_actionState, actor->m_actionsLeft);
    Sprite& marker = *m_actorMarker;
    // Here and below the sprite is marked dirty only when a value really changes, which spares an
    // unmoved marker the extra work. The step at the end runs either way, so its animation goes
    // on.
    if (marker.position.x != placed.position.x || marker.position.y != placed.position.y) {
        marker.position = placed.position;
        marker.dirty = true;
    }
    if (marker.rotation != placed.rotation) {
        marker.rotation = placed.rotation;
        marker.dirty = true;
    }
    if (marker.color.a != alpha) {
        marker.color.a = alpha;
        marker.dirty = true;
    }
    marker.Update(frame.m_step);
}

void WorldOverlays::UpdateTargetIcon(float dt)
{
    if (m_targetIcon) {
        m_targetIcon->Update(dt);
    }
}

void WorldOverlays::UpdateAimIcon(const FrameTime& frame)
{
    const float dt = frame.m_step;
    // The timer advances even without a live actor, so the pulse does not depend on whose turn it
    // is.
    AdvanceAimIconTimer(m_aimIconTimer, dt);
    const Actor* actor = FindLiveCurrentActor(m_world);
    if (actor == nullptr) {
        return;
    }
    // The line of fire is tested once the aim pose is reached.
    AimIconFlags flags;
    flags.aiming = actor->m_aim.m_aiming;
    // While the weapon is still being raised, aiming is true and evaluated false, so a blocked
    // muzzle is not yet taken as a verdict.
    flags.evaluated = actor->m_aim.m_aiming && !actor->m_aim.m_waitingForAim;
    flags.clear = actor->m_aim.m_muzzleClear;
    flags.firing = actor->m_aim.m_fireAttempt;
    StepAimIcon(m_aimIconPulse, m_aimIconColor, flags, dt);
}

void WorldOverlays::HideAimIcon()
{
    // The top byte is the opacity, the same byte RenderWorldOverlays tests before it draws the
    // icon.
    if ((m_aimIconColor >> 24) != 0) {
        m_aimIconColor = 0;
    }
}

// Nothing that is dead, destroyed or without hit points in its definition has a bar. This also
// guarantees RenderHealthBars a divisor above zero.
bool WorldOverlays::ShowsHealthBar(const GameObject& object)
{
    const GameObjectDefinition& definition = object.GetDefinition();
    if (definition.m_hitPoints <= 0 || object.m_hitPoints <= 0 || object.m_state == kDestroyedState) {
        return false;
    }
    switch (object.GetSubkind()) {
    case 0:
        // Plain objects show a bar once damaged: 29 of 30 shows one, 30 of 30 does not unless the
        // definition asks for it.
        return object.m_hitPoints < definition.m_hitPoints || definition.m_showHealthAlways;
    case 1:
        // Actors must be activated, and a turret shows its bar only while its Aim animation state
        // reports 1.
        return static_cast<const Actor&>(object).m_activated &&
               (definition.m_specialType != GameObjectType::Turret || object.CheckAnimationState("Aim") == 1);
    default:
        return false;
    }
}

// Walks the predicted points and writes a coloured line of at most the given length, returning
// true if the line was cut short. With points at 0, 60 and 120 and a length of 100, the point at
// 60 keeps 87 percent of its opacity, and the line ends at 100 fully transparent.
bool WorldOverlays::BuildFlightPath(const std::vector<ProjectilePathPoint>& points, const Color4& color, float length,
                                    std::vector<FlightPathPoint>& out)
{
    out.clear();
    if (points.empty()) {
        return false;
    }
    out.push_back({points.front().m_position, color.ToPackedRGBA8()});
    fpVector2 last = points.front().m_position;
    float travelled = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) {
        const fpVector2 next = points[i].m_position;
        const fpVector2 step = next - last;
        const float stepLength = std::sqrt(step.x * step.x + step.y * step.y);
        // Points this close are dropped, but last stays where it is, so short steps add up. At a
        // spacing of 0.4 the third point after the last kept one is 1.2 away and gets used.
        if (stepLength <= 1.0f) {
            continue;
        }
        // The small margin makes a step that ends exactly at the length count as a cut, so the
        // line closes with a transparent point.
        if (length < travelled + stepLength + 0.00001f) {
            out.push_back({last + step * ((length - travelled) / stepLength), 0u});
            return true;
        }
        travelled += stepLength;
        const float along = travelled / length;
        Color4 faded = color;
        // The fourth power keeps the line nearly opaque for most of its way and fades it near the
        // end: halfway along it has lost only a sixteenth.
        faded.a *= 1.0f - along * along * along * along;
        out.push_back({next, faded.ToPackedRGBA8()});
        last = next;
    }
    return false;
}

uint32_t WorldOverlays::GetHealthBarColor(float hideFraction, float overlayAlpha)
{
    // A shortcut for the usual case, giving the same white the calculation below would produce.
    if (hideFraction <= 0.0f && overlayAlpha == 1.0f) {
        return 0xFFFFFFFFu;
    }
    const float level = std::clamp((1.0f - hideFraction) * overlayAlpha, 0.0f, 1.0f);
    // The level goes into all four bytes, so colour and opacity fade together. A hide fraction of
    // 0.5 at full overlay gives 127.5, truncated to 127, hence 0x7F7F7F7F.
    const uint32_t byte = static_cast<uint32_t>(level * 255.0f);
    return byte | byte << 8 | byte << 16 | byte << 24;
}

// Folds the timer into a wave that rises for 1 and falls for 1, then smooths its turns. Timers of
// 0.5 and 1.5 both give b = 0.5 and a scale of 0.875 before the pulse is added.
float WorldOverlays::GetAimIconScale(float timer, float pulse)
{
    float b = std::fmod(timer, 2.0f);
    if (b > 1.0f) {
        b = 2.0f - b;
    }
    return kAimIconBaseScale + kAimIconPulseRange * (3.0f * b * b - 2.0f * b * b * b) + pulse;
}

// Lines and rings need different blending, so the lines are drawn in a first batch while the rings
// are gathered, and a second batch draws those.
void WorldOverlays::RenderProjectilePaths(RenderContext& context, IColorTextureOverlay* smoke)
{
    static std::vector<FlightRing> rings;
    static std::vector<FlightPathPoint> line;
    static std::vector<PathPoint> path;
    rings.clear();
    ITextureBatch& batch = *context.quads;
    batch.Begin(kBlendAdditive, smoke != nullptr ? smoke->GetTextureEffect() : nullptr, Matrix4::Identity());
    for (const auto& entry : m_world.GetRegistry().GetView(EntityType::Projectile)) {
        const Projectile& projectile = static_cast<const Projectile&>(*entry.second);
        // Nothing reveals a sight line bit by bit yet: it is seen at its full length.
        const float length = projectile.m_sightLineLength;
        // Only predictions are drawn here, the very projectiles UpdateProjectileVisuals skips. The
        // negated test also rejects a NaN length.
        if (projectile.GetRemovalState() != 0 || projectile.m_predicting != 1 || !(length > 0.0f)) {
            continue;
        }
        // Not while the shooter still raises its weapon or has no clear shot.
        if (const Actor* shooter = m_world.FindActor(projectile.m_shooterId);
            shooter != nullptr &&
            ((shooter->m_aim.m_aiming && shooter->m_aim.m_waitingForAim) || !shooter->m_aim.m_muzzleClear)) {
            continue;
        }
        const bool cut = BuildFlightPath(projectile.m_pathPoints, projectile.m_sightLineColor, length, line);
        path.clear();
        for (const FlightPathPoint& point : line) {
            path.push_back(PathPoint{point.position.x, point.position.y, point.color});
        }
        if (m_blobTexture.texture) {
            DrawTexturedPath(batch, m_blobTexture, path, kFlightPathWidth, 0.0f);
        }
        CollectFlightRings(projectile, cut, rings);
    }
    batch.Flush();
    // The width is the divisor of the scale below, so it must be above zero.
    if (rings.empty() || !m_explosionRadiusTexture.texture || !(m_explosionRadiusTexture.rect.w > 0.0f)) {
        return;
    }
    // The texture holds one quarter of the ring; the four mirror images close it.
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const FlightRing& ring : rings) {
        // The texture's width stands for the radius: a radius of 120 with a region 60 wide gives a
        // scale of 2. Negative factors mirror the quarter about the centre.
        const float s = ring.radius / m_explosionRadiusTexture.rect.w;
        for (const fpVector2& scale : {fpVector2(s, s), fpVector2(-s, s), fpVector2(s, -s), fpVector2(-s, -s)}) {
            batch.DrawScaled(m_explosionRadiusTexture, ring.centre, 0xFFFFFFFFu, 0u, fpVector2(), 0.0f, 0.0f, scale, 0);
        }
    }
    batch.Flush();
}

// Appends the rings of one projectile to the caller's list without clearing it, as the list
// gathers those of the whole frame. The early return on an empty event list is what allows the use
// of back() below.
void WorldOverlays::CollectFlightRings(const Projectile& projectile, bool cut, std::vector<FlightRing>& rings)
{
    const float radius = projectile.m_damage.m_damageRadius;
    if (!projectile.m_showExplosionRadius || !(radius > 0.0f) || projectile.m_events.empty()) {
        return;
    }
    const auto pointOf = [&projectile](const ProjectileEvent& event) -> const ProjectilePathPoint* {
        const int64_t index = event.m_pointIndex;
        // Events refer to path points by index, and one that is negative or past the end gives
        // null, so no ring.
        return index >= 0 && static_cast<size_t>(index) < projectile.m_pathPoints.size()
                   ? &projectile.m_pathPoints[static_cast<size_t>(index)]
                   : nullptr;
    };
    // Where the flight ends, unless the line stops short of it.
    const ProjectileEvent& last = projectile.m_events.back();
    // The cut flag is the result of BuildFlightPath, so a line that fades out early does not show
    // a ring far beyond its end.
    if (!cut && last.m_kind == ProjectileEventKind::End) {
        if (const ProjectilePathPoint* point = pointOf(last)) {
            rings.push_back({point->m_position, radius});
        }
    }
    // A shot that explodes where it hits shows a ring at every hit.
    const ProjectileDefinition* definition = projectile.GetDefinition();
    if (definition != nullptr && !definition->m_explodeEffect.empty()) {
        for (const ProjectileEvent& event : projectile.m_events) {
            const ProjectilePathPoint* point = event.m_kind == ProjectileEventKind::Hit ? pointOf(event) : nullptr;
            if (point != nullptr) {
                rings.push_back({point->m_position, radius});
            }
        }
    }
}

// Draws everything in one alpha batch, where the order of calls decides what lies on top: bars,
// then paths, the marker and status icons, and last the aim and target icons. Roaming shows the
// paths without bars, marker or status icons.
void WorldOverlays::RenderWorldOverlays(RenderContext& context, float overlayAlpha)
{
    ITextureBatch& batch = *context.quads;
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    const GameContext* game = m_world.GetContext();
    // A world without a game context is drawn as if in Tactics.
    const GameState state = game != nullptr ? game->GetState() : GameState::Tactics;
    if (state == GameState::Roaming) {
        m_paths.Render(context);
    } else if (state == GameState::Tactics) {
        if (!kHideHealthBars) {
            RenderHealthBars(context, overlayAlpha);
        }
        m_paths.Render(context);
        if (!kDisableActorBar && m_actorMarker && IsPlayersUnblockedTurn()) {
            m_actorMarker->Draw(batch);
        }
        RenderStatusIcons(context);
    }

    const Actor* actor = FindLiveCurrentActor(m_world);
    // Skips a colour with no opacity, which is what HideAimIcon leaves behind.
    if (actor != nullptr && (m_aimIconColor >> 24) != 0 && m_aimBlockedTexture.texture) {
        const float scale = GetAimIconScale(m_aimIconTimer, m_aimIconPulse);
        const fpVector2 size = RegionSize(m_aimBlockedTexture);
        // Half the texture's size as the origin puts its middle on the muzzle, so the pulse grows
        // and shrinks around that point.
        batch.DrawScaled(m_aimBlockedTexture, actor->GetMuzzlePosition(), m_aimIconColor, 0u, size * 0.5f, 0.0f, 0.0f,
                         fpVector2(scale, scale), 0);
    }
    RenderTargetIcons(context);
    batch.Flush();
}

bool WorldOverlays::IsPlayersUnblockedTurn() const
{
    return m_world.GetCurrentFaction() == m_world.GetPlayerFaction() && m_world.m_blockingRequests.m_current == 0;
}

// Works in two passes: the bars first, gathering the visuals that need a number, then the numbers,
// so that no later bar covers an earlier number.
void WorldOverlays::RenderHealthBars(RenderContext& context, float overlayAlpha)
{
    static std::vector<GameObjectVisual*> numbered;
    numbered.clear();
    ITextureBatch& batch = *context.quads;
    for (GameObjectVisual* visual : m_barObjects) {
        const GameObject& object = *visual->object;
        if (!ShowsHealthBar(object) || m_world.IsTileHiddenUnder(object, false)) {
            continue;
        }
        Texture empty;
        Texture damaged;
        Texture filled;
        fpVector2 offset;
        GetHealthBarTextures(object, empty, damaged, filled, offset);
        // Without its art an object shows no bar (a crate of no faction among them).
        if (!empty.texture || !damaged.texture || !filled.texture) {
            continue;
        }
        const float maxHitPoints = static_cast<float>(object.GetDefinition().m_hitPoints);
        const fpVector2 size = RegionSize(empty);
        const fpRect& box = object.m_physics.m_bounds;
        const fpVector2 at = GetEntityDrawPosition(m_world, object);
        // Centres the bar under the collision box. With the object at 100, a box from -20 of width
        // 40 and a bar 64 wide, the left edge is 100 - 20 + 20 - 32 = 68, before the art's own
        // offset.
        const float x = at.x + box.x + box.w * 0.5f - size.x * 0.5f + offset.x;
        const float y = at.y + box.y + box.h + kBarDrop + offset.y;
        const uint32_t color = GetHealthBarColor(object.m_fadeAmount, overlayAlpha);

        batch.DrawScaled(empty, fpVector2(x, y), color, 0u, fpVector2(), 0.0f, 0.0f, fpVector2(1.0f, 1.0f), 0);
        // The strip is centred in the frame by its full size, and the fraction then scales only
        // its width. Its left edge therefore stays put and the bar shrinks from the right.
        const auto strip = [&](const Texture& texture, float fraction) {
            const fpVector2 stripSize = RegionSize(texture);
            batch.DrawScaled(texture, fpVector2(x + (size.x - stripSize.x) * 0.5f, y + (size.y - stripSize.y) * 0.5f),
                             color, 0u, fpVector2(), 0.0f, 0.0f, fpVector2(fraction, 1.0f), 0);
        };
        const float hitPoints = static_cast<float>(object.m_hitPoints);
        // Shown health trails behind the real value, and the damaged strip lies under the filled
        // one. With 60 of 100 left and 80 shown, the stretch from 60 to 80 percent stays visible
        // as recent damage.
        if (visual->shownHealth != hitPoints) {
            strip(damaged, visual->shownHealth / maxHitPoints);
        }
        strip(filled, hitPoints / maxHitPoints);

        if (visual->barTimer > 0.0f && m_numberFont != nullptr) {
            int32_t number = object.m_hitPoints;
            if (object.GetSubkind() == GameObject::kSubkindActor) {
                const ActorDefinition& definition = static_cast<const Actor&>(object).GetActorDefinition();
                if (definition.m_visualFakeHitPoints) {
                    number = definition.m_visualFakeHitPointsValue;
                }
            }
            // Laid out again on every frame in which the number shows, because the value and the
            // bar's place may both have changed.
            visual->label =
                FontLayout::CreateLine(m_assetHandler, m_numberFont, std::to_string(number),
                                       fpRect(x, y + size.y + kNumberDrop, size.x, m_numberLineHeight), Anchor::North);
            numbered.push_back(visual);
        }
    }
    for (GameObjectVisual* visual : numbered) {
        const GameObject& object = *visual->object;
        const FactionDefinition* faction = FactionDefinition::GetTable().Find(object.m_faction);
        // A number needs its side's colour; an object of no known side shows none.
        if (faction == nullptr || !visual->label) {
            continue;
        }
        // Doubling the timer keeps the number at full strength until 0.5 remains, after which it
        // fades: a timer of 0.25 gives half. The object's own fade and the overlay's opacity
        // weaken it further.
        const float level =
            std::clamp(2.0f * (1.0f - object.m_fadeAmount) * visual->barTimer, 0.0f, 1.0f) * overlayAlpha;
        const Color4& base = faction->m_healthTextColor;
        const Color4 color(base.r * level, base.g * level, base.b * level, base.a * level);
        visual->label->Draw(batch, color.ToRGBA8());
    }
}

// Fills the outputs from the object's own art if all three names are given, otherwise from its
// faction. An unknown faction leaves them as passed in, and the caller's empty textures then mean
// no bar.
void WorldOverlays::GetHealthBarTextures(const GameObject& object, Texture& empty, Texture& damaged, Texture& filled,
                                         fpVector2& offset)
{
    const GameObjectDefinition::HealthTextureInfo& own = object.GetDefinition().m_healthTexture;
    if (!own.m_empty.empty() && !own.m_damaged.empty() && !own.m_filled.empty()) {
        empty = CachedBarTexture(m_barTexturesByName, own.m_empty, own.m_empty, m_assetHandler);
        damaged = CachedBarTexture(m_barTexturesByName, own.m_damaged, own.m_damaged, m_assetHandler);
        filled = CachedBarTexture(m_barTexturesByName, own.m_filled, own.m_filled, m_assetHandler);
        offset = own.m_offset;
        return;
    }
    // Otherwise the object's side draws it.
    const FactionDefinition* faction = FactionDefinition::GetTable().Find(object.m_faction);
    if (faction == nullptr) {
        return;
    }
    empty = CachedBarTexture(m_barTexturesByFaction, object.m_faction, faction->m_healthTextureEmpty, m_assetHandler);
    damaged = m_healthDamageTexture;
    // The empty and filled art are both keyed by the faction, so they need two different caches.
    // In a single one the second lookup would return the texture of the first.
    filled = CachedBarTexture(m_barTexturesByName, object.m_faction, faction->m_healthTextureFilled, m_assetHandler);
}

// Draws the icons that RefreshGameObjectVisual prepared, for actors whose tile is not hidden.
void WorldOverlays::RenderStatusIcons(RenderContext& context)
{
    const RigidCharacterSimulator* characters = m_world.m_characterSimulator.get();
    for (const GameObjectVisual* visual : m_barActors) {
        const GameObject& object = *visual->object;
        if (visual->statusIcons.empty() || m_world.IsTileHiddenUnder(object, false)) {
            continue;
        }
        // Tinted like the character they stand over.
        uint32_t color = 0xFFFFFFFFu;
        if (const CharacterState* state = characters != nullptr ? characters->FindCharacterState(object.m_id) : nullptr;
            state != nullptr && state->character) {
            color = state->character->color.ToPackedRGBA8();
        }
        const fpRect& box = object.m_physics.m_bounds;
        const fpVector2 at = GetEntityDrawPosition(m_world, object);
        for (size_t i = 0; i < visual->statusIcons.size(); ++i) {
            const Texture& texture = visual->statusIcons[i].texture;
            if (texture.texture) {
                // Icon 0 starts 60 left of the box, icon 1 at its left edge and icon 2 60 to the
                // right of that. An icon without a texture leaves its place in the row empty.
                const float left = at.x + box.x + kStatusIconPitch * static_cast<float>(i) - kStatusIconPitch;
                context.quads->Draw(texture, fpVector2(left, at.y + box.y - kStatusIconPitch), color);
            }
        }
    }
}

// Marks the targets of the action the current actor has selected, and only on the player's turn
// with no blocking request.
void WorldOverlays::RenderTargetIcons(RenderContext& context)
{
    const Actor* actor = FindLiveCurrentActor(m_world);
    if (!m_targetIcon || actor == nullptr || actor->m_actionState != Actor::kActionSelected ||
        !IsPlayersUnblockedTurn()) {
        return;
    }
    // The cast gives null both for a missing action and for one that is not a target list, so one
    // test covers the two.
    const auto* targets = dynamic_cast<const ActionTargetList*>(actor->m_currentAction.get());
    if (targets == nullptr) {
        return;
    }
    // A single sprite serves every target: it is moved, brought up to date without advancing time,
    // and drawn at once, before the next target moves it again. Its animation is advanced in
    // UpdateTargetIcon instead, so the number of targets does not speed it up.
    const auto mark = [&](uint32_t id) {
        const GameObject* target = m_world.FindGameObject(id);
        if (target == nullptr) {
            return;
        }
        Sprite& icon = *m_targetIcon;
        icon.position = GetEntityDrawCentre(m_world, *target);
        // The icon is mirrored when the actor faces left, whichever way the target faces.
        icon.scale = fpVector2(actor->m_facing.x < 0.0f ? -1.0f : 1.0f, 1.0f);
        icon.dirty = true;
        icon.Update(0.0f);
        icon.Draw(*context.quads);
    };
    // A surrounding action marks its whole list of targets, any other just the selected one.
    if (targets->m_surround) {
        for (const uint32_t id : targets->m_targetIds) {
            mark(id);
        }
    } else {
        mark(targets->m_selectedId);
    }
}

void WorldOverlays::RenderPointers(RenderContext& context)
{
    if (m_pointers == nullptr || context.quads == nullptr || m_assetHandler == nullptr) {
        return;
    }
    // Pointers get a batch of their own, so this method must not be called between another Begin
    // and its Flush.
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const auto& [key, pointer] : *m_pointers) {
        pointer->Render(context, *m_assetHandler);
    }
    context.quads->Flush();
}

} // namespace zov
