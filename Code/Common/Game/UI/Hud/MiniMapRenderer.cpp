/*
 * Keeps the state behind the mission map: which tile maps and object icons belong to it, where the
 * map is centred and where it sends the tactics camera. Entities enter and leave the tables
 * through the world's events, and the constructor passes those already present through the same
 * handler. HandleInput turns a press on the big map into a drag that places the camera and, near
 * the edges, leaves a scroll direction for Update to apply. Update runs crew bounds, following and
 * transition in that order, because each can end what the next would act on. While m_following is
 * set the map has a pan centre of its own, apart from the camera's, and one transition timer
 * serves both the glide back and the move to a clicked point.
 */
#include "MiniMapRenderer.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameUIComponents.h"
#include "Menu.h"
#include "MenuDefinition.h"
#include "PassiveAbilitySimulator.h"
#include "PointerState.h"
#include "SettingsHandler.h"
#include "Sprite.h"
#include "Simulator.h"
#include "TileMap.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

constexpr const char* kMiniMapPanSpeedKey = "Minimap.PanSpeed";
// World units per second, used when there is no settings handler; a handler's value is taken as it
// is, even 0.
constexpr float kMiniMapDefaultPanSpeed = 800.0f;
// The camera may roam this far past the crew: view size / 2.1 on every side.
constexpr float kMiniMapCameraRangeDivisor = 2.1f;

fpVector2 MiniMapCentre(const fpRect& r)
{
    return fpVector2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// Negative amounts shrink the rectangle and can turn its size negative: 100 wide shrunk by 60 a
// side gives a width of -20. Code that clamps to such a result must guard its upper bound.
fpRect MiniMapGrow(const fpRect& r, float dx, float dy)
{
    return fpRect(r.x - dx, r.y - dy, r.w + 2.0f * dx, r.h + 2.0f * dy);
}

// Exact comparison is enough here, because the older rectangle is a stored copy and an unchanged
// one compares equal.
bool MiniMapSameRect(const fpRect& a, const fpRect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

float MiniMapPanSpeed()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr ? settings->GetFloat(kMiniMapPanSpeedKey) : kMiniMapDefaultPanSpeed;
}

// A null handler or an empty name gives an empty Texture, so a missing image never stops the
// construction.
Texture MiniMapLoad(TextureHandler* textures, const char* name)
{
    return textures != nullptr && name != nullptr && name[0] != '\0'
               ? textures->GetTexture(const_string_range(std::string_view(name)))
               : Texture();
}

} // namespace

MiniMapRenderer::MiniMapRenderer(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                 SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0), m_game(GameUIComponents::Of(components))
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    m_scale = menus.m_miniMapScale;
    m_pixelSnap = menus.m_miniMapPixelSnap;
    m_cornerScale = menus.m_minimapCamCornerTextureScale;
    if (TextureHandler* textures = components != nullptr ? components->m_assetHandler : nullptr) {
        static constexpr const char* kPieceNames[] = {
            "",
            "Textures/Minimap/filled",
            "Textures/Minimap/inner",
            "Textures/Minimap/ladder",
            "Textures/Minimap/platform",
            "Textures/Minimap/slope_inner",
            "Textures/Minimap/slope_platform",
            "Textures/Minimap/slope_outer",
        };
        // The index is the piece number, so the order of the names matters and m_pieces must not
        // outgrow them. Piece 0 has no image and stays empty.
        for (size_t i = 1; i < m_pieces.size(); ++i) {
            LoadTileCoordinate(m_pieces[i], kPieceNames[i], *textures);
        }
        m_cameraCorner = MiniMapLoad(textures, "Textures/Minimap/camera_corner");
        m_iconSelection = MiniMapLoad(textures, "Textures/Minimap/icon_selection");
        m_iconEvac = MiniMapLoad(textures, "Textures/Minimap/icon_evac");
        m_iconObjectiveZone = MiniMapLoad(textures, "Textures/Minimap/icon_objective_zone");
        m_iconMarker = MiniMapLoad(textures, "Textures/Minimap/icon_marker");
    }
    m_world = m_game != nullptr ? m_game->m_world : nullptr;
    if (m_world == nullptr) {
        return;
    }
    // Seeds the last view so that the first UpdateFollowing measures movement from the real camera
    // and not from an empty rectangle.
    m_lastView = m_world->GetTacticsCamera().GetView().m_visibleRect;
    m_connections.push_back(m_world->EntityAdded.Connect(this, &MiniMapRenderer::OnEntityAdded));
    m_connections.push_back(m_world->EntityRemoved.Connect(this, &MiniMapRenderer::OnEntityRemoved));
    // The HUD is made on the first frame, after the mission's entities came: take them,
    // tile maps in id order so the images go to the same targets every run.
    std::vector<Entity*> present;
    for (const auto& [id, entity] : m_world->GetRegistry().GetAll()) {
        // Entities already on their way out are skipped, as the tables must not take in objects
        // that are leaving the world.
        if (entity != nullptr && entity->GetRemovalState() == 0) {
            present.push_back(entity);
        }
    }
    std::sort(present.begin(), present.end(), [](const Entity* a, const Entity* b) { return a->m_id < b->m_id; });
    for (Entity* entity : present) {
        OnEntityAdded(*entity);
    }
}

MiniMapRenderer::~MiniMapRenderer() = default;

// The number is the first half of the icon table's key, so walking the table gives the draw order:
// a turret (10) comes before an actor (20), loot (40) and a zone (50). OnEntityRemoved computes it
// again to find the entry, so an object's result must not change while it is in the table.
int32_t MiniMapRenderer::GetIconOrder(const GameObject& object)
{
    switch (object.GetDefinition().m_specialType) {
    case GameObjectType::None:
        return object.IsActor() ? 20 : 1;
    case GameObjectType::Loot:
        return 40;
    case GameObjectType::ShieldGenerator:
        return 30;
    case GameObjectType::Zone:
        return 50;
    case GameObjectType::Turret:
        return 10;
    default:
        return 0;
    }
}

void MiniMapRenderer::OnEntityAdded(Entity& entity)
{
    if (entity.GetType() == EntityType::TileMap) {
        MiniMapTileMapEntry entry;
        entry.tileMap = static_cast<TileMap*>(&entity);
        // The entry starts without a render target; the targets themselves are collected later, in
        // the first full Update.
        m_tileMaps.push_back(entry);
    } else if (entity.GetType() == EntityType::GameObject) {
        AddGameObject(static_cast<GameObject&>(entity));
    }
}

// An object without an icon name, or whose icon does not load, gets no entry at all. Static icons
// go to a table of their own that carries no flags, so UpdateIconVisibility never touches them.
// Adding the same object again replaces its entry.
void MiniMapRenderer::AddGameObject(GameObject& object)
{
    const GameObjectDefinition::MapIconInfo& info = object.GetDefinition().m_mapIcon;
    TextureHandler* textures = m_components != nullptr ? m_components->m_assetHandler : nullptr;
    if (info.m_icon.empty() || textures == nullptr) {
        return;
    }
    const Texture icon = textures->GetTexture(const_string_range(std::string_view(info.m_icon.c_str())));
    if (icon.texture == nullptr) {
        return;
    }
    if (info.m_static) {
        m_staticIcons[&object] = icon;
        return;
    }
    MapIconEntry entry;
    entry.icon = icon;
    entry.disabled = info.m_disabled.empty()
                         ? Texture()
                         : textures->GetTexture(const_string_range(std::string_view(info.m_disabled.c_str())));
    // Catches both an unnamed disabled icon and one that failed to load.
    if (entry.disabled.texture == nullptr) {
        entry.disabled = icon;
    }
    entry.hideWhenActive = info.m_hideWhenActive;
    entry.hideWhenDisabled = info.m_hideWhenDisabled;
    entry.centerIcon = info.m_centerIcon;
    entry.anchorIcon = info.m_anchorIcon;
    entry.rotate = info.m_rotate;
    // The entry is still invisible here; the next UpdateIconVisibility decides whether it shows.
    m_icons[IconKey(GetIconOrder(object), &object)] = entry;
}

// The tables hold raw pointers that UpdateIconVisibility dereferences, so an object has to leave
// them here. Both tables are tried without asking which one holds it, since erasing an absent key
// does nothing.
void MiniMapRenderer::OnEntityRemoved(Entity& entity)
{
    if (entity.GetType() == EntityType::GameObject) {
        const auto* object = static_cast<const GameObject*>(&entity);
        m_staticIcons.erase(object);
        m_icons.erase(IconKey(GetIconOrder(*object), object));
        return;
    }
    if (entity.GetType() != EntityType::TileMap) {
        return;
    }
    const auto found = std::find_if(m_tileMaps.begin(), m_tileMaps.end(),
                                    [&](const MiniMapTileMapEntry& e) { return e.tileMap == &entity; });
    if (found == m_tileMaps.end()) {
        return;
    }
    // The target must return to the pool before the entry is erased, because the entry holds the
    // pointer to it.
    if (found->target != nullptr) {
        m_freeTargets.push_back(found->target);
        // Whoever takes the freed target draws into it afresh.
        m_redrawAll = true;
    }
    m_tileMaps.erase(found);
}

void MiniMapRenderer::TakeReservedTargets()
{
    if (m_targetsReserved) {
        return;
    }
    // Set before the interface is looked up, so the attempt is made once even if it fails. A
    // second pass would put the same targets into the pool twice and two tile maps could share
    // one.
    m_targetsReserved = true;
    const UserInterface* ui = m_game != nullptr ? m_game->m_userInterface : nullptr;
    if (ui == nullptr) {
        return;
    }
    for (int i = 0; i < UserInterface::kMiniMapTargetCount; ++i) {
        if (IRenderTarget* target = ui->GetMiniMapRenderTarget(i)) {
            m_freeTargets.push_back(target);
        }
    }
}

// Dropping m_panning ends a drag even with the button still down; a new press is needed to start
// another. The direction is cleared with it, or Update would go on scrolling towards the last
// edge.
void MiniMapRenderer::SetBigMode(bool big)
{
    m_bigMode = big;
    m_panning = false;
    m_panDirection = fpVector2(0.0f, 0.0f);
    if (big && m_following) {
        ClampPan(kBigModeMargin);
    }
}

// A drag that UpdateCrewBounds cancelled no longer counts, although m_panning stays set until the
// button is released.
bool MiniMapRenderer::IsPanning() const
{
    return !IsHidden() && m_bigMode && m_panning && !m_panCancelled;
}

// Needs a world. With crew bounds from x 1000 to 1400 and a view 2100 wide, each side grows by
// 1000 and the range runs from 0 to 2400.
fpRect MiniMapRenderer::GetCameraRange() const
{
    const fpRect& view = m_world->GetTacticsCamera().GetView().m_visibleRect;
    return MiniMapGrow(m_crewBounds, view.w / kMiniMapCameraRangeDivisor, view.h / kMiniMapCameraRangeDivisor);
}

// The upper bound is never allowed below the lower one, since std::clamp is undefined for reversed
// bounds.
fpVector2 MiniMapRenderer::ClampToCameraRange(const fpVector2& point) const
{
    const fpRect range = GetCameraRange();
    return fpVector2(std::clamp(point.x, range.x, std::max(range.x, range.x + range.w)),
                     std::clamp(point.y, range.y, std::max(range.y, range.y + range.h)));
}

void MiniMapRenderer::SetCameraPoint(const fpVector2& point)
{
    m_world->m_tacticsCamera.PanTo(point);
}

// Treats the widget's centre as the centre of the camera view and turns the pointer's offset from
// it into world units: at scale 1 (0.15 per unit), 30 to the right means 200 world units. A
// running transition is left alone, because both kinds share the same start, target and time.
void MiniMapRenderer::MoveCameraTo(const fpVector2& pointer)
{
    if (m_world == nullptr || m_transitionRunning || !GetAbsoluteRect().ContainsClosed(pointer)) {
        return;
    }
    m_world->m_tacticsCamera.TakeByHand();
    const fpVector2 start = MiniMapCentre(m_world->GetTacticsCamera().GetView().m_visibleRect);
    const fpVector2 offset = pointer - MiniMapCentre(GetAbsoluteRect());
    m_transitionStart = start;
    m_transitionTarget = start + fpVector2(offset.x / GetUnit(), offset.y / GetUnit());
    m_transitionTime = kCameraMoveSeconds;
    m_transitionRunning = true;
}

// An unknown tile map, one without a current layer or a point outside its tiles gives false, so an
// icon there is not hidden by the fog. Neighbours outside the map are skipped and count neither
// way. The steps are one tile, 120 by 60: the point (300, 90) also tests (180, 90), (420, 90),
// (300, 30) and (300, 150).
bool MiniMapRenderer::IsFullyUnrevealedAt(const fpVector2& point, uint32_t tileMapId) const
{
    const TileMap* map = m_world != nullptr ? m_world->FindTileMap(tileMapId) : nullptr;
    if (map == nullptr || !map->HasCurrentLayer() || map->GetTileWordAt(point) == kTileWordOutside) {
        return false;
    }
    static constexpr float kSteps[5][2] = {{0, 0}, {-120, 0}, {120, 0}, {0, -60}, {0, 60}};
    for (const auto& step : kSteps) {
        const uint32_t word = map->GetTileWordAt(point + fpVector2(step[0], step[1]));
        if (word != kTileWordOutside && (word & MiniMapBits::kRevealMask) != 0) {
            return false;
        }
    }
    return true;
}

fpVector2 MiniMapRenderer::SnapPoint(const fpVector2& point) const
{
    if (!m_pixelSnap) {
        return point;
    }
    // With steps of 20, 47 becomes 40, 50 becomes 60 and -50 becomes -60.
    return fpVector2(std::round(point.x / kSnapStep) * kSnapStep, std::round(point.y / kSnapStep) * kSnapStep);
}

// Moves just the pan centre and leaves the camera where it is. A positive margin shrinks the area
// that the view must fit into.
void MiniMapRenderer::ClampPan(float margin)
{
    if (m_world == nullptr) {
        return;
    }
    const fpRect area = MiniMapGrow(GetAbsoluteRect(), -margin, -margin);
    const fpRect& view = m_world->GetTacticsCamera().GetView().m_visibleRect;
    const float unit = GetUnit();
    // The view as drawn around the pan centre, which sits at the area's centre.
    const fpVector2 middle = MiniMapCentre(GetAbsoluteRect());
    // Raising the centre moves the drawn view towards the start, hence the signs. With unit 0.15,
    // mid 400, centre 1000 and a view starting at 0, the start is drawn at 250; for lo 280 the
    // centre drops by 200 to 800 and the start lands on 280. One edge is corrected per call, so a
    // view larger than the area cannot satisfy both.
    const auto fit = [unit](float& centre, float viewStart, float viewSize, float mid, float lo, float hi) {
        const float start = mid + (viewStart - centre) * unit;
        const float end = start + viewSize * unit;
        if (start < lo) {
            centre -= (lo - start) / unit;
        } else if (end > hi) {
            centre += (end - hi) / unit;
        }
    };
    fit(m_panCentre.x, view.x, view.w, middle.x, area.x, area.x + area.w);
    fit(m_panCentre.y, view.y, view.h, middle.y, area.y, area.y + area.h);
}

// Joins the world boxes of the crew members still in the world and compares the result with the
// last one. Any edge moving inwards ends following and cancels the drag, while pure growth does
// not: from 100..500, a change to 80..500 keeps them, but 120..520 ends them because the left edge
// moved in. Without a usable crew member both end too, and the old bounds stay.
void MiniMapRenderer::UpdateCrewBounds()
{
    bool any = false;
    fpRect bounds;
    for (const uint32_t id : m_world->GetRosterRecord().m_crew) {
        const Actor* actor = m_world->FindActor(id);
        if (actor == nullptr || actor->GetRemovalState() != 0) {
            continue;
        }
        const fpRect& local = actor->m_physics.m_bounds;
        if (local.x == 0.0f && local.y == 0.0f && local.w == 0.0f && local.h == 0.0f) {
            continue;
        }
        const fpVector2 at = actor->m_physics.GetPosition();
        const fpRect box(at.x + local.x, at.y + local.y, local.w, local.h);
        bounds = any ? fpRect::Union(bounds, box) : box;
        any = true;
    }
    if (!any) {
        m_following = false;
        m_panCancelled = true;
        return;
    }
    // This is a reference to the member, so m_crewBounds may be assigned only after the
    // comparison. Bounds without any size mean there is nothing earlier to compare with.
    const fpRect& old = m_crewBounds;
    const bool hadBounds = old.w != 0.0f || old.h != 0.0f;
    if (hadBounds && !MiniMapSameRect(bounds, old)) {
        const bool inwards = bounds.x > old.x || bounds.y > old.y || bounds.x + bounds.w < old.x + old.w ||
                             bounds.y + bounds.h < old.y + old.h;
        if (inwards) {
            m_following = false;
            m_panCancelled = true;
        }
    }
    m_crewBounds = bounds;
}

// While the player holds the camera, the pan centre stays put, except that it shifts along with
// the view when the camera is being panned or has left the range around the crew, and no map drag
// is on. Once the camera is no longer manual, a glide brings the pan centre back to it.
void MiniMapRenderer::UpdateFollowing(float /*dt*/)
{
    const fpRect view = m_world->GetTacticsCamera().GetView().m_visibleRect;
    const fpVector2 centre = MiniMapCentre(view);
    const bool manual = m_world->GetTacticsCamera().IsManual();
    if (!m_following || manual) {
        if (m_following && !MiniMapSameRect(view, m_lastView) && !m_panning) {
            const fpRect near =
                MiniMapGrow(m_crewBounds, view.w / kMiniMapCameraRangeDivisor, view.h / kMiniMapCameraRangeDivisor);
            if (m_world->GetTacticsCamera().IsPanHeld() || !near.ContainsClosed(centre)) {
                m_panCentre += centre - MiniMapCentre(m_lastView);
            }
        }
        // A camera under manual control overrides any glide or clicked move still running.
        if (manual) {
            m_transitionRunning = false;
        }
    } else {
        // Start and time are set just once per glide; setting them each frame would keep it from
        // advancing. The target is refreshed every frame, so the glide ends on a camera that is
        // itself moving.
        if (!m_transitionRunning) {
            m_transitionRunning = true;
            m_transitionTime = kTransitionSeconds;
            m_transitionStart = m_panCentre;
        }
        m_transitionTarget = centre;
    }
    // Stored last, because the shift above is measured from the previous view.
    m_lastView = view;
}

// One timer drives two moves: while following, the pan centre glides to the camera over
// kTransitionSeconds; otherwise the camera itself moves over kCameraMoveSeconds. After 0.05 of the
// 0.25 seconds, t is 0.2. The last step may take the time below zero, and the clamp then holds t
// at 1 so nothing overshoots.
void MiniMapRenderer::UpdateTransition(float dt)
{
    if (!m_transitionRunning) {
        return;
    }
    m_transitionTime -= dt;
    const fpVector2 span = m_transitionTarget - m_transitionStart;
    if (m_following) {
        const float t = std::clamp((kTransitionSeconds - m_transitionTime) / kTransitionSeconds, 0.0f, 1.0f);
        m_panCentre = m_transitionStart + span * t;
        if (m_transitionTime <= 0.0f) {
            // Back on the camera: the map centres on it again.
            m_transitionRunning = false;
            m_following = false;
        }
        return;
    }
    const float t = std::clamp((kCameraMoveSeconds - m_transitionTime) / kCameraMoveSeconds, 0.0f, 1.0f);
    SetCameraPoint(m_transitionStart + span * t);
    if (m_transitionTime <= 0.0f) {
        m_transitionRunning = false;
    }
}

// The order of the tests is the precedence. The definition's hide flags win over everything, then
// detected loot shows even in the fog, and the fog decides for the rest.
void MiniMapRenderer::UpdateIconVisibility()
{
    const bool lootDetected = m_game != nullptr && m_game->m_simulator != nullptr &&
                              m_game->m_simulator->GetPassiveAbilitySimulator().IsLootDetected();
    for (auto& [key, entry] : m_icons) {
        const GameObject& object = *key.second;
        if ((entry.hideWhenDisabled && !object.m_activation.enabled) ||
            (entry.hideWhenActive && object.m_activation.active)) {
            entry.visible = false;
            continue;
        }
        if (lootDetected && object.GetDefinition().m_isLootCollected) {
            entry.visible = true;
            continue;
        }
        entry.visible = !IsFullyUnrevealedAt(object.m_physics.GetBoundsCentre(), object.m_tileMap);
    }
}

// While the space map is open nothing advances, the base item's update included.
void MiniMapRenderer::Update(const FrameTime& frameTime)
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    if (m_world == nullptr || (context != nullptr && context->IsSpaceMapOpen())) {
        return;
    }
    const float dt = frameTime.m_step;
    if (m_bigMode) {
        UpdateCrewBounds();
        // Comes after the crew bounds, which may just have ended following; otherwise a glide
        // could start that is no longer wanted.
        UpdateFollowing(dt);
    } else if (!m_world->GetTacticsCamera().IsManual()) {
        m_following = false;
    }
    UpdateTransition(dt);
    // Scrolls the camera while the pointer is held beyond the inner area, waiting for any
    // transition to finish. At the default speed a step of 0.02 seconds moves it 16 world units on
    // each active axis, and the camera range stops it.
    if (!m_transitionRunning && m_following && (m_panDirection.x != 0.0f || m_panDirection.y != 0.0f)) {
        const fpVector2 target = m_world->GetTacticsCamera().GetCameraTarget();
        m_world->m_tacticsCamera.MoveTargetTo(ClampToCameraRange(target + m_panDirection * (MiniMapPanSpeed() * dt)));
    }
    TakeReservedTargets();
    UpdateIconVisibility();
    m_tileMapsMoved = false;
    for (const MiniMapTileMapEntry& entry : m_tileMaps) {
        const fpVector2 gap = entry.tileMap->m_physics.GetPosition() - entry.tileMap->m_referencePosition;
        // Compares squared lengths, so a tile map counts as moved once it is more than one world
        // unit from its reference position: a gap of (1, 0) does not count, (1, 1) does.
        if (gap.x * gap.x + gap.y * gap.y > 1.0f) {
            m_tileMapsMoved = true;
        }
    }
    MenuItem::Update(frameTime);
}

// Undoes the map's placement of origin plus world point times unit: with the origin at 400 and
// unit 0.15, screen 430 is world 200.
fpVector2 MiniMapRenderer::ScreenToWorld(const fpVector2& screen) const
{
    const fpVector2 origin = GetOrigin(GetAbsoluteRect());
    return fpVector2((screen.x - origin.x) / GetUnit(), (screen.y - origin.y) / GetUnit());
}

// The base item goes first and its answer stands unless the map takes the pointer. A press on the
// big map starts a drag, later calls carry it on, and the release ends it. During a drag the input
// always counts as handled.
bool MiniMapRenderer::HandleInput(UserInput& input)
{
    bool result = MenuItem::HandleInput(input);
    if (IsHidden() || !m_bigMode || m_world == nullptr) {
        return result;
    }
    PointerState& pointer = input.GetPointerState();
    const fpVector2 position = pointer.GetPosition();
    const fpRect rect = GetAbsoluteRect();
    if (!m_panning) {
        if (pointer.WasPressed() && rect.ContainsClosed(position)) {
            // A map that already has its own pan centre keeps it, so a second grab does not make
            // it jump; otherwise the centre starts at the current view.
            if (!m_following) {
                m_panCentre = MiniMapCentre(m_world->GetTacticsCamera().GetView().m_visibleRect);
                m_following = true;
            }
            m_panning = true;
            m_panCancelled = false;
            m_scrolling = false;
            pointer.ConsumeClicks();
            m_lastPointer = position;
            // The press alone does not place the camera; that starts with the next call.
            return true;
        }
        if (!m_world->GetTacticsCamera().IsManual()) {
            m_panning = false;
            m_panDirection.x = 0.0f;
        }
        m_lastPointer = position;
        return result;
    }
    result = true;
    // Following stays on after the release, so the map remains where the player left it. ClampPan
    // then brings the view frame back inside the widget, and the cleared direction stops the
    // scrolling.
    if (!pointer.IsDown() || pointer.WasReleased()) {
        m_panning = false;
        m_scrolling = false;
        m_panDirection = fpVector2(0.0f, 0.0f);
        ClampPan(0.0f);
        m_lastPointer = position;
        return result;
    }
    if (!m_panCancelled) {
        m_world->m_tacticsCamera.TakeByHand();
    }
    const fpRect& view = m_world->GetTacticsCamera().GetView().m_visibleRect;
    const float unit = GetUnit();
    // The pointer positions at which a view frame centred on the pointer fits wholly in the
    // widget. For a widget 800 wide and a view 2000 wide at unit 0.15, the frame is 300 wide, so
    // 150 comes off each side and 500 remain.
    const fpRect inner = MiniMapGrow(rect, -view.w * unit * 0.5f, -view.h * unit * 0.5f);
    const bool moved = position.x != m_lastPointer.x || position.y != m_lastPointer.y;
    if (inner.ContainsClosed(position)) {
        // A still pointer sends no new point. Coming back from edge scrolling places the camera
        // once even without movement, since the inner area can change with the view.
        if (moved || m_scrolling) {
            SetCameraPoint(ClampToCameraRange(ScreenToWorld(position)));
        }
        m_panDirection = fpVector2(0.0f, 0.0f);
        m_scrolling = false;
    } else {
        // The nearest point of the inner area. The guarded upper bounds cover a view frame larger
        // than the widget, where the inner size is negative.
        const fpVector2 held(std::clamp(position.x, inner.x, std::max(inner.x, inner.x + inner.w)),
                             std::clamp(position.y, inner.y, std::max(inner.y, inner.y + inner.h)));
        const fpVector2 point = ClampToCameraRange(ScreenToWorld(held));
        // With an inner area from 150 to 650, a pointer at 700 gives 1, at 100 gives -1 and in
        // between 0. Update turns this into movement.
        m_panDirection.x = position.x > inner.x + inner.w ? 1.0f : (position.x < inner.x ? -1.0f : 0.0f);
        m_panDirection.y = position.y > inner.y + inner.h ? 1.0f : (position.y < inner.y ? -1.0f : 0.0f);
        const fpVector2& target = m_world->GetTacticsCamera().GetCameraTarget();
        // The first call beyond the inner area puts the camera at its edge. Repeating that on
        // later calls would undo the scrolling done by Update.
        if (!m_scrolling) {
            SetCameraPoint(point);
            m_scrolling = true;
        } else if (moved) {
            // A scrolling axis keeps what the update moves; the other follows the pointer.
            const fpVector2 next(m_panDirection.x != 0.0f ? target.x : point.x,
                                 m_panDirection.y != 0.0f ? target.y : point.y);
            SetCameraPoint(next);
        }
    }
    m_lastPointer = position;
    return result;
}

// Stretches the sprite's alpha from 0.2..1 to 0..1, so 0.6 gives 0.5 and the map is gone by 0.2,
// before the sprite itself. A parent that is not a Menu, or has no sprite, leaves the map opaque.
float MiniMapRenderer::GetMapAlpha() const
{
    const auto* owner = dynamic_cast<const Menu*>(GetParent());
    const Sprite* sprite = owner != nullptr ? owner->GetSprite() : nullptr;
    const float a = sprite != nullptr ? sprite->color.a : 1.0f;
    if (a >= 1.0f) {
        return 1.0f;
    }
    return a > 0.2f ? (a - 0.2f) / 0.8f : 0.0f;
}

} // namespace zov
